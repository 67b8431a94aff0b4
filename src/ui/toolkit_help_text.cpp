/*
 * Finds page starts in the help text and turns it into display lines, leaving the text itself
 * unchanged. help_split runs first and records the offsets; help_line is then called with the
 * position it last returned until it gives -1.
 */
#include "ui/toolkit_help_text.h"

#include "core/text_util.h"

namespace quil {

namespace {

constexpr u8 FORM_FEED = 12;
constexpr u8 TEXT_END = 26;

bool page_end(const help_text *h, int i) {
  return i >= h->len || h->text[i] == 0 || h->text[i] == FORM_FEED || h->text[i] == TEXT_END;
}
bool line_end(const help_text *h, int i) { return page_end(h, i) || h->text[i] == '\r' || h->text[i] == '\n'; }

// Skips a line end (CR LF, LF or CR) at i.
int skip_line_end(const help_text *h, int i) {
  if (i < h->len && h->text[i] == '\r') ++i;
  if (i < h->len && h->text[i] == '\n') ++i;
  return i;
}

}  // namespace

void help_split(help_text *h) {
  h->pages = 1;
  h->page_at[0] = 0;
  for (int i = 0; i < h->len && h->text[i] != TEXT_END; ++i) {
    if (h->text[i] != FORM_FEED) continue;
    if (h->pages == HELP_PAGES) break;
    // Skipping the line end after the form feed keeps the page from starting with an empty line.
    h->page_at[h->pages++] = skip_line_end(h, i + 1);
  }
}

int help_line(const help_text *h, int i, char *out, bool *hidden) {
  out[0] = 0;
  *hidden = false;
  if (page_end(h, i)) return -1;
  *hidden = h->text[i] == '*';
  int col = 0;
  bool full = false;  // a two-byte character did not fit: nothing more is shown
  while (!line_end(h, i)) {
    u8 c = h->text[i];
    if (sjis_lead(c) && !line_end(h, i + 1)) {
      if (!full && col + 2 <= HELP_COLS) {
        out[col++] = static_cast<char>(c);
        out[col++] = static_cast<char>(h->text[i + 1]);
      } else {
        full = true;
      }
      i += 2;
      continue;
    }
    if (c == '\t') {
      // At least one blank is written before the stop is tested: column 3 goes to 8, and column 8
      // goes to 16.
      while (!full && col < HELP_COLS) {
        out[col++] = ' ';
        if (col % 8 == 0) break;
      }
    } else if (!full && col < HELP_COLS) {
      out[col++] = c < 32 || c == 127 ? ' ' : static_cast<char>(c);
    }
    ++i;
  }
  out[col] = 0;
  // At a page end the position stays on the ending byte, so the last line is still shown and the
  // next call returns -1.
  return page_end(h, i) ? i : skip_line_end(h, i);
}

}  // namespace quil
