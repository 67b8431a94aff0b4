// The rhythm pattern editor's entry, key loop and the keys of the grid: cell
// levels, step times, steps in and out, the cursor, help.
#include "special/rhythm_editor.h"

#include <cstring>

#include "console/iocs.h"
#include "console/key_tables.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "song/track_rows.h"
#include "special/rhythm_assign.h"
#include "special/rhythm_keys.h"
#include "special/rhythm_pattern.h"
#include "special/rhythm_screen.h"
#include "ui/toolkit_help.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"

namespace quil {

rhy_editor red;

namespace {

const char SAME_MEASURE_TEXT[] = "This measure is SAME MEAS. Cannot edit.";

// Keys that change the pattern act only on a measure that can be written
// back; otherwise its message is shown again.
bool pattern_ok() {
  if (rhy_same) msg(SAME_MEASURE_TEXT);
  else if (rhy_cannot) msg(rhy_why);
  return !rhy_same && !rhy_cannot;
}

// The value keys besides leave special steps and instruments without a key
// a note can carry alone.
bool value_ok() {
  if (!pattern_ok() || rpar[red.step].kind == STEP_SPECIAL) return false;
  return red.row == RHY_TIME_ROW || rhy_key(red.first + red.row) >= 0;
}

int inst() { return red.first + red.row; }

void changed(int from, int count) {
  red.dirty = true;
  rtrk_dis(red.first, from, count);
}

void step_time(int v) {
  rhy_drum(red.step);
  rpar[red.step].st = static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v);
  changed(red.step, 1);
}

void level(int k) {
  rhy_set(red.step, inst(), rhy_vel[k] & 0x7F);
  changed(red.step, 1);
}

int current_level() { return rpar[red.step].kind == STEP_DRUM ? vlcl[rpat[red.step][inst()] & 0x7F] : 0; }

void left(int) { red.step = red.step == 0 ? rhy_last_shown() : red.step - 1; }
void right(int) { red.step = rhy_empty(red.step) ? 0 : (red.step + 1) % RHY_SHOWN; }
void up(int) { red.row = (red.row + RHY_TIME_ROW) % (RHY_TIME_ROW + 1); }
void down(int) { red.row = (red.row + 1) % (RHY_TIME_ROW + 1); }

// RETURN: the cell's velocity or the step time typed over it. CTRL + M
// comes as RETURN's character with CTRL held: it plays.
void ret(int) {
  if (red.shift & SFT_CTRL) {
    rhy_play_key('M', 0);
    return;
  }
  if (!value_ok()) return;
  _iocs_b_locate(rhy_field_col(red.step, red.row), rhy_field_row(red.step, red.row));
  if (red.row == RHY_TIME_ROW) {
    int v = vinput(rpar[red.step].st, 0x803);
    rtrk_dis(red.first, red.step, 1);
    if (es) return;
    step_time(v);
  } else {
    int v = vinput(rpar[red.step].kind == STEP_DRUM ? rpat[red.step][inst()] : 0, 0x803);
    rtrk_dis(red.first, red.step, 1);
    if (es) return;
    if (v >= 0 && v <= 127) {
      rhy_set(red.step, inst(), v);
      changed(red.step, 1);
    }
  }
  right(0);
}

void digit(int c) {
  if (!value_ok()) return;
  int d = c - '0';
  if (red.row < RHY_TIME_ROW) {
    level(d);
    dfvel = d;
    rhy_selectors();
    return;
  }
  // A step time typed from that digit on; the cursor moves on once it is
  // stored.
  char buf[8] = {static_cast<char>(c), 0};
  _iocs_b_locate(rhy_field_col(red.step, red.row), rhy_field_row(red.step, red.row));
  sinput(buf, 0x403 | IN_NUMERIC);
  rtrk_dis(red.first, red.step, 1);
  if (es || !buf[0]) return;
  step_time(str_val(buf));
  right(0);
}

void more(int c) {
  if (!value_ok()) return;
  if (red.row == RHY_TIME_ROW) step_time(rpar[red.step].st + (c == '>' ? 10 : 1));
  else level((current_level() + 1) % RHY_LEVELS);
}

void less(int c) {
  if (!value_ok()) return;
  if (red.row == RHY_TIME_ROW) step_time(rpar[red.step].st - (c == '<' ? 10 : 1));
  else level((current_level() + RHY_LEVELS - 1) % RHY_LEVELS);
}

// F10, DEL and UNDO: a step in, out, or back from the one-step clipboard.
void open_step(int) {
  if (!pattern_ok()) return;
  if (!rhy_open(red.step)) msg("Step 64 is not empty.");
  else changed(red.step, RHY_SHOWN - red.step);
}

void cut_step(int) {
  if (!pattern_ok()) return;
  rhy_cut(red.step);
  changed(red.step, RHY_SHOWN - red.step);
}

void put_step(int) {
  if (!pattern_ok() || !rhy_clip_full()) return;
  if (!rhy_put(red.step)) msg("Step 64 is not empty.");
  else changed(red.step, RHY_SHOWN - red.step);
}

void home(int) {
  if (red.shift & SFT_SHIFT) {
    if (!rhy_store()) return;
    rsttrc(&red.meas, &red.step, 1, red.first);
    return;
  }
  red.step = red.row = 0;
}

void help_key(int) {
  if (help() == 0) rhy_redraw();
}

// "?": the rhythm assignment screen, which may give the instruments other
// keys and rewrite the rhythm tracks; the measure is read again after it.
void assign(int) {
  if (!rhy_store()) return;
  rhy_as();
  rhy_redraw();
  rhy_open_measure(red.meas);
}

struct key_use {
  int key;  // key number, 0: any
  int ch;   // character, 0: none
  void (*run)(int c);
};

// Looked up by key number first, then by character, so that a key whose
// character another key's control character shares keeps its own meaning.
const key_use s_keys[] = {
    {0, CH_RETURN, ret},     {XK_LEFT, CH_LEFT, left},  {XK_RIGHT, CH_RIGHT, right}, {XK_UP, CH_UP, up},
    {XK_DOWN, CH_DOWN, down}, {XK_HOME, 0, home},        {XK_F10, 0, open_step},      {XK_DEL, 25, cut_step},
    {XK_UNDO, 12, put_step}, {XK_CLR, 0, put_step},     {XK_HELP, 0, help_key},      {0, '+', more},
    {0, '.', more},          {0, '>', more},            {0, ' ', more},              {0, ',', less},
    {0, '-', less},          {0, '<', less},            {0, '?', assign},
};

void dispatch(int c, int k) {
  if (c >= '0' && c <= '9') return digit(c);
  for (const key_use &u : s_keys)
    if (u.key && u.key == k) return u.run(c);
  if (rhy_measure_key(c, k) || rhy_play_key(c, k)) return;
  for (const key_use &u : s_keys)
    if (u.ch && u.ch == c) return u.run(c);
}

// The function-key labels of the editor's commands.
void labels() {
  static const char *const names[10] = {"  TOP   ", "  LAST  ", "        ", "        ", "        ",
                                        "        ", "  CUT   ", "  COPY  ", " PASTE  ", "INS.STEP"};
  fnc_dis(-1);
  label_bar(false, names);
}

void run() {
  int shift = _iocs_b_sftsns() & 15;
  bool esc_failed = false;
  for (;;) {
    rhy_info(red.first, red.step, red.row);
    rhy_cross(red.step, red.row, true);
    int code = key_code_wait(&shift);
    rhy_cross(red.step, red.row, false);
    int c = code & 0xFF, k = (code >> 8) & 0x7F;
    red.shift = shift;
    if (k == XK_ESC || (k == 0 && c == CH_ESC)) {
      // A pattern the track has no room for keeps the editor on its
      // measure; ESC once more leaves it unwritten.
      if (rhy_store() || esc_failed) return;
      esc_failed = true;
      continue;
    }
    esc_failed = false;
    dispatch(c, k);
    if (red.leave) return;
    shift = _iocs_b_sftsns() & 15;
  }
}

}  // namespace

