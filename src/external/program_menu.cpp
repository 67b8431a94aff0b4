// The OPTION COMMAND menu: the #SUBPROG= titles by letter, one chosen and run.
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/text_util.h"
#include "external/external_programs.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int ENTRIES = 26;
constexpr int FIRST_ROW = 4;
constexpr int TITLE_COLUMNS = 37;
constexpr int KEY_UP = 0x05, KEY_DOWN = 0x18, KEY_RET = 13, KEY_ESC = 27;

struct menu_place {
  int x0, col;
};

menu_place place_of(int split) { return split ? menu_place{119, 15} : menu_place{327, 41}; }

void clear_area(const menu_place &m) {
  fill(m.x0, 556, m.x0 + 320, 1001, 0);
  txerase(m.x0, 556 - 512, 321, 446);
}

// The entry's row text: its letter, a blank and the title cut to 37
// columns at a character boundary.
const char *entry_text(int i) {
  static char text[3 + TITLE_COLUMNS + 1];
  text[0] = static_cast<char>('A' + i);
  text[1] = ' ';
  const char *title = chcom_s[26 + i];
  int n = 0;
  while (title[n] && n < TITLE_COLUMNS) {
    int step = sjis_lead(static_cast<unsigned char>(title[n])) && title[n + 1] ? 2 : 1;
    if (n + step > TITLE_COLUMNS) break;
    n += step;
  }
  std::memcpy(text + 2, title, static_cast<std::size_t>(n));
  text[2 + n] = 0;
  return text;
}

// A highlighted (bg 11) or chosen (bg 9) entry takes the whole row; else its
// letter stands on the menu's left strip.
void draw_entry(const menu_place &m, int i, int bg) {
  int y = 512 + 16 * (FIRST_ROW + i);
  sdis(m.col, y, entry_text(i), 39, 15, bg);
  if (bg == 0) {
    const char letter[2] = {static_cast<char>('A' + i), 0};
    sdis(m.col, y, letter, 1, 15, 14);
  }
}

bool selectable(int i) { return chcom_s[26 + i][50] != 0; }

}  // namespace

int option22(int preset, int where, int pos, int split) {
  if (preset >= 0) return option2(preset, where, pos, split);
  prog_last = prog_outcome{};
  menu_place m = place_of(split);
  clear_area(m);
  box(m.x0, 556, m.x0 + 320, 1001, 14, 0xFFFF);
  fill(m.x0 + 1, 573, m.x0 + 8, 1000, 14);
  sdis(m.col, 557, " OPTION COMMAND", 40, 15, 14);
  home2(512);
  for (int i = 0; i < ENTRIES; ++i) draw_entry(m, i, 0);
  int cur = 0;
  for (;;) {
    draw_entry(m, cur, 11);
    int c = inkey2();
    draw_entry(m, cur, 0);
    if (c >= 'a' && c <= 'z') c -= 32;
    int chosen = -1;
    if (c == KEY_ESC) {
      clear_area(m);
      return 0;
    } else if (c == KEY_UP) {
      cur = cur == 0 ? ENTRIES - 1 : cur - 1;
    } else if (c == KEY_DOWN) {
      cur = cur == ENTRIES - 1 ? 0 : cur + 1;
    } else if (c >= 'A' && c <= 'Z') {
      cur = c - 'A';
      chosen = cur;
    } else if (c == KEY_RET || c == ' ') {
      chosen = cur;
    }
    if (chosen < 0 || !selectable(chosen)) continue;
    draw_entry(m, chosen, 9);
    // An entry only for the main menu says so and the menu stays open.
    if ((progmode(chcom_c[26 + chosen]) & PROG_MENU_ONLY) && where != FROM_MENU) {
      option2(chosen, where, pos, split);
      continue;
    }
    return option2(chosen, where, pos, split);
  }
}

}  // namespace quil
