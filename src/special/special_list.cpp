// The list of special events: each kind by its typed code, short name and
// long name.
#include <cstdio>

#include "console/iocs.h"
#include "core/event_text.h"
#include "special/pick_keys.h"
#include "special/pick_lists.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int FIRST_ROW = 5, WIDTH = 44, BLANK = 13;
constexpr int NORMAL = 3, HIGHLIGHT = 11;

int left() { return edit_scr == 1 ? 2 : 42; }

// An entry without a code is drawn as an empty row, which still overwrites what stood there.
// One-letter codes get a "[c] " mark, as their letter moves the cursor to them.
void draw_entry(int e, bool lit) {
  const spc_entry &s = spc_list[e];
  char text[64] = "";
  if (s.code[0]) {
    char mark[8] = "    ";
    if (!s.code[1]) std::snprintf(mark, sizeof mark, "[%c] ", s.code[0]);
    std::snprintf(text, sizeof text, "%s%s : %s", mark, s.name, s.desc);
  }
  _iocs_b_putmes(lit ? HIGHLIGHT : NORMAL, left(), FIRST_ROW + e, WIDTH, spadd(text, WIDTH));
}

void draw(int cur) {
  int x0 = left() * 8 - 8, x1 = (left() + WIDTH + 1) * 8 + 8;
  fill(x0, scyp + 60, x1, scyp + 468, 0);
  box(x0, scyp + 78, x1, scyp + 466, 14, 0xFFFF);
  sdis(left() - 1, scyp + 60, " SPECIAL CONTROLER", WIDTH + 2, 15, 8);
  for (int e = 0; e < SPC_ENTRIES; ++e) draw_entry(e, e == cur);
}

void clear() {
  int x0 = left() * 8 - 8, x1 = (left() + WIDTH + 1) * 8 + 8;
  fill(x0 - 1, scyp + 59, x1, scyp + 468, 0);
  txerase(x0, 59, x1 - x0 + 1, 468 - 59 + 1);
}

// The entry of a one-letter code, or -1.
int entry_of(int c) {
  for (int e = 0; e < SPC_ENTRIES; ++e)
    if (spc_list[e].code[0] == c && !spc_list[e].code[1]) return e;
  return -1;
}

// Packs the code with its first character in the low byte: "A" gives 65, "AB" gives 66 * 256 + 65
// = 16961. An entry without a code gives 0, the same value as a cancelled list.
int code_of(int e) {
  const char *c = spc_list[e].code;
  return c[0] ? static_cast<unsigned char>(c[1]) * 256 + static_cast<unsigned char>(c[0]) : 0;
}

int run() {
  int cur = 0;
  draw(cur);
  for (;;) {
    pick_key key = pick_wait();
    pick_kind kind = pick_what(key);
    int next = cur;
    if (kind == PK_ESC || kind == PK_RIGHT || kind == PK_SPACE) return 0;
    if (kind == PK_RETURN) return code_of(cur);
    if (kind == PK_UP || kind == PK_DOWN) {
      // UP adds SPC_ENTRIES - 1, which modulo SPC_ENTRIES is one step back without a negative
      // remainder. The same dir then carries the cursor over the BLANK row in the direction it was
      // moving.
      int dir = kind == PK_UP ? SPC_ENTRIES - 1 : 1;
      next = (cur + dir) % SPC_ENTRIES;
      if (next == BLANK) next = (next + dir) % SPC_ENTRIES;
    } else if (key.c >= 'A' && key.c <= 'Z' && entry_of(key.c) >= 0) {
      // A letter only moves the cursor; RETURN is still needed to choose.
      next = entry_of(key.c);
    }
    if (next == cur) continue;
    draw_entry(cur, false);
    cur = next;
    draw_entry(cur, true);
  }
}

}  // namespace

// The list is erased after a choice and after a cancel alike, before the code or 0 is returned.
int spc_select() {
  int r = run();
  clear();
  return r;
}

}  // namespace quil
