// The controller graph of the graphics view: pitch bend, modulation, data
// entry, volume, pan and expression as level lines, and every sounding note
// as a bar at its velocity over its gate time, on the time scale of the
// score.
#include "console/iocs.h"
#include "core/config_tables.h"
#include "special/graphics_view.h"
#include "special/graphics_view_parts.h"

namespace quil {

namespace {

constexpr int BOTTOM = 1000;
constexpr int X_LAST = 766;
constexpr int FRAME_COLOR = 14;
constexpr int NOTE_COLOR = 15;
constexpr int CURSOR_COLOR = 8;
constexpr int SOLID = 0xFFFF, DOTTED = 0xAAAA;
constexpr int CHORD_PENDING = 256;

// The levels drawn: pitch bend, then controllers, with their defaults,
// colours and styles (modulation and pan share a colour, pan dotted).
struct level_kind {
  int ctrl;  // -1 pitch bend
  int start;
  int color;
  int style;
};
constexpr level_kind kinds[6] = {
    {6, 0, 11, DOTTED},  {10, 64, 10, DOTTED}, {1, 0, 10, SOLID},
    {11, 127, 9, SOLID}, {7, 100, 12, SOLID},  {-1, 64, 13, SOLID},
};
constexpr int KINDS = 6;

int clamp(int v) { return v < 0 ? 0 : v > 127 ? 127 : v; }

// The level kind the event e sets and its new value, or -1.
int level_of(const u8 *e, int *value) {
  if (e[0] == EV_PITCH) {
    *value = clamp((e[2] + 128 * e[3]) / 128);
    for (int k = 0; k < KINDS; ++k)
      if (kinds[k].ctrl < 0) return k;
  }
  if (e[0] == EV_CONTROL) {
    *value = clamp(e[3]);
    for (int k = 0; k < KINDS; ++k)
      if (kinds[k].ctrl == e[2]) return k;
  }
  return -1;
}

struct graph {
  int k;       // dots per level step: 2 alone, 1 below the score
  int top;     // first line of the graph
  int level[KINDS];
  int drawn[KINDS];
  int note_end = -1, note_y = 0;  // where the last bar ended when it ran on

  int y(int v) const { return BOTTOM - k * v; }
  void hline(int x0, int x1, int yy, int color, int style) const {
    if (x1 > X_LAST) x1 = X_LAST;
    if (x1 >= x0) line_style(x0, yy, x1, yy, color, style);
  }
  void vline(int x, int y0, int y1, int color, int style) const {
    if (x <= X_LAST) line_style(x, y0, x, y1, color, style);
  }

  // Every level from the last drawn value to its value now at x, held over
  // the width.
  void levels(int x, int w) {
    for (int c = 0; c < KINDS; ++c) {
      vline(x, y(drawn[c]), y(level[c]), kinds[c].color, kinds[c].style);
      if (w > 1) hline(x, x + w - 1, y(level[c]), kinds[c].color, kinds[c].style);
      drawn[c] = level[c];
    }
  }

  // A sounding note at x: its bar over the gate (in the note's step of
  // real width step, drawn width shown), joined to the bar before when
  // that one ran on to x, dropping to the bottom when the gate ends first.
  void note(const u8 *e, int x, int step, int shown) {
    int gate = view_dots(e[2]);
    int yy = y(clamp(e[3]));
    int len = gate;
    bool runs_on = false;
    if (step > 0) {
      len = (gate < step ? gate : step) * shown / step;
      runs_on = gate > step;
    }
    if (len < 1) len = 1;
    if (note_end == x) vline(x, note_y, yy, NOTE_COLOR, SOLID);
    hline(x, x + len - 1, yy, NOTE_COLOR, SOLID);
    if (runs_on) {
      note_end = x + len;
      note_y = yy;
    } else {
      vline(x + len - 1, yy, BOTTOM, NOTE_COLOR, SOLID);
      note_end = -1;
    }
  }
};

void frame(const graph &g, int flags) {
  if (flags & GRA_NO_FRAME) {
    fill(VIEW_X0, g.top, X_LAST, BOTTOM, 0);
  } else {
    int title = g.top - 16;
    fill(320, g.top, X_LAST, BOTTOM, 0);
    box(327, title, 767, BOTTOM + 1, FRAME_COLOR, 0xFFFF);
    fill(327, title, 767, title + 15, FRAME_COLOR);
    g_print(328, title, " CONTROLLER GRAPHIC DISPLAY", 15);
  }
  line(VIEW_X0, BOTTOM - 64 * g.k, X_LAST, BOTTOM - 64 * g.k, FRAME_COLOR, 0xFFFF);
}

// The walk over the events shown: every event gets its x and drawn width,
// the events of a step sharing the step's width as the score draws it.
struct walk {
  graph &g;
  int pos;
  int cursor_x = -1;
  int pending[CHORD_PENDING];  // events without a step time since the last step
  int n = 0;
  bool sounding = false;       // a sounding note since the last step

