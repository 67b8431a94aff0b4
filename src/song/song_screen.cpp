/*
 * Sets up the base screen and redraws the song area in steps of different size. sinit prepares the
 * display and draws banners and menu; form, form2 and form3 then draw the song over it. Track rows
 * are painted without a background, so old rows must be cleared first, as form2 and form3 do.
 */
#include <cstring>
#include <initializer_list>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/settings.h"
#include "song/song_screen.h"
#include "song/track_rows.h"
#include "song/track_sizes.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

const char name_line[] = "Quil v2.07";

}  // namespace

const char menu1[MENU_ITEMS][9] = {
    "LOAD    ", "SAVE    ", "EDIT&SET", "PLAY    ", "RECORD  ", "FILTER  ",
    "TIME&KEY", "TITLE   ", "MEMO    ", "PART ASS", "RHY ASSI", "USER EXC",
    "CM64 CON", "SC55 CON", "OPTION  ", "UNIT SEL", "INIT    ", "EXIT    ",
};

// Labels are 21 dots apart, from 112 for item 0 to 469 for item 17; an index outside the menu
// draws nothing.
void menu_label(int i, int fg, int bg) {
  if (i >= 0 && i < MENU_ITEMS) sdis(1, 112 + 21 * i, menu1[i], 8, fg, bg);
}

void module_name() { sdis2(39, 0, spadd(module, 22), 22, 15, 8); }

void logo(int y) {
  if (y < 0) {
    fill(496, 512, 767, 543, 0);
    fill(496, 512, 767, 527, 8);
    box(496, 512, 767, 527, 14, 0xFFFF);
    g_print(520, 512, name_line, 15);
    return;
  }
  sdis2(0, y, " FREE:", 14, 15, 8);
  sdis2(15, y, " USED:", 14, 15, 8);
  sdis2(30, y, " TR.: 1", 8, 15, 8);
  fill(496, y, 767, y + 31, 8);
  box(496, y, 767, y + 31, 14, 0xFFFF);
  g_print2(501, y + 18, comment, 15);
  trksize(-2);
  g_print(520, y + 2, name_line, 15);
}

void sinit() {
  _iocs_crtmod(16);
  _iocs_g_clr_on();
  _iocs_window(0, 0, 1023, 1023);
  home2(0);
  cons_md(0);
  _iocs_b_clr_al();
  _iocs_b_color(3);
  dpl(1);
  tpl(1);
  logo(0);
  logo(512);
  module_name();
  box(0, 43, 96, 99, 14, 0xFFFF);
  for (int i = 0; i < MENU_ITEMS; ++i) menu_label(i, 15, 8);
}

void trk_dat() {
  fill(103, 189, 120, 484, 8);
  // The rules run in the gaps between cells and go in before the rows, whose missing background
  // leaves them visible.
  for (int x : {163, 195, 227, 259, 291, 589, 637}) line(x, 171, x, 484, 14, 0xFFFF);
  // Near the end of the list fewer rows appear: btrack 30 gives tracks 30 to 35.
  for (int t = btrack; t < btrack + 18 && t < 36; ++t) trk_lin(t, -1, 2);
  trksize(-1);
}

void form() {
  rcp_dat();
  trk_dat();
}

void form2() {
  fill(102, 43, 767, 485, 0);
  form();
}

void form3() {
  fill(103, 188, 743, 484, 0);
  trk_dat();
}

}  // namespace quil
