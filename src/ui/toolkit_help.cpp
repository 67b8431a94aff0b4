/*
 * Reads the help file into one static buffer, has help_split find the pages and shows one at a
 * time until ESC. show_page starts at the page's offset in doc and asks help_line for one line
 * after another. The viewer draws in the screen area from 512 down, brought into view with home2,
 * and the earlier scyp is put back at the end.
 */
#include "ui/toolkit_help.h"

#include <cstdio>
#include <cstring>

#include "console/dos_file.h"
#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/message.h"
#include "core/settings.h"
#include "files/paths.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_help_text.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int FIRST_ROW = 4;
constexpr int LAST_ROW = 30;

u8 data[HELP_MAX];
help_text doc;

void show_page(int p) {
  txerase(0, 32, 768, 464);
  char head[32];
  // Two separate calls are needed because fstr reuses its buffer; in a single call both numbers
  // would read the same.
  std::snprintf(head, sizeof head, "PAGE:%s", fstr(p + 1, 3));
  std::snprintf(head + std::strlen(head), sizeof head - std::strlen(head), "/%s", fstr(doc.pages, 3));
  _iocs_b_putmes(3, 80, 2, static_cast<int>(std::strlen(head)), head);
  char line[HELP_COLS + 1];
  bool hidden;
  for (int i = doc.page_at[p], row = FIRST_ROW; row <= LAST_ROW;) {
    i = help_line(&doc, i, line, &hidden);
    if (i < 0) break;
    // A hidden line takes no screen row, as row is not advanced, but i has already moved past it.
    // An empty line does take a row.
    if (hidden) continue;
    if (line[0]) _iocs_b_putmes(3, 0, row, static_cast<int>(std::strlen(line)), line);
    ++row;
  }
}

void draw_frame() {
  fill(0, 512, 767, 1023, 0);
  box(0, 542, 767, 1005, 7, 0xFFFF);
  sdis(0, 548, " COMMAND HELP", 13, 15, 8);
  const char *keys = " [SPC]/[R.UP] NEXT PAGE  [BS]/[R.DOWN] PREV. PAGE  [TAB] SPECIFY PAGE  [ESC] EXIT";
  _iocs_b_putmes(3, 0, 31, static_cast<int>(std::strlen(keys)), keys);
}

// The help file under its configured name, else under its own name in the
// default data folder, where the installed help file is.
std::FILE *open_help() {
  std::FILE *f = fopen2(hlp_path, "rb");
  if (f || !s_quil_default_path[0]) return f;
  char alt[PATH_SIZE * 2];
  std::snprintf(alt, sizeof alt, "%s/%s", s_quil_default_path, path_last(hlp_path));
  return fopen2(alt, "rb");
}

}  // namespace

int help() {
  std::FILE *f = open_help();
  if (!f) {
    msg("Cannot find help file.");
    return 1;
  }
  // Bytes past HELP_MAX are not read. The data gets no terminator, so the text is bounded by
  // doc.len.
  doc.len = static_cast<int>(std::fread(data, 1, HELP_MAX, f));
  std::fclose(f);
  doc.text = data;
  help_split(&doc);

  int old_home = scyp;
  _iocs_b_clr_al();
  home2(512);
  draw_frame();
  int p = 0;
  show_page(p);
  for (;;) {
    int c = inkey2();
    if (c == ' ' || c == 18) {
      p = (p + 1) % doc.pages;
    } else if (c == 8 || c == 23) {
      // Adding pages first keeps the remainder from going negative: with 5 pages, going back from
      // p = 0 gives 4.
      p = (p + doc.pages - 1) % doc.pages;
    } else if (c == 9) {
      msg("Page No.=");
      int n = vinput(p + 1, 0x803);
      msg_clr();
      // Pages are typed from 1 and held from 0. ESC, an empty entry (0) or a number out of range
      // leaves the page as it is.
      if (es || n < 1 || n > doc.pages) continue;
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
