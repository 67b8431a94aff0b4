#include "core/message.h"

#include <cstring>

#include "console/iocs.h"
#include "console/screen.h"
#include "core/message.h"

namespace quil {

namespace {
constexpr int MESSAGE_WIDTH = 96;
constexpr int MESSAGE_ROW = 1;

void put_row(const char *text) {
  char line[MESSAGE_WIDTH + 1];
  std::memset(line, ' ', MESSAGE_WIDTH);
  line[MESSAGE_WIDTH] = 0;
  std::size_t n = std::strlen(text);
  if (n > MESSAGE_WIDTH) n = MESSAGE_WIDTH;
  if (!iswindowopened) {
    // No screen yet: the text goes to the terminal.
    std::memcpy(line, text, n);
    _iocs_b_print(line);
    return;
  }
  // Drawn at screen cells, so that a narrow console window neither moves
  // nor wraps the line.
  _iocs_b_putmes(iocs_current_color, 0, MESSAGE_ROW, MESSAGE_WIDTH, line);
  if (n) {
    std::memcpy(line, text, n);
    line[n] = 0;
    _iocs_b_putmes(iocs_current_color, 0, MESSAGE_ROW, static_cast<int>(n), line);
  }
  // The print position goes after the text when the console window holds
  // that cell.
  int x = static_cast<int>(n) - iocs_console_xtop, y = MESSAGE_ROW - iocs_console_ytop;
  if (x >= 0 && x < iocs_current_console_width && y >= 0 && y < iocs_current_console_height)
    _iocs_b_locate(x, y);
}

void clear_row() { put_row(""); }

const message_sink line_sink = {put_row, clear_row};
}  // namespace

void message_line_install() { message_sink_install(&line_sink); }

}  // namespace quil
