#include "play/countstart.h"

#include <cstring>

#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/event_writer.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "play/play_prep.h"

namespace quil {

namespace {

constexpr int MET_MAX = 65536;  // bytes of the metronome track at most
constexpr int MAX_ST = 240;

// Bytes one measure takes at most: per beat a click and its rests.
int measure_bytes(int meas_len, int beats) { return EVENT * (beats * 2 + meas_len / MAX_ST + 2); }

// A click (note, gate, velocity at m[0..2]) lasting `steps`, or a rest
// where the note byte is no note.
void click(event_writer &o, const u8 *m, int steps) {
  int st = steps > MAX_ST ? MAX_ST : steps;
  if (m[0] <= 127) o.put(m[0], st, m[1], m[2] > 127 ? 127 : m[2]);
  else o.rests(st);
  o.rests(steps - st);
}

// The metronome's events in buf: its channel and program, the lead, then
// `measures` measures of clicks, the first beat of each with its own note.
int met_events(u8 *buf, int cap, long long lead, int measures, int meas_len, int beats) {
  event_writer o{buf, 0, cap - EVENT};  // room for the end event kept
  o.put(EV_MIDI_CH, 0, rec_met[0], 0);
  if (rec_met[1] < 128) o.put(EV_PROGRAM, 0, rec_met[1], 0);
  o.rests(lead);
  if (beats < 1) beats = 1;
  int per = measure_bytes(meas_len, beats);
  for (int m = 0; m < measures && o.len + per + EVENT <= o.cap; ++m) {
    for (int k = 0; k < beats; ++k) {
      long long from = static_cast<long long>(k) * meas_len / beats;
      long long to = static_cast<long long>(k + 1) * meas_len / beats;
      click(o, k == 0 ? rec_met + 5 : rec_met + 2, static_cast<int>(to - from));
    }
    o.put(EV_MEASURE_END, 0, 0, 0);
  }
  o.cap = cap;
  o.put(EV_END, 0, 0, 0);
  return o.len;
}

void met_head(u8 *h, int t) {
  std::memset(h, 0, TRACK_HEADER);
  h[2] = static_cast<u8>(t + 1);
  int ch = rec_met[0];
  h[4] = static_cast<u8>(ch >= 1 && ch <= 32 ? ch - 1 : 0xFF);
  h[5] = 0x80;  // no key shift: the clicks keep their notes
  std::memset(h + 8, ' ', 36);
}

}  // namespace

int met_track() {
  for (int t = 0; t < TRACKS; ++t)
    if (!trk[t] || tr_len[t] <= EVENT) return t;
  return -1;
}

long long countstart(count_play *p) {
  if (!rcd || p->meas_len < 1) return -1;
  int count = p->count_in && p->start == 1 ? COUNT_IN_MEASURES : 0;
  long long lead = count ? static_cast<long long>(count) * p->meas_len : rec_lead(p->start);
  p->met = met_track();
  u8 head[TRACK_HEADER];
  int len = 0;
  if (p->met >= 0) {
    met_head(head, p->met);
    int cap = work_size < MET_MAX ? work_size : MET_MAX;
    len = met_events(dat2, cap, count ? 0 : lead, count + p->measures, p->meas_len, p->beats);
    __atomic_store_n(&rcd->rec_metronome[p->met], p->met_off ? 1 : 0, __ATOMIC_RELAXED);
  }
  if (!recplay(p->start, count, p->meas_len, p->met, head, dat2, len)) return -1;
  return lead;
}

}  // namespace quil
