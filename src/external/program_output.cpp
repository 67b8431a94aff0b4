#include "external/program_output.h"

#include <cstring>

#include "console/iocs.h"
#include "console/sjis_text.h"

namespace quil {

namespace {

constexpr int COLUMNS = 96;
constexpr int LAST_ROW = 30;

char s_line[4 * COLUMNS + 1];  // UTF-8 bytes of the line being received
int s_len = 0;
int s_columns = 0;  // columns the line takes so far
int s_row = 0;

void next_row() {
  if (s_row < LAST_ROW) {
    ++s_row;
    return;
  }
  _iocs_txrascpy((4 << 8) | 0, LAST_ROW * 4, 3);    // rows 1-30 up by one
  _iocs_txrascpy((128 << 8) | (LAST_ROW * 4), 4, 3);  // row 30 blank
}

// Prints the received line on the current row and starts the next one.
void flush_line() {
  s_line[s_len] = 0;
  char sjis[sizeof s_line];
  if (utf8_to_sjis(s_line, sjis, sizeof sjis) < 0) {
    // Bytes outside ASCII that do not convert are shown as "?".
    int o = 0;
    for (int i = 0; i < s_len; ++i) {
      unsigned char c = static_cast<unsigned char>(s_line[i]);
      if (c < 0x80) sjis[o++] = static_cast<char>(c);
      else if ((c & 0xC0) != 0x80) sjis[o++] = '?';
    }
    sjis[o] = 0;
  }
  _iocs_b_locate(0, s_row);
  _iocs_b_print(sjis);
  next_row();
  s_len = 0;
  s_columns = 0;
}

void put_byte(unsigned char c) {
  if (c == '\n') {
    flush_line();
  } else if (c == '\r') {
    s_len = s_columns = 0;  // the line starts again (a progress count)
  } else if (c == '\t') {
    do put_byte(' ');
    while (s_columns % 8);
  } else if (c >= 0x20 && c != 0x7F) {
    // A UTF-8 continuation byte adds no column; a character of three or
    // four bytes is taken as a full-width one.
    int width = (c & 0xC0) == 0x80 ? 0 : c >= 0xE0 ? 2 : 1;
    if (width && s_columns + width > COLUMNS) flush_line();
    if (s_len < static_cast<int>(sizeof s_line) - 1) s_line[s_len++] = static_cast<char>(c);
    s_columns += width;
  }
}

}  // namespace

void program_output_begin(int row) {
  s_row = row < 0 ? 0 : row > LAST_ROW ? LAST_ROW : row;
  s_len = s_columns = 0;
}

void program_output(const char *text, int len) {
  for (int i = 0; i < len; ++i) put_byte(static_cast<unsigned char>(text[i]));
}

void program_output_end() {
  if (s_len) flush_line();
}

}  // namespace quil
