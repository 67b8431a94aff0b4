/*
 * Edits the step time, gate time and velocity presets of F1 to F10 in place in stgt_tbl. The table
 * holds three runs of ten: step times at 0, gate times at 10, velocities at 20. stgt_as keeps a
 * column j (0 to 2) and a row cur, turns them into a table index, applies each key directly to the
 * table and redraws. ESC and HOME both leave the screen, and neither takes changes back.
 */
#include "special/stgt_assign.h"

#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/text_util.h"
#include "special/pick_keys.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

constexpr int PRESETS = 10, LEFT = 40, HEAD_ROW = 7, FIRST_ROW = 9, WIDTH = 17;
constexpr int NORMAL = 3, HIGHLIGHT = 11;

// The note-value glyphs of F1-F10 (user glyphs, two-byte characters).
const u8 stgt_name[PRESETS][4] = {{0xEB, 0xBF}, {0xEB, 0xC0}, {0xEB, 0xC1}, {0xEB, 0xC2}, {0xEB, 0xC3},
                                  {0xEB, 0xC4}, {0xEB, 0xC5}, {0xEB, 0xC6}, {0xEB, 0xC7}, {0xEB, 0xC9}};

int row_of(int i) { return FIRST_ROW + 2 * i; }
// Matches the layout in draw_row. With j below 2 the step time ends at column 51 and the gate time
// at 55, so their last three digits start at 49 and 53. In the velocity view the third number also
// ends at 55, hence 53 again.
int cursor_col(int j) { return j == 0 ? 49 : 53; }
int index_of(int j, int i) { return 10 * j + i; }
// Serves as the upper bound for typed values and as the bit mask for stepping, so it has to stay a
// power of two minus 1.
int limit(int j) { return j == 2 ? 127 : 255; }

void draw_row(int j, int i) {
  char text[48] = "";
  auto add = [&](const char *t) { std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s", t); };
  add("F");
  add(fstr(i + 1, 2));
  add(": ");
  // The velocity view drops the note glyph to make room for a third number within WIDTH.
  if (j < 2) {
    add(reinterpret_cast<const char *>(stgt_name[i]));
    add(fstr(stgt_tbl[i], 5));
    add(fstr(stgt_tbl[10 + i], 4));
  } else {
    add(fstr(stgt_tbl[i], 3));
    add(fstr(stgt_tbl[10 + i], 4));
    add(fstr(stgt_tbl[20 + i], 4));
  }
  _iocs_b_putmes(NORMAL, LEFT, row_of(i), WIDTH, spadd(text, WIDTH));
}

void draw_cursor(int j, int i) {
  _iocs_b_putmes(HIGHLIGHT, cursor_col(j), row_of(i), 3, fstr(stgt_tbl[index_of(j, i)], 3));
}

void draw(int j, int cur) {
  _iocs_b_putmes(NORMAL, LEFT, HEAD_ROW, WIDTH, spadd(j < 2 ? "NO.       ST  GT" : "NO.   ST  GT VEL", WIDTH));
  for (int i = 0; i < PRESETS; ++i) draw_row(j, i);
  // The cursor goes on last, over a row just drawn in NORMAL; redrawing the rows also removes the
  // previous highlight.
  draw_cursor(j, cur);
}

void frame() {
  int x0 = LEFT * 8 - 8, x1 = (LEFT + WIDTH + 1) * 8;
  fill(x0, scyp + 92, x1, scyp + 448, 0);
  box(x0, scyp + 92, x1, scyp + 448, 14, 0xFFFF);
  _iocs_b_putmes(NORMAL, LEFT, 6, 16, "* ST/GT ASSIGN *");
}

void clear() {
  int x0 = LEFT * 8 - 8, x1 = (LEFT + WIDTH + 1) * 8;
  fill(x0, scyp + 92, x1, scyp + 448, 0);
  txerase(x0, 92, x1 - x0 + 1, 448 - 92 + 1);
}

// The value typed at the cursor (starting with first, or with the old
// value when first is 0), stored when it is in range.
void edit(int j, int i, int first) {
  int n = index_of(j, i);
  char text[8];
  // The digit that opened the field becomes its first character, so typing 96 needs no RETURN
  // beforehand.
  if (first) std::snprintf(text, sizeof text, "%c", first);
  else std::snprintf(text, sizeof text, "%d", stgt_tbl[n]);
  _iocs_b_locate(cursor_col(j), row_of(i));
  sinput(text, IN_NUMERIC | IN_CURSOR_END | 3);
  if (es || !text[0]) return;
  int v = str_val(text);
  // A value above the limit is dropped and the old one stays; it is not clamped.
  if (v >= 0 && v <= limit(j)) stgt_tbl[n] = static_cast<u8>(v);
}

}  // namespace

void stgt_as() {
  int half = edit_scr;
  edit_scr = 0;
  cons_md(0);
  int j = 0, cur = 0;
  frame();
  draw(j, cur);
  for (;;) {
    pick_key key = pick_wait();
    pick_kind kind = pick_what(key);
    if (kind == PK_ESC || kind == PK_HOME) break;
    int n = index_of(j, cur);
    int step = key.shift & SFT_SHIFT ? 12 : 1;
    if (kind == PK_RIGHT || kind == PK_LEFT) {
      // Adding 2 modulo 3 is one column to the left.
      j = (j + (kind == PK_RIGHT ? 1 : 2)) % 3;
    } else if (kind == PK_UP || kind == PK_DOWN) {
      cur = (cur + (kind == PK_UP ? PRESETS - 1 : 1)) % PRESETS;
    } else if (kind == PK_RETURN) {
      edit(j, cur, 0);
    } else if (key.c >= '0' && key.c <= '9') {
      edit(j, cur, key.c);
    } else if (key.c == '+' || key.c == '.' || key.c == '>') {
      // The mask makes values wrap: a step time of 250 plus 12 gives 262 & 255 = 6, and a velocity
      // of 0 less 1 gives 127.
      stgt_tbl[n] = static_cast<u8>((stgt_tbl[n] + step) & limit(j));
    } else if (key.c == '-' || key.c == ',' || key.c == '<') {
      stgt_tbl[n] = static_cast<u8>((stgt_tbl[n] - step) & limit(j));
    } else if (kind == PK_SPACE) {
      stgt_init2(n);
    } else if (kind == PK_CLR) {
      msg("Initialize assign");
      // CLR concerns the whole table, so it asks first; SPACE acts on the cursor's entry at once.
      if (yn_sel() == 1) stgt_init();
    } else {
      continue;
    }
    draw(j, cur);
  }
  clear();
  edit_scr = half;
  cons_md(1);
}

}  // namespace quil
