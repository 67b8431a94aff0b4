#include "special/rec_filter.h"

#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/event_model.h"
#include "core/event_text.h"
#include "core/message.h"
#include "core/note_text.h"
#include "core/record_filter.h"
#include "core/text_util.h"
#include "special/pick_keys.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

constexpr int FIRST_ROW = 9, NAME_COL = 23, SWITCH_COL = 40, FROM_COL = 48, TO_COL = 65;
constexpr int PAIR_WIDTH = 12;  // a controller's name and number
constexpr int NORMAL = 3, HIGHLIGHT = 11;
constexpr int X0 = 168, X1 = 623, Y0 = 112, Y1 = 376;  // the area, above the home position

const char *const filter_name[FILTER_ROWS] = {
    "PROGRAM CHANGE", "PITCH BEND",   "AFTER TOUCH(CH. )", "AFTER TOUCH(POLY)", "PEDAL(HOLD1)",
    "MODULATION",     "VOLUME",       "EXPRESSION",        "ALL NOTE OFF",      "CONTROL CHANGE",
    "EXCLUSIVE MESSAGE", "KEY# H:    L:", "KEY SHIFT   :",  "VELOCITY    :",
};

int row_of(int k) { return FIRST_ROW + k; }

void put(int attr, int col, int row, const char *text, int width) {
  _iocs_b_putmes(attr, col, row, width, spadd(text, width));
}

const char *pair_text(int n) {
  static char text[24];
  if (n > 127) return "  ----";
  std::snprintf(text, sizeof text, "%s", ctrl_type(n));
  std::snprintf(text + 8, sizeof text - 8, "%s", fstr(n, 4));
  return text;
}

// The values of rows 11-13 stand in their names' rows.
void draw_values() {
  put(NORMAL, 30, row_of(FILTER_KEYS), keystr(filt_high() & 127), 3);
  put(NORMAL, 36, row_of(FILTER_KEYS), keystr(filt_low() & 127), 3);
  put(NORMAL, 36, row_of(FILTER_SHIFT), fstr(filt_shift() - SHIFT_ZERO, 3), 3);
  put(NORMAL, 36, row_of(FILTER_VELOCITY), fstr(filt_velocity(), 3), 3);
}

void draw_row(int k, int col, int cur) {
  bool lit = k == cur;
  put(NORMAL, NAME_COL, row_of(k), filter_name[k], 17);
  put(lit && col == 0 ? HIGHLIGHT : NORMAL, SWITCH_COL, row_of(k), filt_switch(k) ? ": ON" : ":OFF", 4);
  int a = lit && col == 1 ? HIGHLIGHT : NORMAL;
  put(a, FROM_COL, row_of(k), pair_text(filt_pair(k, 0)), PAIR_WIDTH);
  put(NORMAL, FROM_COL + PAIR_WIDTH + 1, row_of(k), "->", 2);
  put(a, TO_COL, row_of(k), pair_text(filt_pair(k, 1)), PAIR_WIDTH);
}

void draw(int col, int cur) {
  for (int k = 0; k < FILTER_ROWS; ++k) draw_row(k, col, cur);
  draw_values();
}

void frame() {
  fill(X0, scyp + Y0, X1, scyp + Y1, 0);
  sdis(NAME_COL - 1, scyp + Y0, " RECORD FILTER", 24, 15, 8);
  sdis(FROM_COL - 1, scyp + Y0, " Control Change Convert", 31, 15, 8);
  box(X0 + 8, scyp + Y0 + 16, (NAME_COL + 22) * 8, scyp + Y1, 14, 0xFFFF);
  box((FROM_COL - 1) * 8 - 4, scyp + Y0 + 16, (TO_COL + PAIR_WIDTH) * 8 + 4, scyp + Y1, 14, 0xFFFF);
}

void clear_area() {
  fill(X0, scyp + Y0 - 1, X1 + 8, scyp + Y1, 0);
  txerase(X0, Y0, X1 + 8 - X0 + 1, Y1 - Y0 + 1);
}

// A key typed as a note name or number at col of row 11, stored in *v when
// it is 0-127; false after ESC.
bool ask_key(int col, u8 *v) {
  char text[8];
  std::snprintf(text, sizeof text, "%s", keystr(*v & 127));
  _iocs_b_locate(col, row_of(FILTER_KEYS));
  sinput(text, IN_START_EMPTY | 4);
  if (es) return false;
  int n = ctc(60, text, 0);
  if (n >= 0 && n <= 127) *v = static_cast<u8>(n);
  return true;
}

// A number at column 36 of row k, stored with offset when lo-hi.
void ask_number(int k, u8 *v, int offset, int lo, int hi) {
  _iocs_b_locate(36, row_of(k));
  int n = vinput(*v - offset, IN_START_EMPTY | 3);
  if (!es && n >= lo && n <= hi) *v = static_cast<u8>(n + offset);
}

// RETURN on a switch: on or off; the values of rows 11-13 when on (a
// value out of its range first takes its default).
void toggle(int k) {
  filt_switch(k) = filt_switch(k) ? 0 : 1;
  if (!filt_switch(k)) return;
  filt_mend(k);
  draw_values();
  if (k == FILTER_KEYS) {
    if (ask_key(30, &filt_high())) ask_key(36, &filt_low());
  } else if (k == FILTER_SHIFT) {
    ask_number(k, &filt_shift(), SHIFT_ZERO, SHIFT_MIN, SHIFT_MAX);
  } else if (k == FILTER_VELOCITY) {
    ask_number(k, &filt_velocity(), 0, 0, 127);
  }
}

// A controller typed as a name or number; stored when it reads as a
// control change of 0-127. False after ESC.
bool ask_controller(int k, int to) {
  char text[12] = "";
  _iocs_b_locate(to ? TO_COL : FROM_COL, row_of(k));
  sinput(text, IN_START_EMPTY | 8);
  if (es) return false;
  int n;
  if (text[0] && spc_code(text, &n) == EV_CONTROL && n >= 0 && n <= 127) filt_pair(k, to) = static_cast<u8>(n);
  return true;
}

}  // namespace

void rec_filter(int flag) {
  int old_home = scyp;
  home2(512);
  cons_md(0);
  if (flag == 0) {
    _iocs_b_clr_al();
    fill(0, 544, 767, 1023, 0);
  }
  frame();
  int col = 0, cur = 0;
  draw(col, cur);
  for (;;) {
    pick_key key = pick_wait();
    pick_kind kind = pick_what(key);
    if (kind == PK_ESC) break;
    if (kind == PK_RIGHT || kind == PK_LEFT) {
      col ^= 1;
    } else if (kind == PK_UP || kind == PK_DOWN) {
      cur = (cur + (kind == PK_UP ? FILTER_ROWS - 1 : 1)) % FILTER_ROWS;
    } else if (kind == PK_RETURN && col == 0) {
      toggle(cur);
    } else if (kind == PK_RETURN) {
      if (ask_controller(cur, 0)) ask_controller(cur, 1);
    } else if (kind == PK_CLR) {
      msg("Init. Ok");
      if (yn_sel() == 1) filt_init();
    } else {
      continue;
    }
    draw(col, cur);
  }
  clear_area();
  home2(old_home);
}

}  // namespace quil
