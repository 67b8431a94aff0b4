#include "transform/track_insert.h"

#include <cstdio>
#include <cstring>

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/same_shift.h"
#include "transform/track_shift.h"

namespace quil {

namespace {

// Measures a reference may name: 1-1024.
constexpr int SAME_MEASURES_MAX = 1024;

// A buffer of TRACK_SIZE bytes, made again should TRACK_SIZE have grown
// (start-up fixes it; tests set it more than once).
u8 *track_sized(u8 *&buf, int &size) {
  if (!buf || size < TRACK_SIZE) {
    delete[] buf;
    size = TRACK_SIZE;
    buf = new u8[static_cast<std::size_t>(size)];
  }
  return buf;
}

}  // namespace

int trk_insert(int pos, const u8 *events, int len) {
  static u8 *copy = nullptr, *backup = nullptr;
  static int copy_size = 0, backup_size = 0;
  if (len <= 0) return 0;
  if (len > TRACK_SIZE) {
    msg("Track buffer exhausted.");
    return -1;
  }
  // The events may lie in the track itself, which moves from here on.
  track_sized(copy, copy_size);
  std::memmove(copy, events, static_cast<std::size_t>(len));
  const u8 *ev = trk[track];
  int tl = trk_bytes(track);
  if (pos > tl - EVENT) pos = tl - EVENT;
  if (pos < 0) pos = 0;
  int n = meas_shift(pos > 0 ? ev + pos - EVENT : nullptr, copy, len, pos < tl ? ev + pos : nullptr);
  if (trk_check(len) != 0) return -1;
  // Renumbering may expand references and so take the room just found:
  // the track is kept to be put back.
  int kept = 0;
  if (n > 0) {
    track_sized(backup, backup_size);
    kept = tr_len[track] <= TRACK_SIZE ? tr_len[track] : TRACK_SIZE;
    std::memcpy(backup, trk[track], static_cast<std::size_t>(kept));
    if (same_shift(pos, 0, n) != 0) return -1;
  }
  if (trk_shift(pos, len) != 0) {
    if (kept && size_change(track, kept) == 0) {
      std::memcpy(trk[track], backup, static_cast<std::size_t>(kept));
      tr_len[track] = kept;
    }
    return -1;
  }
  std::memcpy(trk[track] + pos, copy, static_cast<std::size_t>(len));
  return 0;
}

int trk_remove(int pos, int len) {
  const u8 *ev = trk[track];
  int tl = trk_bytes(track);
  if (pos < 0 || len <= 0 || pos + len > tl) return 0;
  int n = meas_shift(pos > 0 ? ev + pos - EVENT : nullptr, ev + pos, len, pos + len < tl ? ev + pos + len : nullptr);
  if (n > 0 && same_shift(pos, 1, n) != 0) return -1;
  trk_delete(pos, len);
  return 0;
}

int same_check(int pos, int len) {
  // One walk from the track start: the measure number and the first
  // positions of the measures a reference may name (1-1024) are kept as
  // the walk goes, so the check stays linear in the track length.
  static int starts[SAME_MEASURES_MAX];
  int from = pos < 0 ? 0 : pos, to = pos + len;
  int meas = 1, bad = 0;
  starts[0] = 0;
  for (int p = 0; p < to && p < trk_bytes(track); p += EVENT) {
    u8 *ev = trk[track];
    if (p > 0 && (is_boundary(ev[p - EVENT]) || ev[p] == EV_SAME_MEASURE)) {
      if (meas < SAME_MEASURES_MAX) starts[meas] = p;
      ++meas;
    }
    if (p < from || ev[p] != EV_SAME_MEASURE) continue;
    int v = same_index(ev + p) + 1;
    if (v < meas && starts[v - 1] < SAME_OFFSET_LIMIT && ev[starts[v - 1]] != EV_SAME_MEASURE) continue;
    ++bad;
    // A measure end in its place; after ordinary events a second one keeps
    // the empty measure the reference stood for, so later numbers stay.
    bool after_run = p > 0 && ev[p - EVENT] <= EV_LAST_INNER;
    ev[p] = EV_MEASURE_END;
    ev[p + 1] = ev[p + 2] = ev[p + 3] = 0;
    if (after_run) {
      // The measure end closes the run before it: no measure starts here.
      --meas;
      if (trk_shift(p, EVENT) == 0) to += EVENT;
    }
  }
  if (bad) {
    char text[48];
    std::snprintf(text, sizeof text, "%4d times of SAME MEAS is invalid", bad);
    msg(text);
  }
  return bad;
}

}  // namespace quil
