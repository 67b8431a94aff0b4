// A take into the recording tracks: the capture stream converted for each
// track's channel, then mixed into the track or put in place of the measures
// it covers. The stream stays in dat2 until every track has had it; the
// track is worked on in its expanded form in cpbuf, the take in rcpbuf, the
// result in dat.
#include <cstring>

#include "core/event_model.h"
#include "core/event_writer.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/step_total.h"
#include "midi/rec_convert.h"
#include "record/record_state.h"
#include "transform/track_expand.h"
#include "transform/track_mix.h"
#include "transform/track_optimise.h"

namespace quil {

namespace {

int too_large() {
  msg("Track size exhausted.");
  return -1;
}

bool boundary(u8 code) { return is_boundary(code) && code != EV_END; }

// Position of the end event of an expanded track of n bytes.
int end_of(const u8 *ev, int n) {
  int p = 0;
  while (p + EVENT <= n && ev[p] != EV_END) p += EVENT;
  return p;
}

// The position after the k-th boundary event before `end`; end when there
// are fewer.
int after_boundary(const u8 *ev, int end, int k) {
  if (k <= 0) return 0;
  for (int p = 0; p < end; p += EVENT)
    if (boundary(ev[p]) && --k == 0) return p + EVENT;
  return end;
}

// Pads the expanded track in cpbuf (its end event at *end) until measure
// `start` begins: an unfinished last measure is filled up to meas_len
// steps and closed, then empty measures follow. False when it does not fit.
bool pad(int *end, int start, int meas_len) {
  int done = 0, last = 0;
  for (int p = 0; p < *end; p += EVENT)
    if (boundary(cpbuf[p])) ++done, last = p + EVENT;
  if (done >= start - 1) return true;
  event_writer o{cpbuf, *end, TRACK_SIZE - EVENT};
  long long steps = 0;
  for (int p = last; p < *end; p += EVENT)
    if (cpbuf[p] <= EV_LAST_TIMED) steps += cpbuf[p + 1];
  bool ok = true;
  if (last < *end) {
    ok = o.rests(meas_len - steps) && o.put(EV_MEASURE_END, 0);
    ++done;
  }
  for (; ok && done < start - 1; ++done) ok = o.rests(meas_len) && o.put(EV_MEASURE_END, 0);
  if (!ok) return false;
  std::memset(cpbuf + o.len, 0, EVENT);
  cpbuf[o.len] = EV_END;
  *end = o.len;
  return true;
}

}  // namespace

int rec_ext(int t, const u8 *ev, int len, int start, int covered, int meas_len, bool mix) {
  // cpbuf and dat are scratch space here: the editor's copy and its undo
  // copy are gone.
  cpleng = 0;
  rcpf = 0;
  int n = trk_ext_sub(t, cpbuf);
  if (n == 0) return -1;
  int end = end_of(cpbuf, n);
  if (!pad(&end, start, meas_len)) return too_large();
  int from = after_boundary(cpbuf, end, start - 1);
  int to = after_boundary(cpbuf, end, start - 1 + covered);
  int tail = end + EVENT - to;  // what follows the measures taken, its end event included
  int middle = 0;
  int take = len - EVENT;  // the take without its end event
  if (mix) {
    // The measures the take covers and the take, each ended by an end event.
    u8 kept[EVENT];
    std::memcpy(kept, cpbuf + to, EVENT);
    std::memset(cpbuf + to, 0, EVENT);
    cpbuf[to] = EV_END;
    middle = trk_mix_sub(cpbuf + from, to + EVENT - from, ev, len);
    std::memcpy(cpbuf + to, kept, EVENT);
    if (middle < 0 || from + middle + tail > TRACK_SIZE) return too_large();
    std::memmove(dat + from, dat, static_cast<std::size_t>(middle));
  } else {
    middle = take;
    if (from + middle + tail > TRACK_SIZE) return too_large();
    std::memcpy(dat + from, ev, static_cast<std::size_t>(middle));
  }
  std::memcpy(dat, cpbuf, static_cast<std::size_t>(from));
  std::memcpy(dat + from + middle, cpbuf + to, static_cast<std::size_t>(tail));
  int total = from + middle + tail;
  size_ref();
  if (size_change(t, total) != 0) return -1;
  std::memcpy(trk[t], dat, static_cast<std::size_t>(total));
  tr_len[t] = total;
  // Tied notes of the take joined, its rests folded.
  tai_compres(t, from, from + middle);
  tr_step[t] = step_cluc2(t, 0, tr_len[t]);
  return 0;
}

void rec_conv(int tracks, const rec_take_info &k) {
  bool exclusives = true;  // they go to the first track that records
  for (int t = 0; t < TRACKS; ++t) {
    if (!(trmod[t] & 2)) continue;
    // One recording track takes the recording channel; several take each
    // its own channel, and a track without one records nothing.
    int ch = tracks == 1 ? rec_getch : mch[t] ? (mch[t] - 1) & 15 : -1;
    if (ch < 0) continue;
    int n = proc_next(dat2, k.len, ch, exclusives, k.meas_len, rcpbuf, TRACK_SIZE);
    exclusives = false;
    if (n < 0) {
      msg("Invalid MIDI messages.");
      return;
    }
    if (n == 0) {
      too_large();
      continue;
    }
    rec_ext(t, rcpbuf, n, rec_start, k.covered, k.meas_len, (trmod[t] & 3) == 2);
  }
}

}  // namespace quil