  walk(graph &graph_, int cursor) : g(graph_), pos(cursor) {}

  // One event at x with drawn width w; a note sounds in a step of real
  // width step drawn shown wide.
  void event(int i, int x, int w, int step, int shown) {
    const u8 *e = trk[track] + i;
    if (w) graph_table.add(i, x);
    if (cursor_x < 0 && i >= pos) cursor_x = x;
    int v;
    int c = level_of(e, &v);
    if (c >= 0) g.level[c] = v;
    if (w) g.levels(x, w);
    if (e[0] < 0x80 && e[2] != 0 && e[3] != 0) g.note(e, x, step, shown);
  }
  // The events waiting for a step, at x.
  void flush(int x, int step, int shown) {
    for (int k = 0; k < n; ++k) event(pending[k], x, 0, step, shown);
    n = 0;
    sounding = false;
  }
};

}  // namespace
void gra_special(int pos, int flags) {
  graph g;
  g.k = grpmode == 3 ? 1 : 2;
  g.top = BOTTOM - 128 * g.k;
  frame(g, flags);
  graph_table.reset();
  int i = gra_add(pos, flags);

  // The levels in force where the picture starts.
  bool found[KINDS] = {};
  int missing = KINDS;
  for (int c = 0; c < KINDS; ++c) g.level[c] = kinds[c].start;
  view_walk_back(i, [&](const u8 *e) {
    int v;
    int c = level_of(e, &v);
    if (c >= 0 && !found[c]) {
      found[c] = true;
      g.level[c] = v;
      --missing;
    }
    return missing == 0;
  });
  for (int c = 0; c < KINDS; ++c) g.drawn[c] = g.level[c];

  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  walk wk(g, pos);
  int start = i, x = VIEW_X0;
  while (x <= X_LAST && i < len && ev[i] != EV_END) {
    const u8 *e = ev + i;
    if (e[0] == EV_CONTINUE) {
      i += EVENT;
      continue;
    }
    int u = view_st(e);
    if (e[0] < EV_MUSIC_KEY && u == 0) {
      // A chord note or a control without a step: placed with its step.
      if (e[0] < 0x80 && e[2] != 0 && e[3] != 0) wk.sounding = true;
      if (wk.n < CHORD_PENDING) wk.pending[wk.n++] = i;
      else wk.event(i, x, 0, 0, 0);
      i += EVENT;
      continue;
    }
    if (e[0] < EV_MUSIC_KEY) {
      // A step closes here: it and the events it takes in share its width
      // in proportion to their step times.
      if (e[0] < 0x80 && e[2] != 0 && e[3] != 0) wk.sounding = true;
      int next;
      int d = view_step(i, !wk.sounding, &next);
      int w = x == VIEW_X0 ? first_col(d) : d;
      wk.flush(x, u, u * w / d);
      int sum = 0;
      for (int j = i; j < next; j += EVENT) {
        int uj = view_st(ev + j);
        int xa = x + sum * w / d;
        sum += uj;
        int xb = x + sum * w / d;
        if (ev[j] != EV_COMMENT && ev[j] != EV_CONTINUE) wk.event(j, xa, xb - xa, uj, xb - xa);
      }
      x += w;
      i = next;
      continue;
    }
    wk.flush(x, 0, 0);
    int w = view_mark_width(e, i == start);
    wk.event(i, x, w, 0, 0);
    if (is_boundary(e[0])) g.vline(x + 3, g.y(127), BOTTOM - 1, FRAME_COLOR, SOLID);
    x += w;
    i += EVENT;
  }
  wk.flush(x, 0, 0);
  graph_table.add(i, x);
  // The vertical lines start at the highest level: the title's text is
  // recorded on the graph's first line.
  if (wk.cursor_x >= 0 && wk.cursor_x <= X_LAST) line(wk.cursor_x, g.y(127), wk.cursor_x, BOTTOM - 1, CURSOR_COLOR, 0xFFFF);
}

}  // namespace quil
