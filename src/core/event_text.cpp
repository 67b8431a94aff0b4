// Text forms of channel bytes and key signatures.
#include "core/event_text.h"

#include <cstring>

namespace quil {

const char *chstr(int ch) {
  static char buf[4];
  if (ch <= 0 || ch > 32) {
    std::memcpy(buf, "OFF", 4);
    return buf;
  }
  // Channels 17-32 fold onto 1-16 of port B: 26 gives n = 10 and the text "B10".
  int n = (ch - 1) % 16 + 1;
  buf[0] = ch > 16 ? 'B' : 'A';
  buf[1] = n >= 10 ? '1' : ' ';
  buf[2] = static_cast<char>('0' + n % 10);
  buf[3] = 0;
  return buf;
}

const char key_name[32][4] = {
    " C ", " G ", " D ", " A ", " E ", " B ", "F# ", "C# ",  // major, sharps
    " C ", " F ", "Bb ", "Eb ", "Ab ", "Db ", "Gb ", "Cb ",  // major, flats
    " A ", " E ", " B ", "F# ", "C# ", "G# ", "D# ", "A# ",  // minor, sharps
    " A ", " D ", " G ", " C ", " F ", "Bb ", "Eb ", "Ab ",  // minor, flats
};

const char *scale_str(int key) {
  static char buf[14];
  std::memcpy(buf, key_name[key & 0x1F], 3);
  std::memcpy(buf + 3, (key & 0x10) ? "minor" : "MAJOR", 5);
  // Low bits 0 and 8 both mean no accidentals, so the bracket is replaced by blanks to keep 13
  // characters. Key 0x1A is minor with two flats and gives " G minor(b 2)".
  if ((key & 0x0F) != 0 && (key & 0x0F) != 8) {
    buf[8] = '(';
    buf[9] = (key & 8) ? 'b' : '#';
    buf[10] = ' ';
    buf[11] = static_cast<char>('0' + (key & 7));
    buf[12] = ')';
  } else {
    std::memcpy(buf + 8, "     ", 5);
  }
  buf[13] = 0;
  return buf;
}

}  // namespace quil
