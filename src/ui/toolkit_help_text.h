// The help file's text: its pages and the lines as the viewer shows them.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int HELP_MAX = 0xFC00;  // bytes of the help file read
constexpr int HELP_PAGES = 127;
constexpr int HELP_COLS = 96;

struct help_text {
  const u8 *text;
  int len;
  int page_at[HELP_PAGES];  // where each page starts
  int pages;
};

// Finds the pages: the first at the start, one after every form feed and
// its line end; the byte 26 ends the text.
void help_split(help_text *h);
// The line at i as shown (TAB to 8-column stops, other control bytes as
// blanks, cut at 96 columns without splitting a two-byte character) into
// out (HELP_COLS + 1 bytes); *hidden is set for a line starting with "*".
// Returns the position of the next line, or -1 when the page ends at i.
int help_line(const help_text *h, int i, char *out, bool *hidden);

}  // namespace quil
