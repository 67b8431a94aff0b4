// Whole-track rewrites through the expanded form of a track: extracting,
// mixing two tracks and laying a new grid of measure ends over a track.
#include <cstring>

#include "console/iocs.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "song/track_rows.h"
#include "tracks/track_list.h"
#include "tracks/track_ops.h"
#include "transform/track_expand.h"
#include "transform/track_mix.h"
#include "ui/toolkit_input.h"

namespace quil {

namespace {

constexpr int MAX_ST = 240;  // longest step time of a rest

// cpbuf and rcpbuf serve as scratch space: the editor's copy and its undo
// copy in rcpbuf are gone.
void drop_copies() {
  cpleng = 0;
  rcpf = 0;
}

// Puts n bytes of events from src into track t followed by an end event;
// -1 when there is no room (the track unchanged).
int put_track(int t, const u8 *src, int n) {
  size_ref();
  if (size_change(t, n + EVENT) != 0) return -1;
  std::memcpy(trk[t], src, static_cast<std::size_t>(n));
  std::memset(trk[t] + n, EV_END, EVENT);
  tr_len[t] = n + EVENT;
  return 0;
}

int merge_failed() {
  msg("Track buffer exhausted.");
  return -1;
}

// Ticks of an expanded track (timed events only).
int steps_of(const u8 *ev, int len) {
  int s = 0;
  for (int p = 0; p + EVENT <= len; p += EVENT)
    if (ev[p] <= EV_LAST_TIMED) s += ev[p + 1];
  return s;
}

struct grid {
  u8 *out;
  int len = 0;
  void put(int code, int b1, int b2 = 0, int b3 = 0) {
    u8 *e = out + len;
    e[0] = static_cast<u8>(code);
    e[1] = static_cast<u8>(b1);
    e[2] = static_cast<u8>(b2);
    e[3] = static_cast<u8>(b3);
    len += EVENT;
  }
  void rest(int st) { put(0, st); }
};

// The grid of measure ends in dat: a first measure of `offset` ticks when
// offset > 0, then n measures of `meas` ticks, written as repeats; ends
// with an end event. Returns its length with the end event.
int grid_build(int meas, int offset, int n) {
  grid g{dat};
  if (offset > 0) {
    int left = offset;
    for (; left > MAX_ST - 1; left -= MAX_ST) g.rest(MAX_ST);
    g.rest(left);
    g.put(EV_MEASURE_END, 0);
  }
  bool long_meas = meas > 255;
  while (n > 0) {
    int count = n < MAX_ST ? n : MAX_ST;
    g.put(EV_REPEAT_START, 0);
    g.put(EV_REPEAT_START, 0);
    g.rest(long_meas ? MAX_ST : meas);
    g.put(EV_REPEAT_END, long_meas ? meas / MAX_ST : 1);
    g.rest(long_meas ? meas % MAX_ST : 0);
    g.put(EV_MEASURE_END, 0);
    g.put(EV_REPEAT_END, count);
    n -= count;
  }
  g.put(EV_END, EV_END, EV_END, EV_END);
  return g.len;
}

// One number of the measure-end prompt at column col of the message line,
// asked until it lies in lo..hi; -1 after ESC.
int ask(int col, const char *label, int value, int lo, int hi) {
  for (;;) {
    _iocs_b_locate(col, 1);
    _iocs_b_print(label);
    int v = vinput(value, 0x804);
    if (es) return -1;
    if (v >= lo && v <= hi) return v;
  }
}

// The new grid over track t; -1 when the command is to end.
int measend_track(int t, int meas, int offset, int last) {
  int tl = trk_ext_sub(t, cpbuf);
  if (tl == 0) return -1;
  // The measures the track holds, counted on its expanded form.
  int n = (steps_of(cpbuf, tl) - offset) / meas;
  if (n < 0) n = 0;
  if (last > 0 && n < last) n = offset > 0 ? last - 1 : last;
  int gl = grid_build(meas, offset, n);
  int rl = repeat_ext(rcpbuf, gl);
  if (rl < 0) return merge_failed();
  int m = trk_mix_sub(rcpbuf, rl, cpbuf, tl);
  if (m < 0) return merge_failed();
  // The track's own last measure end follows the grid's.
  if (m >= 2 * EVENT && dat[m - EVENT] == EV_MEASURE_END && dat[m - 2 * EVENT] == EV_MEASURE_END) m -= EVENT;
  if (put_track(t, dat, m) != 0) return -1;
  trk_lin(t, -1, 0);
  return 0;
}

}  // namespace

int ts_ext(int t) {
  drop_copies();
  int n = trk_ext_sub(t, cpbuf);
  if (n == 0) return -1;
  size_ref();
  if (size_change(t, n) != 0) return -1;
  std::memcpy(trk[t], cpbuf, static_cast<std::size_t>(n));
  tr_len[t] = n;
  return 0;
}

int ts_mix(int s1, int s2, int d) {
  drop_copies();
  msg("TRACK MIX...");
  int a = trk_ext_sub(s1, cpbuf);
  if (a == 0) return -1;
  int b = trk_ext_sub(s2, rcpbuf);
  if (b == 0) return -1;
  int n = trk_mix_sub(cpbuf, a, rcpbuf, b);
  if (n < 0) return merge_failed();
  if (put_track(d, dat, n) != 0) return -1;
  msg_clr();
  return 0;
}

void ts_measend(int t, int shift) {
  drop_copies();
  msg("MEAS END CHANGE");
  int meas = ask(17, "MEAS ST=", tbase * beat1 * 4 / (beat2 ? beat2 : 4), 24, 2000);
  int offset = meas < 0 ? -1 : ask(30, "OFFSET=", 0, 0, 2000);
  int last = offset < 0 ? -1 : ask(42, "LAST MEAS=", 0, 0, 2000);
  if (last < 0) {
    msg_clr();
    return;
  }
  for (int i = shift ? 0 : t; i <= (shift ? TRACKS - 1 : t); ++i) {
    if (tr_len[i] <= EVENT) continue;
    exetrk_dsp(i);
    if (measend_track(i, meas, offset, last) != 0) return;
  }
  msg_clr();
}

}  // namespace quil
