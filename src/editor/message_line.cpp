#include "editor/message_line.h"

#include <cstring>

#include "console/iocs.h"

namespace quil {

namespace {
constexpr int MESSAGE_WIDTH = 96;

void put_row(const char *text) {
  char line[MESSAGE_WIDTH + 1];
  std::memset(line, ' ', MESSAGE_WIDTH);
  line[MESSAGE_WIDTH] = 0;
  std::size_t n = std::strlen(text);
  std::memcpy(line, text, n < MESSAGE_WIDTH ? n : MESSAGE_WIDTH);
  _iocs_b_locate(0, 1);
  _iocs_b_print(line);
  _iocs_b_locate(0, 1);
}
}  // namespace

// The message line is columns 0-95 of text row 1.
void msg(const char *text) { put_row(text); }

void msg_clr() { put_row(""); }

}  // namespace quil
