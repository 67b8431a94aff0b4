// Drawing the visual editor: grids on the lower graphics page, the curve on
// the text plane, the status fields on the text screen.
#include <climits>
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "special/visual_screen.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

// Graphics lines of the lower page (the screen shows it from line 512).
constexpr int PLOT_TOP = 640, PLOT_MID = 768, PLOT_BOTTOM = 896;
// Text plane lines of the curve: level L at CURVE_MID - L.
constexpr int CURVE_TOP = 128, CURVE_MID = 256, CURVE_HEIGHT = 257;
constexpr int LEVEL_MAX = 128;
constexpr int X_LIMIT = 760;  // the curve stops here
constexpr int DOTTED = 0xAAAA, SOLID = 0xFFFF;
constexpr int FRAME = 14, GRID = 4;
constexpr int GLYPH = 8;  // dots of a small glyph
// The cell of the time labels: small glyphs ink its lower half, which
// ends just above the upper ruler (628).
constexpr int LABEL_TOP = 612;

int curve_x(const vis_view &w) { return w.xb + 18; }

// The dot of step s of a total spread over maxdot dots.
int step_x(const vis_view &w, long long s, int total) {
  return curve_x(w) + static_cast<int>(w.maxdot * s / (total > 0 ? total : 1));
}

void value_line(const vis_view &w, int y) {
  line(w.xb + 7, y, w.xb + 11, y, FRAME, SOLID);
  line(763, y, 767, y, FRAME, SOLID);
  line_style(w.xb + 13, y, 761, y, GRID, DOTTED);
}

void value_grid(const vis_view &w, const vis_kind &k) {
  value_line(w, PLOT_TOP);
  if (k.kind == VIS_PITCH) {
    // A semitone grid for a bend range of 12 semitones at zoom 1.
    for (int s = -1408; s <= 1536; s += 128) value_line(w, PLOT_MID + s / 12);
  } else {
    for (int y = PLOT_TOP + 16; y <= PLOT_BOTTOM; y += 16) value_line(w, y);
  }
  for (int y = PLOT_TOP; y <= PLOT_BOTTOM; y += 2) {
    line(w.xb + 7, y, w.xb + 9, y, FRAME, SOLID);
    line(765, y, 767, y, FRAME, SOLID);
  }
  line(w.xb + 7, PLOT_MID, 767, PLOT_MID, FRAME, SOLID);
}

// A time line at step s, labelled with s (four small glyphs ending 4 dots
// right of the line) when label is set and the digits keep one glyph
// clear of the label before (*end: where that one ends); close lines
// would run their labels together.
void time_line(const vis_view &w, long long s, int total, int style, bool label, int *end) {
  int x = step_x(w, s, total);
  line_style(x, PLOT_TOP, x, PLOT_BOTTOM, GRID, style);
  if (!label) return;
  const char *text = fstr(static_cast<int>(s), 4);
  int blanks = 0;
  while (text[blanks] == ' ') ++blanks;
  int left = x - 28, first = left + GLYPH * blanks;
  if (first < *end + GLYPH) return;
  g_print2(left, LABEL_TOP, text, GRID);
  *end = left + 4 * GLYPH;
}

void time_grid(const vis_view &w, int total) {
  int m = vis_measure();
  int every = total > w.dm ? m / 4 : 8;
  if (every < 1) every = 1;
  int end = INT_MIN / 2;
  for (long long s = 0; s <= total; s += every) time_line(w, s, total, DOTTED, total < m, &end);
  end = INT_MIN / 2;
  for (long long s = 0; s <= total; s += m) time_line(w, s, total, SOLID, true, &end);
}

void rulers(const vis_view &w) {
  box(w.xb + 16, 628, 763, 636, FRAME, SOLID);
  line(w.xb + 16, 632, 763, 632, 1, SOLID);
  box(w.xb + 16, 908, 763, 900, FRAME, SOLID);
  line(w.xb + 16, 904, 763, 904, 2, SOLID);
}

// Text at a screen cell, in text colour 3.
void text_at(int col, int row, const char *text) {
  _iocs_b_putmes(3, col, row, static_cast<int>(std::strlen(text)), text);
}

int clip(int level) { return level > LEVEL_MAX ? LEVEL_MAX : level < -LEVEL_MAX ? -LEVEL_MAX : level; }

}  // namespace

