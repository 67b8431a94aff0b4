// Exclusive data in configuration lines: pairs of hexadecimal digits with
// placeholder and checksum words.
#include <cctype>
#include <cstring>

#include "core/config_tables.h"
#include "files/config_reader.h"

namespace quil {

namespace {

// The next pair of characters after single blanks; false at the end.
bool next_pair(const char *&p, char pair[3]) {
  while (*p == ' ') ++p;
  if (!*p) return false;
  pair[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
  pair[1] = p[1] ? static_cast<char>(std::toupper(static_cast<unsigned char>(p[1]))) : 0;
  pair[2] = 0;
  p += p[1] ? 2 : 1;
  return true;
}

// The pair as a hexadecimal byte; characters that are not hex digits are
// ignored, and a lone character is one digit.
u8 hex_pair(const char *pair) {
  unsigned v = 0;
  for (int i = 0; i < 2 && pair[i]; ++i) {
    char c = pair[i];
    if (c >= '0' && c <= '9') v = v * 16 + static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') v = v * 16 + static_cast<unsigned>(c - 'A' + 10);
  }
  return static_cast<u8>(v);
}

}  // namespace

int user_exc_read(const char *text, u8 *out, int cap) {
  static const char *const words[] = {"GT", "VE", "CH", "CS", "SS"};
  int n = 0;
  char pair[3];
  while (n < cap && next_pair(text, pair)) {
    int b = hex_pair(pair);
    for (int w = 0; w < 5; ++w)
      if (std::strcmp(pair, words[w]) == 0) b = 0x80 + w;
    out[n++] = static_cast<u8>(b);
  }
  return n;
}

void init_exc_read(const char *text) {
  int n = 0;
  unsigned sum = 0;
  char pair[3];
  while (n < INIT_EXC_MAX && next_pair(text, pair)) {
    if (std::strcmp(pair, "CS") == 0) {
      sum = 0;
      continue;
    }
    u8 b = std::strcmp(pair, "SS") == 0 ? static_cast<u8>((0u - sum) & 0x7F) : hex_pair(pair);
    sum += b;
    init_exc_data[n++] = b;
  }
  init_exc_data[n] = 0xFF;
}

}  // namespace quil
