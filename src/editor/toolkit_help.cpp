#include "editor/toolkit_help.h"

#include <cstdio>
#include <cstring>

#include "console/dos_file.h"
#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/settings.h"
#include "editor/message_line.h"
#include "editor/text_util.h"
#include "editor/toolkit_format.h"
#include "editor/toolkit_input.h"
#include "editor/toolkit_keys.h"
#include "editor/toolkit_screen.h"

namespace quil {

namespace {

constexpr int COLS = 96;
constexpr int FIRST_ROW = 4;
constexpr int LAST_ROW = 30;
constexpr u8 FORM_FEED = 12;
constexpr u8 TEXT_END = 26;

u8 text[HELP_MAX + 1];
int text_len;
int page_at[HELP_PAGES];
int pages;

// Skips a line end (CR LF, LF or CR) at i.
int skip_line_end(int i) {
  if (i < text_len && text[i] == '\r') ++i;
  if (i < text_len && text[i] == '\n') ++i;
  return i;
}

bool page_end(int i) { return i >= text_len || text[i] == 0 || text[i] == FORM_FEED || text[i] == TEXT_END; }
bool line_end(int i) { return page_end(i) || text[i] == '\r' || text[i] == '\n'; }

// Pages begin at the start and after every form feed (and its line end);
// the byte 26 ends the text.
void split_pages() {
  pages = 1;
  page_at[0] = 0;
  for (int i = 0; i < text_len && text[i] != TEXT_END; ++i) {
    if (text[i] != FORM_FEED) continue;
    if (pages == HELP_PAGES) break;
    page_at[pages++] = skip_line_end(i + 1);
  }
}

// The line at i as shown: TAB to the next 8-column stop, other control
// bytes as blanks, cut at the screen width without splitting a two-byte
// character. Returns the position after the line and its line end.
int show_line(int i, int row) {
  char out[COLS + 1];
  int col = 0;
  bool full = false;  // a two-byte character did not fit: nothing more is shown
  while (!line_end(i)) {
    u8 c = text[i];
    if (sjis_lead(c) && !line_end(i + 1)) {
      if (!full && col + 2 <= COLS) {
        out[col++] = static_cast<char>(c);
        out[col++] = static_cast<char>(text[i + 1]);
      } else {
        full = true;
      }
      i += 2;
      continue;
    }
    if (c == '\t') {
      while (!full && col < COLS) {
        out[col++] = ' ';
        if (col % 8 == 0) break;
      }
    } else if (!full && col < COLS) {
      out[col++] = c < 32 || c == 127 ? ' ' : static_cast<char>(c);
    }
    ++i;
  }
  out[col] = 0;
  if (row >= 0 && col) _iocs_b_putmes(3, 0, row, col, out);
  if (!page_end(i)) i = skip_line_end(i);
  return i;
}

void show_page(int p) {
  txerase(0, 32, 768, 464);
  char head[32];
  std::snprintf(head, sizeof head, "PAGE:%s", fstr(p + 1, 3));
  std::snprintf(head + std::strlen(head), sizeof head - std::strlen(head), "/%s", fstr(pages, 3));
  _iocs_b_putmes(3, 80, 2, static_cast<int>(std::strlen(head)), head);
  int i = page_at[p], row = FIRST_ROW;
  while (!page_end(i)) {
    bool hidden = text[i] == '*';
    if (!hidden && row > LAST_ROW) break;
    i = show_line(i, hidden ? -1 : row);
    if (!hidden) ++row;
  }
}

void draw_frame() {
  fill(0, 512, 767, 1023, 0);
  box(0, 542, 767, 1005, 7, 0xFFFF);
  sdis(0, 548, " COMMAND HELP", 13, 15, 8);
  const char *keys = " [SPC]/[R.UP] NEXT PAGE  [BS]/[R.DOWN] PREV. PAGE  [TAB] SPECIFY PAGE  [ESC] EXIT";
  _iocs_b_putmes(3, 0, 31, static_cast<int>(std::strlen(keys)), keys);
}

}  // namespace

int help() {
  std::FILE *f = fopen2(hlp_path, "rb");
  if (!f) {
    msg("Cannot find help file.");
    return 1;
  }
  text_len = static_cast<int>(std::fread(text, 1, HELP_MAX, f));
  std::fclose(f);
  text[text_len] = TEXT_END;
  split_pages();

  int old_home = scyp;
  _iocs_b_clr_al();
  home2(512);
  draw_frame();
  int p = 0;
  show_page(p);
  for (;;) {
    int c = inkey2();
    if (c == ' ' || c == 18) {
      p = (p + 1) % pages;
    } else if (c == 8 || c == 23) {
      p = (p + pages - 1) % pages;
    } else if (c == 9) {
      msg("Page No.=");
      int n = vinput(p + 1, 0x803);
      msg_clr();
      if (es || n < 1 || n > pages) continue;
      p = n - 1;
    } else if (c == 27) {
      break;
    } else {
      continue;
    }
    show_page(p);
  }
  _iocs_b_clr_al();
  fill(0, 512, 767, 1023, 0);
  home2(old_home);
  return 0;
}

}  // namespace quil
