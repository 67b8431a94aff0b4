// The rhythm editor's measure keys (moves, a new measure, cut, copy and
// paste through the measure clipboard) and its play keys.
#include <cstring>

#include "console/key_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/module_control.h"
#include "play/play_position.h"
#include "special/rhythm_editor.h"
#include "special/rhythm_keys.h"
#include "special/rhythm_pattern.h"
#include "special/rhythm_screen.h"
#include "transform/track_insert.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int CH_CTRL_C = 3, CH_CTRL_R = 18;

void go(int m) {
  if (!rhy_store()) return;
  rhy_open_measure(m);
}

// Shown instruments 1-16 or 17-32.
void other_half() {
  red.first = red.first ? 0 : 16;
  rhed_dis(red.first);
  rtrk_dis(red.first, 0, RHY_SHOWN);
}

void jump() {
  msg("JUMP MEAS=");
  int n = vinput(0, 4);
  msg_clr();
  if (!es && n >= 1 && n <= rhy_last()) go(n);
}

// TOROKU: a new empty measure after the last one, opened to be written
// back even unchanged.
void new_measure() {
  if (!rhy_store() || trk_check(EVENT) != 0) return;
  if (red.shift & SFT_SHIFT) rhy_step();
  rhy_open_measure(rhy_new_meas());
  red.created = true;
}

// The measure at p (span len) into the measure clipboard: a same-measure
// measure as the events of the measure it stands for, and always closed by
// a measure end.
void to_clipboard(int p, int len) {
  static int table[MEASURE_TABLE];
  const u8 *ev = trk[track];
  if (ev[p] == EV_SAME_MEASURE) {
    int k = add_set(track, table, MEASURE_TABLE);
    int t = same_target(track, p, table, k < MEASURE_TABLE ? k : MEASURE_TABLE);
    p = t;
    len = t < 0 ? 0 : rhy_span(t);
  }
  int n = 0;
  if (len > 0) {
    std::memcpy(rcpbuf, ev + p, static_cast<std::size_t>(len));
    n = len;
  }
  if (n == 0 || !is_boundary(rcpbuf[n - EVENT])) {
    const u8 fd[4] = {EV_MEASURE_END, 0, 0, 0};
    std::memcpy(rcpbuf + n, fd, EVENT);
    n += EVENT;
  }
  // The clipboard shares its buffer with the track editor's undo copy,
  // which is gone now.
  rcplen = n;
  rcpf = 1;
}

void copy_measure() {
  if (!rhy_store()) return;
  int p = meas_add(red.meas);
  int len = p < 0 ? 0 : rhy_span(p);
  if (len > 0) to_clipboard(p, len);
}

void cut_measure() {
  if (trk_bytes(track) <= EVENT || !rhy_store()) return;
  int p = meas_add(red.meas);
  int len = p < 0 ? 0 : rhy_span(p);
  if (len <= 0) return;
  to_clipboard(p, len);
  if (trk_remove(p, len) != 0) return;
  trk_cluc();
  if (red.meas == 1) {
    red.leave = true;
    return;
  }
  int last = rhy_last();
  rhy_open_measure(red.meas <= last ? red.meas : last);
}

// F9: the clipboard's measure in front of this one, which it becomes.
void paste_measure() {
  if (rcpf <= 0 || rcplen <= 0 || !rhy_store()) return;
  int p = rhy_meas_pos(red.meas);
  const u8 *ev = trk[track];
  int n = 0;
  // In front of a same-measure event or a new measure that follow a run
  // without a measure end, the run is closed first.
  if (p > 0 && ev[p - EVENT] <= EV_LAST_INNER) {
    const u8 fd[4] = {EV_MEASURE_END, 0, 0, 0};
    std::memcpy(dat, fd, EVENT);
    n = EVENT;
  }
  std::memcpy(dat + n, rcpbuf, static_cast<std::size_t>(rcplen));
  n += rcplen;
  if (trk_insert(p, dat, n) != 0) return;
  same_check(p, n);
  trk_cluc();
  rhy_open_measure(red.meas);
}

// Plays with the pattern written back first, from this measure.
void play(int mode) {
  if (!rhy_store()) return;
  poplay(rhy_meas_pos(red.meas), mode);
}

}  // namespace

bool rhy_measure_key(int c, int k) {
  bool shift = red.shift & SFT_SHIFT;
  if ((k == XK_ROLL_UP || k == XK_ROLL_DOWN) && shift) {
    other_half();
  } else if (k == XK_ROLL_UP || (k != XK_ROLL_DOWN && c == CH_CTRL_C)) {
    if (red.meas < rhy_last()) go(red.meas + 1);
  } else if (k == XK_ROLL_DOWN || c == CH_CTRL_R) {
    if (red.meas > 1) go(red.meas - 1);
  } else if (k == XK_F1) {
    go(1);
    red.step = red.row = 0;
  } else if (k == XK_F1 + 1) {
    go(rhy_last());
  } else if (k == XK_TAB) {
    jump();
  } else if (k == XK_TOROKU) {
    new_measure();
  } else if (k == XK_F1 + 6) {
    cut_measure();
  } else if (k == XK_F1 + 7) {
    copy_measure();
  } else if (k == XK_F1 + 8) {
    paste_measure();
  } else {
    return false;
  }
  return true;
}

bool rhy_play_key(int c, int k) {
  int s = red.shift;
  bool shift = s & SFT_SHIFT;
  // On a PC keyboard the XF keys come with CTRL and ALT held (CTRL + ALT +
  // a digit): CTRL counts for them only without OPT.1, and XF3-XF5 act
  // whatever is held.
  bool ctrl = (s & SFT_CTRL) && (k != XK_XF1 || !(s & SFT_OPT1));
  if (c == 'M' || c == 'm' || k == XK_XF1) {
    play(ctrl ? PLAY_TRACK_ASKED : shift ? PLAY_TRACK_FROM_POS : PLAY_MEASURE);
  } else if (c == 'P' || c == 'p' || k == XK_XF1 + 1) {
    play(shift ? PLAY_SONG_ASKED : PLAY_SONG_FROM_POS);
  } else if (k == XK_XF1 + 2 || k == XK_XF1 + 3) {
    if (rcd) rcd->play_request = k - XK_XF1 - 2;
  } else if (k == XK_XF5) {
    poplay(0, PLAY_STOP);
  } else if (c == 'Z' || c == 'z') {
    timtra();
  } else {
    return false;
  }
  return true;
}

}  // namespace quil
