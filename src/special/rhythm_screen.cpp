#include "special/rhythm_screen.h"

#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/event_model.h"
#include "core/event_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "special/rhythm_pattern.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int CELL_COL = 21;   // column of step 0's cells
constexpr int TIME_ROW = 25;   // even steps' times; odd ones on the row below
constexpr int INFO_COL = 8;    // the cursor cell's velocity and gate, rows 26 and 27
constexpr int LEVEL_COL = 50;  // the first level selector
constexpr int LEVEL_Y = 592;   // dot row of the measure line and the selectors

int cell_col(int s) { return CELL_COL + 2 * s; }

void put(int colour, int col, int row, const char *text) {
  _iocs_b_putmes(colour, col, row, static_cast<int>(std::strlen(text)), text);
}

// The cell text of step s on instrument i, and its colour.
const char *cell(int s, int i, int *colour) {
  const rhy_rec &r = rpar[s];
  *colour = 3;
  if (r.kind == STEP_EMPTY) return "  ";
  if (r.kind == STEP_SPECIAL) {
    *colour = 1;
    u8 c = r.used ? rpat[s][0] : 0;
    return c == EV_REPEAT_START ? "[ " : c == EV_REPEAT_END ? "] " : "/ ";
  }
  if (!r.st) *colour = 2;
  return rym[vlcl[rpat[s][i] & 0x7F]];
}

// The step time of step s under its column: blank for 0 and for a special
// step that starts with a structure event.
void step_time(int s) {
  const rhy_rec &r = rpar[s];
  bool structural = r.kind == STEP_SPECIAL && r.used && rpat[s][0] >= 0xF0;
  bool shown = r.kind != STEP_EMPTY && r.st && !structural;
  put(3, cell_col(s) - 2, TIME_ROW + (s & 1), shown ? fstr(r.st, 3) : "   ");
}

void step_column(int first, int s) {
  for (int row = 0; row < RHY_ROWS; ++row) {
    int colour;
    const char *t = cell(s, first + row, &colour);
    put(colour, cell_col(s), RHY_GRID_TOP + row, t);
  }
  step_time(s);
}

}  // namespace

void rhy_frame() {
  box(164, 552, 767, 574, 14, 0xFFFF);
  box(8, 589, 300, 610, 14, 0xFFFF);
  box(360, 589, 644, 610, 14, 0xFFFF);
  box(0, 612, 767, 903, 14, 0xFFFF);
  box(0, 908, 767, 962, 14, 0xFFFF);
  sdis(21, 556, "MEMO:", 5, 15, -1);
  sdis(64, 556, "TR.:", 4, 15, -1);
  sdis(72, 556, "CH.:", 4, 15, -1);
  sdis(80, 556, "USED:", 5, 15, -1);
  sdis(46, LEVEL_Y, "VEL", 3, 15, -1);
  sdis(0, 615, "    RHYTHM NAME   :STEP    4       8      12      16      20      24      28      32", 95, 15, 14);
  sdis(2, 928, "VEL :", 5, 15, -1);
  sdis(2, 944, " GT :", 5, 15, -1);
  rhy_head();
  rhy_selectors();
}

void rhy_head() {
  char memo_text[37];
  std::memcpy(memo_text, trkmemo[track], 36);
  memo_text[36] = 0;
  sdis(26, 556, spadd(memo_text, 36), 36, 15, 0);
  sdis(68, 556, fstr(track + 1, 2), 2, 15, 0);
  sdis(76, 556, chstr(mch[track]), 3, 15, 0);
  sdis(85, 556, fstr(trk_bytes(track) / EVENT - 1, 5), 5, 15, 0);
}

void rhy_selectors() {
  for (int k = 0; k < RHY_LEVELS; ++k) sdis(LEVEL_COL + 3 * k, LEVEL_Y, rym_s[k], 3, 15, k == dfvel ? 8 : 0);
}

void rhy_meas_show(int m) {
  char line[48];
  std::snprintf(line, sizeof line, "MEAS=%s", fstr(m, 4));
  put(3, 2, 5, line);
  if (rhy_same) std::snprintf(line, sizeof line, "=== SAME MEAS%s ===", fstr(rhy_same, 4));
  else std::snprintf(line, sizeof line, "%22s", "");
  put(3, 14, 5, line);
}

void rhed_dis(int first) {
  for (int row = 0; row < RHY_ROWS; ++row) {
    char line[24];
    std::snprintf(line, sizeof line, "%s ", fstr(first + row + 1, 2));
    std::strcat(line, spadd(rhyna[first + row], 14));
    put(3, 1, RHY_GRID_TOP + row, line);
  }
}

void rtrk_dis(int first, int from, int count) {
  bool mark = count < 0;
  int n = mark ? -count : count;
  if (count == RHY_SHOWN) from = 0;
  for (int s = from; s < from + n && s < RHY_SHOWN; ++s) {
    step_column(first, s);
    if (mark) rhy_mark(s);
  }
  rhy_total_show();
}

void rhy_mark(int s) { tcury(cell_col(s), RHY_GRID_TOP, RHY_ROWS, 0); }

void rhy_info(int first, int s, int r) {
  int vel = 0, gate = 0;
  if (r < RHY_ROWS && rpar[s].kind == STEP_DRUM) {
    vel = rpat[s][first + r];
    gate = vel ? rpat[s][32 + first + r] : 0;
  }
  put(3, INFO_COL, 26, fstr(vel, 3));
  put(3, INFO_COL, 27, fstr(gate, 3));
}

void rhy_total_show() {
  long long t = rhy_total();
  char line[16];
  std::snprintf(line, sizeof line, "TOTAL:%s", fstr(t > 99999 ? 99999 : static_cast<int>(t), 5));
  put(3, 69, 29, line);
}

void rhy_cross(int s, int r, bool on) {
  int style = on ? 0xFFFF : 0;
  int y = r < RHY_ROWS ? 143 + 16 * r : (s & 1) ? 431 : 415;
  txxline(160, y, 520, 0, style);
  txyline(176 + 16 * s, 128, 304, 0, style);
  if (on) return;
  // Taking the lines away clears the dots under them: the step times they
  // cross are drawn again.
  for (int t = 0; t < RHY_SHOWN; ++t) step_time(t);
}

int rhy_field_col(int s, int r) { return r < RHY_ROWS ? cell_col(s) : cell_col(s) - 2; }
int rhy_field_row(int s, int r) { return r < RHY_ROWS ? RHY_GRID_TOP + r : TIME_ROW + (s & 1); }

}  // namespace quil
