// The list of stored patterns (the configuration's #REPLACE=, #DELETE=
// and #FIND= lines): letters A-Z on the first page, sA-sZ on the second.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "special/pick_keys.h"
#include "special/pick_lists.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int LETTERS = 26, FIRST_ROW = 4, WIDTH = 40;
constexpr int NORMAL = 3, HIGHLIGHT = 11;

// Draw and clear both take their position from here, so edit_scr must not change while the list is
// up.
int left() { return edit_scr == 1 ? 2 : 42; }

bool has_pattern(int index) { return repl_d[index][0] != 0; }

void draw_entry(int list, int page, int e, bool lit) {
  // page is an offset of 0 or 26, not a page number: list 1, second page, letter C is 52 + 26 + 2
  // = 80.
  int i = list * PROGRAM_ENTRIES + page + e;
  char text[64] = "";
  if (has_pattern(i)) {
    // An entry without a title shows its pattern.
    const char *title = repl_t[i][0] ? repl_t[i] : repl_d[i];
    std::snprintf(text, sizeof text, "%c%c:%.35s", page ? 's' : ' ', 'A' + e, title);
  }
  // An entry without a pattern is still written, as blanks, so that changing pages wipes what
  // stood in its row.
  _iocs_b_putmes(lit ? HIGHLIGHT : NORMAL, left(), FIRST_ROW + e, WIDTH, spadd(text, WIDTH));
}

void draw(int list, int page, int cur) {
  static const char *const names[] = {" Replace", " Delete", " Find"};
  int x0 = left() * 8 - 8, x1 = (left() + WIDTH + 1) * 8 + 8;
  fill(x0, scyp + 44, x1, scyp + 484, 0);
  box(x0, scyp + 62, x1, scyp + 482, 14, 0xFFFF);
  char title[48];
  std::snprintf(title, sizeof title, "%s Macro Selecter", names[list]);
  sdis(left() - 1, scyp + 44, title, WIDTH + 2, 15, 8);
  for (int e = 0; e < LETTERS; ++e) draw_entry(list, page, e, e == cur);
}

void clear() {
  int x0 = left() * 8 - 8, x1 = (left() + WIDTH + 1) * 8 + 8;
  // One dot further left and up than the area draw fills, to take in the edge of the title band.
  fill(x0 - 1, scyp + 43, x1, scyp + 484, 0);
  txerase(x0, 43, x1 - x0 + 1, 484 - 43 + 1);
}

int run(int list) {
  int page = 0, cur = 0;
  draw(list, page, cur);
  for (;;) {
    pick_key key = pick_wait();
    pick_kind kind = pick_what(key);
    bool shift = key.shift & SFT_SHIFT;
    int pick = -1;
    // SHIFT matters for ESC alone; UNDO gives -1 with or without it.
    if (kind == PK_ESC) return shift ? -2 : -1;
    if (kind == PK_UNDO) return -1;
    if (kind == PK_UP || kind == PK_DOWN) {
      draw_entry(list, page, cur, false);
      cur = (cur + (kind == PK_UP ? LETTERS - 1 : 1)) % LETTERS;
      draw_entry(list, page, cur, true);
    } else if (kind == PK_LEFT || kind == PK_RIGHT || kind == PK_ROLL_UP || kind == PK_ROLL_DOWN) {
      // With just two pages, all four of these keys do the same: they switch to the other one. The
      // cursor keeps its letter.
      page = page ? 0 : LETTERS;
      draw(list, page, cur);
    } else if (kind == PK_RETURN) {
      pick = cur;
    } else if (key.c >= 'A' && key.c <= 'Z') {
      pick = key.c - 'A';
    }
    int index = list * PROGRAM_ENTRIES + page + pick;
    // An empty entry is ignored and the list stays open. Without a pick, index is one too low and
    // must not be used, hence the test on pick first. Entry 80 returns as 208, or as 80 with
    // SHIFT.
    if (pick >= 0 && has_pattern(index)) return index + (shift ? 0 : PATTERN_AT_ONCE);
  }
}

}  // namespace

int repl_select(int list) {
  if (list < 0 || list >= PATTERN_LISTS) return -1;
  int r = run(list);
  clear();
  return r;
}

// The list is needed because the raw ranges overlap: 130 is entry 2 at once for list 0, but entry
// 130 for the input field for list 2. Within one list they stay apart, as 0-51 and 128-179 for
// list 0. The negative results of repl_select fit neither range and give -1.
int pattern_pick(int list, int r, bool *at_once) {
  int first = list * PROGRAM_ENTRIES;
  *at_once = r - PATTERN_AT_ONCE >= first && r - PATTERN_AT_ONCE < first + PROGRAM_ENTRIES;
  if (*at_once) return r - PATTERN_AT_ONCE;
  return r >= first && r < first + PROGRAM_ENTRIES ? r : -1;
}

}  // namespace quil
