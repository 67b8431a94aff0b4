// Step times and step position numbers within a measure.
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"

namespace quil {

namespace {

constexpr int REPEAT_DEPTH = 16;
constexpr s64 STEP_MAX = 0x7FFFFFFF;  // step sums saturate here


// Position of the head of the line that holds the event at p (the nearest
// event at or before p that is not a continuation event, or 0).
int line_head(const u8 *ev, int p) {
  while (p > 0 && ev[p] == EV_CONTINUE) p -= EVENT;
  return p;
}

// The event at p makes the event after its line sound together with it.
bool holds_time(const u8 *ev, int p) { return ev[p] <= EV_LAST_TIMED && ev[p + 1] == 0; }

// The event at p (a timed event) starts a step position: it is the first
// event of the track or the line before it does not hold the time.
bool starts_at(const u8 *ev, int p) {
  return ev[p] <= EV_LAST_TIMED && (p == 0 || !holds_time(ev, line_head(ev, p - EVENT)));
}

}  // namespace

bool step_start(int pos) {
  if (pos < 0 || pos >= trk_bytes(track)) return false;
  return starts_at(trk[track], pos);
}

int step_cluc(int pos) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos > len) pos = len;
  // Walking backwards, each repeat end opens a level that sums the events
  // inside the repeat; its start multiplies the level by the count into the
  // level around it. A repeat whose start lies before the measure stays open
  // and its events count once. Keeping one sum per level (rather than a
  // running multiplier) keeps the sums exact and small.
  s64 sum[REPEAT_DEPTH + 1];
  int count[REPEAT_DEPTH + 1];
  int depth = 0;
  int skipped = 0;  // repeat ends nested deeper than the levels, ignored with their starts
  sum[0] = 0;
  for (int q = pos - EVENT; q >= 0; q -= EVENT) {
    const u8 *e = ev + q;
    u8 code = e[0];
    if (is_boundary(code)) break;
    if (code <= EV_LAST_TIMED) {
      sum[depth] += e[1];
      if (sum[depth] > STEP_MAX) sum[depth] = STEP_MAX;
    } else if (code == EV_REPEAT_END) {
      if (depth < REPEAT_DEPTH) {
        ++depth;
        sum[depth] = 0;
        count[depth] = e[1] == 0 || e[1] == 255 ? 1 : e[1];
      } else {
        ++skipped;
      }
    } else if (code == EV_REPEAT_START) {
      if (skipped > 0) {
        --skipped;
      } else if (depth > 0) {
        sum[depth - 1] += sum[depth] * count[depth];
        --depth;
        if (sum[depth] > STEP_MAX) sum[depth] = STEP_MAX;
      }
    }
  }
  for (; depth > 0; --depth) {
    sum[depth - 1] += sum[depth];
    if (sum[depth - 1] > STEP_MAX) sum[depth - 1] = STEP_MAX;
  }
  return static_cast<int>(sum[0]);
}

int sttm_no(int pos) { return step_cluc(pos); }

int sttm_ad(int pos, int st) {
  if (pos < 0) return pos;
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (len == 0) return 0;
  int last = len - EVENT;
  if (pos > last) pos = last;
  s64 s = step_cluc(pos);
  while (s < st) {
    while (pos < last && ev[pos] == EV_CONTINUE) pos += EVENT;
    u8 code = ev[pos];
    if (pos >= last || is_boundary(code)) return pos;
    // Moving over an event adds its step time; only a repeat end changes how
    // the events before it count, so the sum is taken again after one (the
    // walk stays linear unless a measure is full of repeat ends).
    if (code <= EV_LAST_TIMED) s += ev[pos + 1];
    pos += EVENT;
    while (pos < last && ev[pos] == EV_CONTINUE) pos += EVENT;
    if (code == EV_REPEAT_END) s = step_cluc(pos);
  }
  return pos;
}

int step_no(int pos) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos > len) pos = len;
  int n = 0;
  for (int q = pos - EVENT; q >= 0; q -= EVENT) {
    u8 code = ev[q];
    if (is_boundary(code)) break;
    if (code <= EV_LAST_TIMED && starts_at(ev, q)) ++n;
  }
  // A timed event held by the one before it (a later note of a chord)
  // belongs to the step position of that chord; any other event is numbered
  // as the step position that starts with it or after it.
  if (pos >= 0 && pos < len && ev[pos] <= EV_LAST_TIMED && !starts_at(ev, pos) && n > 0) return n;
  return n + 1;
}

int step_ad(int pos, int n) {
  if (n <= 0) return pos;
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (len == 0) return 0;
  int last = len - EVENT;
  if (pos < 0) pos = 0;
  if (pos > last) pos = last;
  bool held = pos > 0 && holds_time(ev, line_head(ev, pos - EVENT));
  for (;;) {
    while (pos < last && ev[pos] == EV_CONTINUE) pos += EVENT;
    u8 code = ev[pos];
    if (pos >= last || is_boundary(code)) return pos;
    if (code <= EV_LAST_TIMED && !held && --n == 0) return pos;
    held = holds_time(ev, pos);
    pos += EVENT;
  }
}

}  // namespace quil
