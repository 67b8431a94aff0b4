// The graphics view's modes, its first shown position and the play marks.
#include "special/graphics_view.h"

#include "console/iocs.h"
#include "core/config_tables.h"
#include "special/exclusive.h"
#include "special/graphics_view_parts.h"

namespace quil {

view_table score_table;
view_table graph_table;

namespace {

int s_table[MEASURE_TABLE];

// A play mark on the text plane: column x from line y, len lines; x < 0
// when none is shown.
struct mark {
  int x = -1, y = 0, len = 0;
  void erase() {
    if (x >= 0) txyline(x, y, len, 1, 0);
    x = -1;
  }
  void draw(int at, int top, int lines) {
    x = at;
    y = top;
    len = lines;
    txyline(x, y, len, 1, 0xFFFF);
  }
};
mark s_score_mark, s_graph_mark;

}  // namespace

int view_measures(const int **table) {
  int k = add_set(track, s_table, MEASURE_TABLE);
  *table = s_table;
  return k < MEASURE_TABLE ? k : MEASURE_TABLE;
}

bool view_referenced(int p, const int *table, int measures, int *first, int *stop) {
  int s = same_target(track, p, table, measures);
  if (s < 0) return false;
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  int q = s;
  while (q < len && !is_boundary(ev[q])) q += EVENT;
  *first = s;
  *stop = q;
  return true;
}

int view_step(int i, bool rest, int *next) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  int d = view_st(ev + i);
  int j = i + EVENT;
  for (; j < len; j += EVENT) {
    const u8 *e = ev + j;
    if (e[0] == EV_COMMENT || e[0] == EV_CONTINUE) continue;
    bool control = e[0] >= 0x80 && e[0] <= EV_LAST_TIMED;
    bool silent = e[0] < 0x80 && (e[2] == 0 || e[3] == 0);
    if (!control && !(rest && silent)) break;
    d += view_st(e);
  }
  *next = j;
  return d;
}

int gra_next_mode(int mode) { return mode >= 4 ? 0 : mode + 1; }

void gra(int pos, int flags) {
  if (grpmode == 4) {
    exc_view(pos);
    return;
  }
  // Beside the right editor half there is no room for the pictures.
  if (grpmode < 1 || grpmode > 3 || edit_scr != 0) return;
  if (grpmode & 1) gra_gakufu(pos, flags);
  if (grpmode & 2) gra_special(pos, flags);
}

int gra_add(int pos, int) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos > len) pos = len;
  // Ticks until 160 dots are reached, counted exactly whatever the time
  // base.
  long sum = 0, need = 160L * (tbase > 0 ? tbase : 48);
  for (int p = pos - EVENT; p >= 0; p -= EVENT) {
    if (ev[p] <= EV_LAST_TIMED) sum += ev[p + 1] * 48L;
    if (sum < need) continue;
    // The window starts with the first event of that step.
    while (p > 0 && ev[p - EVENT] <= EV_LAST_TIMED && ev[p - EVENT + 1] == 0) p -= EVENT;
    return p;
  }
  return 0;
}

void gra_c(int pos) {
  s_score_mark.erase();
  s_graph_mark.erase();
  if (grpmode < 1 || grpmode > 3 || edit_scr != 0) return;
  if (grpmode & 1) {
    int k = score_table.find(pos);
    if (k >= 0) s_score_mark.draw((score_table.x[k] + score_table.x[k + 1]) / 2, 80, 258);
  }
  if (grpmode & 2) {
    int k = graph_table.find(pos);
    int lines = grpmode == 3 ? 127 : 255;
    if (k >= 0) s_graph_mark.draw(graph_table.x[k], grpmode == 3 ? 360 : 232, lines);
  }
}

void gra_c_off() {
  s_score_mark.erase();
  s_graph_mark.erase();
}

}  // namespace quil
