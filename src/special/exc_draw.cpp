/*
 * Draws what the exclusive screens have in common on two planes, the frame and title as graphics
 * and the dots as text. exc_frame clears both planes in its area, so it must run before anything
 * else is put there. gs_panel goes through the whole sequence and then holds until a key is
 * pressed; its caller redraws the screen it covered.
 */
#include "special/exc_draw.h"

#include "console/iocs.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

const char *const SET = "\x81\xA1";    // a full-width square
const char *const CLEAR = "\x81\x45";  // a full-width centre dot

}  // namespace

int exc_left_col(int half) { return half == 1 ? 1 : 41; }

void exc_frame(int col, const char *title) {
  // Column 41 spans dots 320 to 767 and column 1 spans 0 to 447; the clamps matter for other
  // columns.
  int x0 = col * 8 - 8, x1 = (col + EXC_COLS + 1) * 8 - 1;
  if (x0 < 0) x0 = 0;
  if (x1 > 767) x1 = 767;
  fill(x0, 544, x1, 1001, 0);
  txerase(x0, 32, x1 - x0 + 1, 457);
  box(x0 + 3, 603, x1 - 3, 999, 4, 0xFFFF);
  sdis(col, EXC_TITLE_Y, spadd(title, EXC_COLS), EXC_COLS, 15, 8);
}

int exc_attr(int b) { return b >= 0x80 && b <= 0x84 ? 1 : b >= 0x80 ? 2 : 3; }

int gs_dot_col(int col, int i) { return col + 4 + 2 * i; }

void gs_dots(int col, const gs_pattern pat) {
  for (int r = 0; r < GS_DOTS; ++r) {
    _iocs_b_putmes(3, col, EXC_FIRST_ROW + r, 2, hex_s(r, 1));
    for (int i = 0; i < GS_DOTS; ++i)
      _iocs_b_putmes(pat[r][i] ? 3 : 1, gs_dot_col(col, i), EXC_FIRST_ROW + r, 2, pat[r][i] ? SET : CLEAR);
  }
}

void gs_panel(int col, const gs_pattern pat) {
  exc_frame(col, " GS PANEL");
  char labels[40] = "    ";
  for (int i = 0; i < GS_DOTS; ++i) {
    labels[4 + 2 * i] = hex_s(i, 1)[0];
    labels[5 + 2 * i] = ' ';
  }
  labels[4 + 2 * GS_DOTS] = 0;
  sdis(col, EXC_LABEL_Y, spadd(labels, EXC_COLS), EXC_COLS, 15, 14);
  gs_dots(col, pat);
  int shift = 0;
  key_code_wait(&shift);
}

}  // namespace quil
