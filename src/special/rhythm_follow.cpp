// Following the player in the rhythm editor: the measure being played is
// opened and its step marked while the song plays.
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/key_tables.h"
#include "core/event_model.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/module_control.h"
#include "midi/player_entries.h"
#include "special/rhythm_editor.h"
#include "special/rhythm_pattern.h"
#include "special/rhythm_screen.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int LOOPS = 16;            // nested repeats followed
constexpr long WALK_BUDGET = 1 << 22;  // events a walk reads at most

int s_table[MEASURE_TABLE];
int s_measures = 0;

// The player's counters for the track: measures played and the event in
// the measure being played (from 1). False when the track cannot be
// followed.
bool counters(int t, int *meas, int *event) {
  rcd->trace_meas[t] = rcd->trace_event[t] = -1;
  Quil_MeasureConversion(t);
  if (!rcd->trace_valid[t]) return false;
  *meas = rcd->trace_meas[t] < 0 ? 0 : rcd->trace_meas[t];
  *event = rcd->trace_event[t] < 1 ? 1 : rcd->trace_event[t];
  return true;
}

int target(int pos) { return same_target(track, pos, s_table, s_measures); }

// The event `events` (from 1) into the measure reached after `measures`
// measures from pos, walking as the player plays: same-measure events play
// the measure they stand for, repeats go back until their count is used up.
// The repeat marks and the reference at the start of the measure reached
// are taken too, so that its first event is the one that plays.
int walk(int pos, int measures, int events) {
  struct loop {
    int at, left, ret;
    bool in;
  } loops[LOOPS];
  const u8 *ev = trk[track];
  int end = trk_bytes(track) - EVENT;
  int depth = 0, ret = 0;
  bool in = false, run = false;
  for (long budget = WALK_BUDGET; budget > 0; --budget) {
    if (pos >= end) return end;
    u8 c = ev[pos];
    bool mark = c == EV_REPEAT_START || c == EV_REPEAT_END || (c == EV_SAME_MEASURE && !in);
    if (measures == 0 && !mark) break;
    if (c == EV_SAME_MEASURE && !in) {
      // A run without a measure end is closed by the reference.
      if (run) {
        run = false;
        --measures;
      }
      int to = target(pos);
      if (to < 0) {
        if (measures == 0) break;
        pos += EVENT;
        --measures;
        continue;
      }
      in = true;
      ret = pos;
      pos = to;
      continue;
    }
    if (is_boundary(c)) {
      pos = in ? ret + EVENT : pos + EVENT;
      in = run = false;
      --measures;
      continue;
    }
    if (c == EV_REPEAT_START) {
      if (depth < LOOPS) loops[depth++] = {pos + EVENT, -1, ret, in};
    } else if (c == EV_REPEAT_END) {
      if (depth) {
        loop &l = loops[depth - 1];
        int count = l.left >= 0 ? l.left : ev[pos + 1] == 0 || ev[pos + 1] == 255 ? 2 : ev[pos + 1];
        if (count > 1) {
          l.left = count - 1;
          pos = l.at;
          ret = l.ret;
          in = l.in;
          continue;
        }
        --depth;
      }
    } else {
      run = true;
    }
    pos += EVENT;
  }
  for (int e = 1; e < events && pos < end; ++e) {
    int next = pos + EVENT;
    while (next < end && ev[next] == EV_CONTINUE) next += EVENT;
    if (next >= end || is_boundary(ev[next])) break;
    pos = next;
  }
  return pos;
}

// The step of the pattern holding pos among those shown, or -1.
int step_of(int pos) {
  for (int s = 0; s < rhy_steps && s < RHY_SHOWN; ++s)
    if (radr[s] <= pos && pos < radr[s + 1]) return s;
  return -1;
}

// Waits until the counters change, a key comes or the song ends. A key
// ends the following (true) when it is ESC or XF5.
bool wait_change(int meas, int event) {
  for (;;) {
    int code = XQuil_get_key(KEY_NO_WAIT);
    if (code) {
      int k = (code >> 8) & 0x7F;
      if (k == XK_ESC || (k == 0 && (code & 0xFF) == CH_ESC)) return true;
      if (k == XK_XF5) {
        all_note_off(2);
        return true;
      }
      // XF3 and XF4 whatever modifiers the host gives them with.
      if (k == XK_XF1 + 2 || k == XK_XF1 + 3) rcd->play_request = k - XK_XF1 - 2;
      return false;
    }
    if (!rcd->play_state || !rcd->trace_valid[track]) return false;
    int m, e;
    if (!counters(track, &m, &e)) return false;
    if (m != meas || e != event) return false;
    sleep_ms(1);
  }
}

}  // namespace

void rsttrc(int *meas, int *step, int start, int first) {
  s_measures = add_set(track, s_table, MEASURE_TABLE);
  if (s_measures > MEASURE_TABLE) s_measures = MEASURE_TABLE;
  int origin = meas_add((poft & 0xFFFF) + 1);
  bool setup = (poft >> 16) != 0;
  while (origin >= 0 && rcd && (start || (_iocs_b_sftsns() & 0x10)) && rcd->trace_valid[track] && rcd->play_state) {
    int m, e;
    if (!counters(track, &m, &e)) break;
    int pos = origin;
    // While the set-up section plays, the first played measure is shown.
    if (!setup || m > 0) pos = walk(origin, setup ? m - 1 : m, e);
    int now = meas_no(pos);
    if (now != *meas) {
      *meas = now;
      rhy_fill(now);
      rhy_meas_show(now);
      rtrk_dis(first, 0, RHY_SHOWN);
      rhy_head();
    }
    int s = step_of(pos);
    if (s >= 0) {
      *step = s;
      rtrk_dis(first, s, -1);
    }
    bool stop = wait_change(m, e);
    if (s >= 0) rtrk_dis(first, s, 1);
    if (stop) break;
  }
  _iocs_ledmod(0, 0);
  snsclr();
}

}  // namespace quil
