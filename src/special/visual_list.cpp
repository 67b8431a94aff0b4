// The entry lists of the visual editor: steps made even, re-sliced,
// joined, rescaled, entries put in and taken out; a range of the track
// read into a list and the value in effect before a position.
#include <cstring>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "special/visual_data.h"
#include "transform/ramp.h"

namespace quil {

int vis_total(const vis_list &l) {
  long long t = 0;
  for (int i = 0; i < l.n; ++i) t += l.steps[i];
  return static_cast<int>(t);
}

void vis_even(vis_list &l, int total) { bunkatsu(total, l.n, l.steps); }

// Splits entries into pieces of at most s ticks that repeat the value. With s 48, a step of 100
// becomes 48, 48 and 4.
void vis_cut(vis_list &l, int s) {
  if (s < 1) return;
  // Built apart because the list grows while it is read; writing into l directly would overwrite
  // entries not yet split. Being static, it is shared by all calls.
  static vis_list out;
  out.n = 0;
  for (int i = 0; i < l.n && out.n < VIS_MAX; ++i) {
    int left = l.steps[i];
    // An entry of no ticks stays one entry.
    do {
      int piece = left > s ? s : left;
      out.values[out.n] = l.values[i];
      out.steps[out.n] = piece;
      ++out.n;
      left -= piece;
    } while (left > 0 && out.n < VIS_MAX);
  }
  std::memcpy(l.values, out.values, sizeof(int) * static_cast<std::size_t>(out.n));
  std::memcpy(l.steps, out.steps, sizeof(int) * static_cast<std::size_t>(out.n));
  l.n = out.n;
}

void vis_lnk(vis_list &l) {
  int n = 0;
  for (int i = 0; i < l.n; ++i) {
    // Compared with the last entry kept, not the last one read, so a run of equal values collapses
    // into one entry until its step would pass VIS_JOIN. Since n never gets ahead of i, this works
    // in place.
    if (n > 0 && l.values[n - 1] == l.values[i] && l.steps[n - 1] + l.steps[i] <= VIS_JOIN) {
      l.steps[n - 1] += l.steps[i];
      continue;
    }
    l.values[n] = l.values[i];
    l.steps[n] = l.steps[i];
    ++n;
  }
  l.n = n;
}

void vis_rescale(vis_list &l, int total) {
  long long t = vis_total(l);
  // Without ticks there are no proportions to keep, and the division below would be by zero.
  if (t <= 0) return;
  long long sum = 0, before = 0;
  for (int i = 0; i < l.n; ++i) {
    sum += l.steps[i];
    // Rounds the running sum, not the single step, so rounding errors do not add up and the steps
    // sum to exactly total. Steps 1, 1, 1 rescaled to 100 have ends at 33, 66 and 100, and become
    // 33, 33 and 34.
    long long upto = total * sum / t;
    l.steps[i] = static_cast<int>(upto - before);
    before = upto;
  }
}

bool vis_insert(vis_list &l, int at, int st) {
  if (l.n >= VIS_MAX || at < 0 || at > l.n) return false;
  // The new entry repeats the value it is put in front of, or the last value when appended, so the
  // curve keeps its shape.
  int v = at < l.n ? l.values[at] : l.values[l.n - 1];
  for (int i = l.n; i > at; --i) {
    l.values[i] = l.values[i - 1];
    l.steps[i] = l.steps[i - 1];
  }
  l.values[at] = v;
  l.steps[at] = st;
  ++l.n;
  return true;
}

void vis_remove(vis_list &l, int at) {
  if (at < 0 || at >= l.n) return;
  for (int i = at; i + 1 < l.n; ++i) {
    l.values[i] = l.values[i + 1];
    l.steps[i] = l.steps[i + 1];
  }
  --l.n;
}

bool vis_remove_ticks(vis_list &l, int at, int ticks) {
  if (at < 0 || at >= l.n || ticks < 1) return false;
  // whole counts the entries swallowed entirely, and left is what remains for the entry after
  // them. With steps 10, 20, 30 and 25 ticks from entry 0, whole is 1 and left is 15, so the 20 is
  // cut to 5.
  int whole = 0, left = ticks;
  while (left > 0 && at + whole < l.n && l.steps[at + whole] <= left) left -= l.steps[at + whole++];
  bool to_end = at + whole >= l.n;
  // Ticks asked for beyond the end do not count as removed. Both refusals on the next line come
  // before the first change, so a false return leaves the list as it was.
  int removed = to_end ? ticks - left : ticks;
  if (l.n - whole < 1 || vis_total(l) - removed < 1) return false;
  for (int i = 0; i < whole; ++i) vis_remove(l, at);
  if (!to_end && left > 0) l.steps[at] -= left;
  return true;
}

// A matching event opens an entry, which then collects the time of that event and of those after
// it up to the next match. Time before the first match counts in range but not in total.
vis_read_result vis_a_in(int pos, int count, vis_list &l, const vis_kind &k, vis_read &r) {
  r = vis_read();
  l.n = 0;
  const u8 *ev = trk[track];
  int end = pos + count, len = trk_bytes(track);
  if (end > len) end = len;
  long long total = 0, range = 0;
  for (int p = pos; p < end; p += EVENT) {
    const u8 *e = ev + p;
    int st = e[0] <= EV_LAST_TIMED ? e[1] : 0;
    range += st;
    if (vis_match(k, e)) {
      if (l.n >= VIS_MAX) return VIS_READ_MANY;
      if (r.first < 0) r.first = p;
      l.values[l.n] = vis_value(k, e);
      l.steps[l.n] = 0;
      r.carry[l.n] = 0;
      ++l.n;
    }
    if (l.n == 0 || st == 0) continue;
    total += st;
    if (l.steps[l.n - 1] + st <= VIS_JOIN) {
      l.steps[l.n - 1] += st;
      continue;
    }
    if (l.n >= VIS_MAX) return VIS_READ_MANY;
    // The step would pass VIS_JOIN, so the value goes on in a further entry. It has no event of
    // its own in the track; carry marks it, so that vis_a_out can skip it.
    l.values[l.n] = l.values[l.n - 1];
    l.steps[l.n] = st;
    r.carry[l.n] = 1;
    ++l.n;
  }
  // Cut to one above the limit: the number fits an int, and a range that is too long can still be
  // recognised.
  r.range_st = range > vis_limit() ? vis_limit() + 1 : static_cast<int>(range);
  l.values[VIS_PREV] = l.n > 0 ? l.values[0] : 0;
  if (r.first < 0) return VIS_READ_NONE;
  if (l.n < 2 || total < 2) return VIS_READ_FEW;
  if (total > vis_limit()) return VIS_READ_MANY;
  return VIS_READ_OK;
}

namespace {

// The value of the kind's last event in [from, to) of the current track
// into *value, walking backwards and into the measures that same-measure
// events stand for; false when there is none. depth bounds the references
// followed.
bool walk_back(int from, int to, const vis_kind &k, const int *table, int measures, int depth, int *value) {
  const u8 *ev = trk[track];
  for (int p = to - EVENT; p >= from; p -= EVENT) {
    const u8 *e = ev + p;
    // A chain of references that leads back to itself would recurse without end. A chain longer
    // than the number of measures must repeat one, so the depth stops there.
    if (e[0] == EV_SAME_MEASURE && depth < measures) {
      int start = same_target(track, p, table, measures);
      if (start < 0) continue;
      int stop = start;
      int len = trk_bytes(track);
      while (stop < len && !is_boundary(ev[stop])) stop += EVENT;
      if (walk_back(start, stop, k, table, measures, depth + 1, value)) return true;
      continue;
    }
    if (vis_match(k, e)) {
      *value = vis_value(k, e);
      // Walking backwards, the first match is the latest event, so nothing earlier needs a look.
      return true;
    }
  }
  return false;
}

}  // namespace

int vis_start_value(int pos, const vis_kind &k) {
  static int table[MEASURE_TABLE];
  int measures = add_set(track, table, MEASURE_TABLE);
  // add_set may report more measures than the table holds, and walk_back must not look past its
  // end.
  if (measures > MEASURE_TABLE) measures = MEASURE_TABLE;
  int v = 0;
  // The search stops short of pos, so an event at pos itself does not count. The clamp covers
  // stored values outside the range, such as a tempo of 0.
  if (walk_back(0, pos, k, table, measures, 0, &v)) return vis_clamp(k, v);
  return vis_default(k);
}

}  // namespace quil
