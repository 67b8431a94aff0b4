// The screen of the visual editor: the frame and grids on the lower
// graphics page, the curve on the text plane over them, and the status
// fields.
#pragma once
#include "special/visual_data.h"

namespace quil {

struct vis_view {
  int xb = 312;      // left edge of the graph: 312 narrow, 0 wide
  int dm = 400;      // its width: 400 narrow, 720 wide
  int maxdot = 400;  // dots the curve spreads over
  int yzm = 1;       // vertical zoom
  int digits = 4;    // of step fields: 5 when eight measures pass 9999 ticks
};

// Dots a total of steps spreads over in a graph dm dots wide.
int vis_maxdot(int dm, int total);
// The level of value v (the plot spans levels -128 ... 128).
int vis_level(const vis_kind &k, int v, int yzm);
// Frame, title, value and time grids and rulers, the kind's name and the
// total; sets maxdot. In the wide graph the text screen is cleared first.
void vis_frame(vis_view &w, const vis_kind &k, int total);
// The curve of all entries, the cursor entry and the marked one (sub,
// -1 for none) with vertical lines, the plot area erased first. Pending
// keys are discarded afterwards.
void vis_disp(const vis_view &w, const vis_list &l, int cursor, int sub, const vis_kind &k);
// STEP, SUB, STEP TIME, PARA and Y-ZOOM.
void vis_status(const vis_view &w, const vis_list &l, int cursor, int sub, const vis_kind &k);
// The graph area of the graphics page, the text screen and the labels
// cleared on leaving.
void vis_clear(const vis_view &w);

}  // namespace quil