int vis_maxdot(int dm, int total) {
  if (total <= 49) return 8 * total;
  if (total <= 99) return 4 * total;
  if (total <= 199) return 2 * total;
  return total < dm ? total : dm;
}

int vis_level(const vis_kind &k, int v, int yzm) {
  if (k.kind == VIS_PITCH) return (v * yzm) >> 6;
  return yzm == 2 ? 2 * v - 127 : v;
}

void vis_frame(vis_view &w, const vis_kind &k, int total) {
  w.maxdot = vis_maxdot(w.dm, total);
  if (w.xb == 0) _iocs_b_clr_al();
  fill(w.xb + 7, 544, 767, 1001, 0);
  box(w.xb + 7, 588, 767, 1001, FRAME, SOLID);
  sdis(w.xb / 8 + 1, 573, " CONTROLLER VISUAL EDIT", 95 - w.xb / 8, 15, FRAME);
  value_grid(w, k);
  time_grid(w, total);
  rulers(w);
  char text[40];
  std::snprintf(text, sizeof text, "%s Edit Mode", vis_label(k));
  text_at(45, 5, text);
  std::snprintf(text, sizeof text, "TOTAL ST=%s", fstr(total, w.digits));
  text_at(80, 29, text);
}

void vis_disp(const vis_view &w, const vis_list &l, int cursor, int sub, const vis_kind &k) {
  txerase(w.xb + 10, CURVE_TOP, 752 - w.xb, CURVE_HEIGHT);
  long long total = 0;
  for (int i = 0; i < l.n; ++i) total += l.steps[i];
  if (total < 1) total = 1;
  int x = curve_x(w);
  int prev = vis_level(k, l.values[VIS_PREV], w.yzm);
  long long sum = 0;
  for (int i = 0; i < l.n && x < X_LIMIT; ++i) {
    long long next = sum + l.steps[i];
    int width = static_cast<int>(w.maxdot * next / total - w.maxdot * sum / total);
    int level = vis_level(k, l.values[i], w.yzm);
    if (i == cursor) txyline(x, CURVE_TOP, CURVE_HEIGHT, 1, SOLID);
    if (width > 1 && level >= -LEVEL_MAX && level <= LEVEL_MAX)
      txxline(x + 1, CURVE_MID - level, width - 1, 0, SOLID);
    // The step from the previous level; nothing of it shows when both
    // levels lie off the same edge of the plot.
    bool off = (prev > LEVEL_MAX && level > LEVEL_MAX) || (prev < -LEVEL_MAX && level < -LEVEL_MAX);
    if (!off) {
      int a = clip(prev), b = clip(level);
      int top = a > b ? a : b, bottom = a > b ? b : a;
      txyline(x, CURVE_MID - top, top - bottom + 1, 0, SOLID);
    }
    if (i == sub) txyline(x, CURVE_TOP, CURVE_HEIGHT, 0, SOLID);
    x += width;
    sum = next;
    prev = level;
  }
  snsclr();
}

void vis_status(const vis_view &w, const vis_list &l, int cursor, int sub, const vis_kind &k) {
  char text[40];
  std::snprintf(text, sizeof text, "STEP=%s", fstr(cursor + 1, 4));
  std::snprintf(text + 9, sizeof text - 9, "/%s", fstr(l.n, 4));
  text_at(42, 26, text);
  if (sub >= 0) std::snprintf(text, sizeof text, "SUB =%s", fstr(sub + 1, 4));
  else std::snprintf(text, sizeof text, "%9s", "");
  text_at(42, 27, text);
  std::snprintf(text, sizeof text, "STEP TIME=%s", fstr(l.steps[cursor], w.digits));
  text_at(60, 26, text);
  std::snprintf(text, sizeof text, "PARA=%s", fstr(l.values[cursor], k.kind == VIS_PITCH ? 5 : 3));
  text_at(77, 26, text);
  std::snprintf(text, sizeof text, "Y-ZOOM=%s", fstr(w.yzm, 2));
  text_at(66, 29, text);
}

void vis_clear(const vis_view &w) {
  _iocs_b_clr_al();
  fnc_dis(0);
  fill(w.xb + 7, 544, 767, 1001, 0);
  snsclr();
}

}  // namespace quil
