#include "transform/same_shift.h"

#include <cstdio>
#include <cstring>

#include "console/key_calls.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"

namespace quil {

namespace {

constexpr int MEAS_INDEXES = 1024;

// Measure starts counted along a run of event codes: one for every code
// after a boundary event and for every same-measure event after the first.
struct meas_counter {
  int count = 0;
  int seen = 0;
  u8 last = 0;
  void add(u8 code) {
    if (seen && (is_boundary(last) || code == EV_SAME_MEASURE)) ++count;
    last = code;
    ++seen;
  }
};

}  // namespace

int meas_shift(const u8 *prev, const u8 *ins, int len, const u8 *next) {
  meas_counter with, without;
  if (prev) {
    with.add(prev[0]);
    without.add(prev[0]);
  }
  for (int j = 0; j + EVENT <= len; j += EVENT) with.add(ins[j]);
  if (next) {
    with.add(next[0]);
    without.add(next[0]);
  }
  return with.count - without.count;
}

int same_shift(int pos, int mode, int n) {
  static int table[MEASURE_TABLE];
  static int remap[MEAS_INDEXES];
  if (n <= 0) return 0;
  msg_clr();
  int c = track;
  const u8 *ev = trk[c];
  int len = trk_bytes(c);
  if (pos < 0) pos = 0;
  if (pos > len - EVENT) pos = len > EVENT ? len - EVENT : 0;
  int m0 = meas_no(pos) - 1;
  int m1 = m0 + n;
  int measures = add_set(c, table, MEASURE_TABLE);
  if (measures > MEASURE_TABLE) measures = MEASURE_TABLE;
  std::memset(remap, 0, sizeof remap);
  if (m0 < MEAS_INDEXES) {
    if (mode == 0) {
      u8 at = ev[pos];
      if (pos > 0 && ev[pos - EVENT] <= EV_LAST_INNER && at <= EV_LAST_INNER) ++m0;
      if (at == EV_MEASURE_END || at == EV_END || at == 0xFF) {
        ++m0;
        ++m1;
      }
      for (int k = MEAS_INDEXES - n; k < MEAS_INDEXES; ++k)
        if (k >= 0) remap[k] = -1;
    } else {
      if (pos + EVENT < len && ev[pos] > EV_SAME_MEASURE && ev[pos + EVENT] > EV_SAME_MEASURE) {
        ++m1;
        ++m0;
      }
      int top = m1 < MEAS_INDEXES ? m1 : MEAS_INDEXES;
      for (int k = m0; k < top; ++k) remap[k] = -1;
      if (m1 < measures) pos = table[m1];
      else pos = len - EVENT;
    }
  }
  // The new track is built in dat, every reference from pos on resolved to
  // its final index in one pass; the track changes only when all of it
  // could be built.
  int out = 0;
  int limit = TRACK_SIZE < work_size ? TRACK_SIZE : work_size;
  bool full = false, lost = false;
  int invalid = 0;
  auto put = [&](const u8 *e) {
    if (out + EVENT > limit) {
      full = true;
      return;
    }
    std::memcpy(dat + out, e, EVENT);
    out += EVENT;
  };
  auto put_same = [&](int k, u8 b3) {
    const u8 same[4] = {EV_SAME_MEASURE, static_cast<u8>(k & 0xFF), static_cast<u8>(k >> 8), b3};
    put(same);
  };
  const u8 end_ev[4] = {EV_MEASURE_END, 0, 0, 0};
  int index = 0;  // measure index of the event at p in the old track
  for (int p = 0; p < len && !full && !lost; p += EVENT) {
    const u8 *e = ev + p;
    if (p > 0 && (is_boundary(ev[p - EVENT]) || e[0] == EV_SAME_MEASURE)) ++index;
    if (p < pos || e[0] != EV_SAME_MEASURE) {
      put(e);
      continue;
    }
    int k = same_index(e);
    if (remap[k] > 0) {
      // A later reference to a deleted measure: to the copy made of it,
      // which stands after the deleted measures and moves down with them.
      int v = remap[k] - 1 - n;
      if (v > MEAS_INDEXES - 1) lost = true;
      else put_same(v, e[3]);
      continue;
    }
    if (remap[k] < 0) {
      if (mode == 1) remap[k] = index + 1;
      if (out > 0 && dat[out - EVENT] <= EV_LAST_INNER) put(end_ev);
      if (k < measures) {
        int q = table[k];
        if (q < len && ev[q] != EV_SAME_MEASURE) {
          for (; q < len && !is_boundary(ev[q]); q += EVENT) {
            put(ev + q);
            if (q + EVENT < len && ev[q + EVENT] == EV_SAME_MEASURE) break;
          }
        }
      }
      put(end_ev);
      continue;
    }
    if (k >= m0) {
      if (mode == 0) {
        k += n;
        if (k > MEAS_INDEXES - 1) {
          k = MEAS_INDEXES - 1;
          ++invalid;
        }
      } else if (k < m1) {
        k = 0;
        ++invalid;
      } else {
        k -= n;
      }
    }
    put_same(k, e[3]);
  }
  if (full || lost) {
    msg("Track buffer exhausted.");
    keyclr();
    return -1;
  }
  if (size_change(c, out) != 0) {
    keyclr();
    return -1;
  }
  std::memcpy(trk[c], dat, static_cast<std::size_t>(out));
  tr_len[c] = out;
  if (invalid) {
    char text[48];
    std::snprintf(text, sizeof text, "%4d times of SAME MEAS is invalid", invalid);
    msg(text);
  }
  keyclr();
  return 0;
}

}  // namespace quil
