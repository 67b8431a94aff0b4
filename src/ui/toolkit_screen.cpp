/*
 * Places text and numbers on the graphics and text planes, and sets the scroll origin, console
 * window and palettes. The number routines format through fstr and pass the result to the matching
 * text routine; small text goes through g_print2 to g_print. edit_scr decides which part of the
 * screen the console and clearing routines work on.
 */
#include "ui/toolkit_screen.h"

#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "ui/toolkit_format.h"

namespace quil {

int scyp = 0;

namespace {

constexpr char SMALL_PREFIX = static_cast<char>(0xF0);

// Each byte of text preceded by the small-glyph prefix.
void small_text(char *out, int size, const char *text) {
  int n = 0;
  // Room is kept for a whole pair and the final zero, so no prefix is left without its character;
  // longer text is cut.
  for (; *text && n + 2 < size; ++text) {
    out[n++] = SMALL_PREFIX;
    out[n++] = *text;
  }
  out[n] = 0;
}

}  // namespace

void sdis(int col, int y, const char *text, int width, int fg, int bg) {
  // width sizes only the background, not the text: column 2 with width 3 fills x 15 to 40.
  if (bg >= 0) fill(col * 8 - 1, y - 1, col * 8 + width * 8, y + 15, bg);
  g_print(col * 8, y, text, fg);
}

void sdis2(int col, int y, const char *text, int width, int fg, int bg) {
  if (bg >= 0) fill(col * 8 - 1, y, col * 8 + width * 8, y + 15, bg);
  g_print(col * 8, y, text, fg);
}

void sdis3(int col, int y, const char *text, int width, int fg, int bg) {
  if (bg >= 0) fill(col * 8 - 1, y, col * 8 + width * 8, y + 7, bg);
  g_print2(col * 8, y, text, fg);
}

void g_print2(int x, int y, const char *text, int color) {
  char small[2 * SPADD_MAX + 1];
  small_text(small, sizeof small, text);
  g_print(x, y, small, color);
}

void vdis(int col, int y, int value, int width, int fg, int bg) {
  sdis(col, y, fstr(value, width), width, fg, bg);
}
void vdis2(int col, int y, int value, int width, int fg, int bg) {
  sdis2(col, y, fstr(value, width), width, fg, bg);
}
void vdis3(int col, int y, int value, int width, int fg, int bg) {
  sdis3(col, y, fstr(value, width), width, fg, bg);
}

void tdis(int col, int row, const char *text, int width, int color) {
  if (color >= 0) _iocs_b_color(color);
  _iocs_b_locate(col, row);
  _iocs_b_print(spadd(text, width));
  _iocs_b_color(3);
}

void home2(int y) {
  _iocs_home(0, 0, y);
  scyp = y;
}

void cons_md(int flag) {
  // Columns and rows are given less one: 448 + 40 * 8 reaches 768, and row 31 stays outside for
  // the label bar.
  if (edit_scr == 1 && flag) _iocs_b_consol(448, 0, 39, 30);
  else _iocs_b_consol(0, 0, 95, 30);
}

void noed_cls() {
  if (edit_scr == 0) fill(313, 544, 767, 1001, 0);
  else fill(0, 544, 454, 1001, 0);
}

// Same area as noed_cls, with y 512 less: 313 + 454 = 767, and 32 + 457 = 1001 - 512.
void noed_cls_t() { txerase(edit_scr == 0 ? 313 : 0, 32, 454, 457); }

void tpl(int on) {
  for (int i = 1; i <= 3; ++i) _iocs_tpalet(i, on ? palet_dat[i] : -2);
}

void dpl(int on) {
  for (int i = 0; i < 16; ++i) _iocs_gpalet(i, on ? palet_dat[i] : 0);
}

}  // namespace quil