bool rhy_store() {
  if (!red.dirty && !red.created) return true;
  int r = rhy_write(red.meas);
  if (r < 0) return false;
  red.dirty = red.created = false;
  if (r == 0) {
    // The step positions follow the track as written.
    rhy_fill(red.meas);
    rtrk_dis(red.first, 0, RHY_SHOWN);
    rhy_head();
  }
  return true;
}

void rhy_open_measure(int m) {
  msg_clr();
  red.meas = m;
  red.dirty = red.created = false;
  rhy_fill(m);
  rhy_meas_show(m);
  rtrk_dis(red.first, 0, RHY_SHOWN);
  rhy_head();
  snsclr();
}

void rhy_redraw() {
  _iocs_b_clr_al();
  fill(0, 544, 767, 1023, 0);
  rhy_frame();
  labels();
  rhed_dis(red.first);
  rhy_meas_show(red.meas);
  rtrk_dis(red.first, 0, RHY_SHOWN);
}

int rhy_meas_pos(int m) {
  int p = meas_add(m);
  return p < 0 ? trk_bytes(track) - EVENT : p;
}

int rhy_new_meas() {
  int fe = trk_bytes(track) - EVENT;
  const u8 *ev = trk[track];
  return meas_no(fe) + (fe > 0 && ev[fe - EVENT] <= EV_LAST_INNER ? 1 : 0);
}

void rhy_step() {
  for (;;) {
    msg("STEP ST=");
    int v = vinput(dfstep, 0x803);
    if ((v >= 6 && v <= 96) || v == 192) {
      dfstep = v;
      break;
    }
  }
  msg_clr();
}

int rtrk_ed(int flag, int options, int meas) {
  int keep_scr = edit_scr;
  barstep = rhy_barstep();
  if (options & 1) rhy_step();
  rhy_levels();
  red = {};
  red.first = (trrhy[track] & 0x10) ? 16 : 0;
  int last = rhy_last();
  if (meas < 1) meas = 1;
  if (meas > last) meas = last;
  bool fresh = false;
  if (flag && trk_bytes(track) > EVENT && trk_check(EVENT) == 0) {
    meas = rhy_new_meas();
    fresh = true;
  }
  edit_scr = 2;
  cons_md(0);
  home2(512);
  red.meas = meas;
  rhy_redraw();
  rhy_open_measure(meas);
  red.created = fresh;
  run();
  int pos = rhy_meas_pos(red.meas);
  trrhy[track] = static_cast<u8>((trrhy[track] & 0xE0) | red.first);
  trk_lin(track, -1, 0);
  edit_scr = keep_scr;
  _iocs_b_clr_al();
  fill(0, 544, 767, 1023, 0);
  fnc_dis(-1);
  return pos;
}

}  // namespace quil
