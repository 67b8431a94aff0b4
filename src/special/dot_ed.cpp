// The GS bar display editor: the 16 x 16 dots of a display message, set and
// cleared with the cursor keys.
#include <cstring>

#include "console/iocs.h"
#include "core/message.h"
#include "special/exc_draw.h"
#include "special/exc_keys.h"
#include "special/exclusive.h"
#include "special/gs_bar.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

// The dots take text rows 6 to 21, so the help starts at row 23 with one row left blank.
constexpr int HELP_ROW = EXC_FIRST_ROW + GS_DOTS + 1;

void draw(int col, const gs_pattern pat) {
  exc_frame(col, " GS BAR DISPLAY EDIT");
  char labels[EXC_COLS + 1];
  std::memset(labels, ' ', sizeof labels);
  for (int i = 0; i < GS_DOTS; ++i) labels[gs_dot_col(0, i)] = hex_s(i, 1)[0];
  labels[EXC_COLS] = 0;
  sdis(col, EXC_LABEL_Y, labels, EXC_COLS, 15, 14);
  gs_dots(col, pat);
  _iocs_b_putmes(3, col, HELP_ROW, EXC_COLS, "SPACE:DOT  SHIFT/CTRL+CURSOR:SET/CLEAR  CLR:CLEAR ALL");
  _iocs_b_putmes(3, col, HELP_ROW + 1, EXC_COLS, "F1:MIRROR L-R  F2:MIRROR U-D  F3:TURN  ESC:END");
}

void cursor(int col, int r, int i) { tcur(gs_dot_col(col, i), EXC_FIRST_ROW + r, 2, 0); }

// Adding GS_DOTS before the remainder keeps it from going negative: 0 with d -1 gives 15, and 15
// with d 1 gives 0.
void step(int *v, int d) { *v = (*v + d + GS_DOTS) % GS_DOTS; }

}  // namespace

int dot_ed(int col, exc_buf &x) {
  // A buffer holding just its end mark skips the test, so a new picture can be started from empty
  // data.
  if (x.n > 1 && !gs_display(x.d, x.n, true)) {
    msg("Not a GS BAR DISPLAY DATA.");
    return x.n;
  }
  gs_pattern pat;
  dattopat(x.d, x.n, pat);
  draw(col, pat);
  int r = 0, i = 0;
  int shift = _iocs_b_sftsns() & 15;
  for (;;) {
    cursor(col, r, i);
    int c, k;
    bool go = exc_key(&shift, &c, &k);
    cursor(col, r, i);
    if (!go) break;
    int dir = exc_cursor_dir(c, k);
    bool redraw = false;
    if (dir >= 0) {
      if (dir == DIR_LEFT) step(&i, -1);
      else if (dir == DIR_RIGHT) step(&i, 1);
      else if (dir == DIR_UP) step(&r, -1);
      else step(&r, 1);
      // SHIFT or CTRL with a cursor key (not c-S, c-D, c-E, c-X, which
      // are typed with CTRL) draws or erases on the way.
      bool arrow = k == XK_LEFT || k == XK_RIGHT || k == XK_UP || k == XK_DOWN;
      // The move has already happened, so the dot entered is changed, not the one left; SHIFT wins
      // when CTRL is held too.
      if (arrow && (shift & SFT_SHIFT)) pat[r][i] = 1;
      else if (arrow && (shift & SFT_CTRL)) pat[r][i] = 0;
      redraw = arrow && (shift & (SFT_SHIFT | SFT_CTRL));
    } else if (c == ' ' || c == 13) {
      pat[r][i] ^= 1;
      redraw = true;
    } else if (k >= XK_F1 && k < XK_F1 + 3) {
      dot_ctrl(pat, k - XK_F1);
      redraw = true;
    } else if (k == XK_CLR) {
      std::memset(pat, 0, sizeof(gs_pattern));
      redraw = true;
    }
    if (redraw) gs_dots(col, pat);
  }
  // Packing goes into a copy because a refused gs_put must leave x as it was. This runs however
  // the loop was left, so there is no cancel; bar_display compares the bytes afterwards to see
  // whether anything changed.
  exc_buf y = x;
  if (!gs_put(y, pat)) {
    msg("Too many data.");
    return x.n;
  }
  x = y;
  return x.n;
}

}  // namespace quil
