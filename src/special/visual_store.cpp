// Storing a curve of the visual editor: new events built from the entries,
// values written back into the events read, the entries merged over the
// measures they touch, or inserted in front of a position.
#include <climits>
#include <cstring>
#include <vector>

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "special/visual_data.h"
#include "transform/same_shift.h"
#include "transform/track_mix.h"
#include "transform/track_shift.h"
#include "transform/undo_buffer.h"

namespace quil {

namespace {

const u8 END_EVENT[4] = {EV_END, 0, 0, 0};

// A buffer of at least n bytes, made once and grown when TRACK_SIZE grew
// (start-up fixes it; tests set it more than once).
u8 *sized(std::vector<u8> &b, int n) {
  // The buffer only grows. A later call for the same vector may move it, so a pointer from an
  // earlier call must not be kept.
  if (static_cast<int>(b.size()) < n) b.resize(static_cast<std::size_t>(n));
  return b.data();
}

// There is one copy, and a second vis_keep replaces it. vis_audition and vis_store_new share it,
// so their uses must not overlap.
std::vector<u8> s_keep;
int s_keep_len = 0;

bool needs_data(const vis_kind &k, const vis_data *d) {
  if (k.kind != EV_TR_EXCLU || (d && d->found)) return false;
  msg("No exclusive data.");
  return true;
}

bool blocks_merge(u8 code) { return code == EV_SAME_MEASURE || code == EV_REPEAT_START || code == EV_REPEAT_END; }

}  // namespace

void vis_keep() {
  s_keep_len = trk_bytes(track);
  std::memcpy(sized(s_keep, s_keep_len), trk[track], static_cast<std::size_t>(s_keep_len));
}

void vis_restore() {
  // The size has to be settled before the copy, since the track may have become shorter than the
  // kept one.
  if (size_change(track, s_keep_len) != 0) return;
  std::memcpy(trk[track], s_keep.data(), static_cast<std::size_t>(s_keep_len));
  tr_len[track] = s_keep_len;
}

// Looks for an exclusive at pos first, then forward through the range, then back towards the start
// of the track. It takes the events that continue it but not the head, which vis_event builds
// anew: a head at 40 with three continuing events gives n = 56 - 40 - 4 = 12.
bool vis_template(int pos, int count, vis_data &d) {
  d.len = 0;
  d.found = false;
  const u8 *ev = trk[track];
  int len = trk_bytes(track), at = -1;
  if (pos < len && ev[pos] == EV_TR_EXCLU) at = pos;
  for (int p = pos; at < 0 && p < pos + count && p < len; p += EVENT)
    if (ev[p] == EV_TR_EXCLU) at = p;
  for (int p = pos - EVENT; at < 0 && p >= 0; p -= EVENT)
    if (ev[p] == EV_TR_EXCLU) at = p;
  if (at < 0) return false;
  int p = at + EVENT;
  while (p < len && ev[p] == EV_CONTINUE) p += EVENT;
  int n = p - at - EVENT;
  if (n <= 0 || n > vis_data::MAX) return false;
  std::memcpy(d.ev, ev + at + EVENT, static_cast<std::size_t>(n));
  d.len = n;
  d.found = true;
  return true;
}

int vis_bufset(int pos, const vis_list &l, const vis_kind &k, const vis_data *d, bool at_end, bool zero_last,
               u8 *out, int cap) {
  const int m = vis_measure();
  long long p = at_end ? step_cluc(pos) : 0;  // ticks into the measure
  int o = 0;
  // Refuses a write that would pass cap. The caller gets -1 then, and whatever is already in out
  // is to be ignored.
  auto put = [&](const u8 *e, int n) {
    if (o + n > cap) return false;
    std::memcpy(out + o, e, static_cast<std::size_t>(n));
    o += n;
    return true;
  };
  const u8 measure_end[4] = {EV_MEASURE_END, 0, 0, 0};
  // The position can already be a full measure or more past the last measure end, so the missing
  // ends are written before the first event.
  for (; at_end && p >= m; p -= m)
    if (!put(measure_end, EVENT)) return -1;
  bool data = k.kind == EV_TR_EXCLU && d && d->found;
  for (int i = 0; i < l.n; ++i) {
    // Remembers where the event starts. Exclusive data may follow it before the step is known, and
    // the step still belongs in this first event.
    int head = o;
    u8 e[4];
    vis_event(k, l.values[i], 0, e);
    if (!put(e, EVENT) || (data && !put(d->ev, d->len))) return -1;
    long long left = zero_last && i == l.n - 1 ? 0 : l.steps[i];
    for (bool first = true; left > 0; first = false) {
      // At the end of the track a step is also split at measure ends. With m 192 and p 180, a step
      // of 30 puts 12 in the event, then a measure end, then a rest of 18. Elsewhere no measure
      // ends are added, and VIS_ST_MAX is the one bound.
      long long room = at_end ? m - p : LLONG_MAX;
      long long chunk = left < VIS_ST_MAX ? left : VIS_ST_MAX;
      if (chunk > room) chunk = room;
      if (first) {
        out[head + 1] = static_cast<u8>(chunk);
      } else {
        const u8 rest[4] = {0, static_cast<u8>(chunk), 0, 0};
        if (!put(rest, EVENT)) return -1;
      }
      left -= chunk;
      if (!at_end) continue;
      p += chunk;
      if (p == m) {
        if (!put(measure_end, EVENT)) return -1;
        p = 0;
      }
    }
  }
  return o;
}

void vis_a_out(int pos, int count, const vis_list &l, const vis_kind &k, const vis_read &r) {
  u8 *ev = trk[track];
  int end = pos + count, len = trk_bytes(track), i = 0;
  if (end > len) end = len;
  for (int p = pos; p < end; p += EVENT) {
    // Hands the entries out in order, one to a matching event, passing over carried ones. This
    // fits only while vis_in_place holds for the same range and the same read.
    if (!vis_match(k, ev + p)) continue;
    while (i < l.n && r.carry[i]) ++i;
    if (i >= l.n) return;
    vis_put(k, ev + p, l.values[i++]);
  }
}

bool vis_in_place(const vis_list &l, const vis_list &read, const vis_read &r) {
  if (l.n != read.n) return false;
  for (int i = 0; i < l.n; ++i) {
    if (l.steps[i] != read.steps[i]) return false;
    // A carried entry has no event to write to. Once its value differs from the entry before, the
    // curve needs a new event and cannot be stored in place.
    if (r.carry[i] && i > 0 && l.values[i] != l.values[i - 1]) return false;
  }
  return true;
}

int vis_ext_mix(int start, const vis_list &l, const vis_kind &k, int t0, const vis_data *d, bool undo) {
  static std::vector<u8> a_buf;
  if (l.n < 1 || needs_data(k, d)) return VIS_MIX_REFUSED;
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  long long last = 0;  // where the last new event starts
  for (int i = 0; i + 1 < l.n; ++i) last += l.steps[i];
  // Covers the time the curve had at the start, so its old events go even if it became shorter,
  // and at least the tick on which the last new event falls. Steps 48, 48, 48 have last 96: with
  // t0 0 the span is 97, with t0 192 it is 192.
  long long span = t0 > last + 1 ? t0 : last + 1;
  // The touched measures: from start to the first measure end reached at
  // or after the span, or up to a same-measure event there, or to the end.
  long long t = 0;
  int stop = start;
  for (; stop < len; stop += EVENT) {
    u8 c = ev[stop];
    if (c == EV_END) break;
    // A measure end is taken into the merged part, while a same-measure event stays behind it.
    // Before the span is covered, the test below refuses such an event.
    if (t >= span && (c == EV_MEASURE_END || c == EV_SAME_MEASURE)) {
      if (c == EV_MEASURE_END) stop += EVENT;
      break;
    }
    if (blocks_merge(c)) {
      msg("Cannot mix with repeats or same measures.");
      return VIS_MIX_REFUSED;
    }
    if (c <= EV_LAST_TIMED) t += ev[stop + 1];
  }
  // List A: a copy of those measures with the kind's events within the
  // span made rests (the data of exclusives made empty events).
  int alen = stop - start;
  u8 *a = sized(a_buf, alen + EVENT);
  std::memcpy(a, ev + start, static_cast<std::size_t>(alen));
  std::memcpy(a + alen, END_EVENT, EVENT);
  t = 0;
  for (int p = 0; p < alen; p += EVENT) {
    u8 *e = a + p;
    int st = e[0] <= EV_LAST_TIMED ? e[1] : 0;
    if (t < span && vis_match(k, e)) {
      // The step byte is left as it is, so what follows keeps its time.
      e[0] = 0;
      e[2] = e[3] = 0;
      if (k.kind == EV_TR_EXCLU)
        for (int q = p + EVENT; q < alen && a[q] == EV_CONTINUE; q += EVENT) std::memset(a + q, 0, EVENT);
    }
    t += st;
  }
  // List B: the new events, the last one taking no time of its own.
  int blen = vis_bufset(start, l, k, d, false, true, dat2, work_size - EVENT);
  if (blen < 0) {
    msg("Track buffer exhausted.");
    return VIS_MIX_ROOM;
  }
  std::memcpy(dat2 + blen, END_EVENT, EVENT);
  int r = trk_mix_sub(a, alen + EVENT, dat2, blen + EVENT);
  // What comes before start, the merged part and the untouched tail. With start 400, r 900, len
  // 2000 and stop 1200 that is 2100 bytes.
  long long want = static_cast<long long>(start) + (r < 0 ? 0 : r) + (len - stop);
  if (r < 0 || want > TRACK_SIZE) {
    msg("Track buffer exhausted.");
    return VIS_MIX_ROOM;
  }
  int n = static_cast<int>(want);
  if (size_change(track, n) != 0) return VIS_MIX_ROOM;
  // Called after the refusals and before the track's bytes change, so a failed merge leaves the
  // undo buffer alone.
  if (undo) undobuf(0);
  u8 *w = trk[track];
  // The tail moves first, because a merged part longer than the old one would overwrite its
  // beginning. Old and new place can overlap, hence memmove.
  std::memmove(w + start + r, w + stop, static_cast<std::size_t>(len - stop));
  std::memcpy(w + start, dat, static_cast<std::size_t>(r));
  tr_len[track] = n;
  return VIS_MIX_DONE;
}

int vis_store_new(int pos, const vis_list &l, const vis_kind &k, const vis_data *d) {
  if (needs_data(k, d)) return -1;
  int len = trk_bytes(track);
  // pos must lie on an event of the track; the last one allowed is the end event, where the new
  // data is divided into measures.
  if (pos < 0 || pos > len - EVENT) return -1;
  bool at_end = trk[track][pos] == EV_END;
  int n = vis_bufset(pos, l, k, d, at_end, false, dat2, work_size);
  if (n < 0 || static_cast<long long>(len) + n > TRACK_SIZE) {
    msg("Track buffer exhausted.");
    return -1;
  }
  const u8 *ev = trk[track];
  // Worked out from the neighbours on both sides and the new bytes. At the start of the track
  // there is no event before, so null is passed.
  int shift = meas_shift(pos > 0 ? ev + pos - EVENT : nullptr, dat2, n, ev + pos);
  if (trk_check(n) != 0) return -1;
  // Kept before same_shift, so that a failing trk_shift can take back what same_shift has already
  // changed in this track.
  vis_keep();
  undobuf(0);
  if (shift > 0 && same_shift(pos, 0, shift) != 0) return -1;
  if (trk_shift(pos, n) != 0) {
    vis_restore();
    return -1;
  }
  std::memcpy(trk[track] + pos, dat2, static_cast<std::size_t>(n));
  return n;
}

}  // namespace quil
