/*
 * Opens gaps in the current track, and flattens a range of a track into the shared buffer dat by
 * putting the events of a measure in place of each reference to it. The expansion looks up measure
 * starts in a table filled by add_set, follows chains of references there, and writes through
 * ext_out, which holds the write position and refuses what would pass work_size. The caller takes
 * the returned length and reads the events from dat.
 */
#include "transform/track_shift.h"

#include <cstdio>
#include <cstring>

#include "console/dos_calls.h"
#include "console/key_calls.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"

namespace quil {

int trk_shift(int pos, int n) {
  int c = track;
  if (n <= 0) return 0;
  if (pos < 0) pos = 0;
  if (pos > tr_len[c]) pos = tr_len[c];
  if (tr_len[c] + n > tr_alc[c] && size_add(c, tr_len[c] + n - tr_alc[c]) != 0) return -1;
  // tr_len grows only after the move, since the number of bytes to move comes from the old length:
  // with length 40, pos 8 and n 4, the 32 bytes at 8 go to 12.
  memcpy_l(trk[c] + pos + n, trk[c] + pos, tr_len[c] - pos);
  tr_len[c] += n;
  return 0;
}

namespace {

struct ext_out {
  int len = 0;
  bool full = false;
  void put(const u8 *e) {
    if (len + EVENT > work_size) {
      full = true;
      return;
    }
    std::memcpy(dat + len, e, EVENT);
    len += EVENT;
  }
  void put_end() {
    const u8 e[4] = {EV_MEASURE_END, 0, 0, 0};
    put(e);
  }
  // The last event written; nothing written counts as a boundary (there is
  // no run to close).
  u8 last() const { return len ? dat[len - EVENT] : static_cast<u8>(EV_END); }
};

}  // namespace

void msg_count(int n, const char *none, const char *counted) {
  if (n == 0) {
    msg(none);
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%4d%s", n, counted);
  msg(text);
}

int same_ext_sub(int t, int from, int to, int report) {
  static int table[MEASURE_TABLE];
  const u8 *ev = trk[t];
  int len = trk_bytes(t);
  // The count from add_set may exceed the table, so it is clamped; indices are checked against
  // known before table is read.
  int k = add_set(t, table, MEASURE_TABLE);
  int known = k < MEASURE_TABLE ? k : MEASURE_TABLE;
  if (from < 0) from = 0;
  if (to > len) to = len;
  ext_out out;
  int extracted = 0;
  for (int p = from; p < to && !out.full; p += EVENT) {
    const u8 *e = ev + p;
    if (e[0] == EV_SAME_MEASURE && same_index(e) < known) {
      int m = same_index(e);
      int q = table[m];
      const u8 *from_ref = e;  // the event the current reference was read from
      // A chain is followed at most as many steps as the track has measures.
      for (int steps = 0;; ++steps) {
        // The chain came back to the event being expanded, so no measure can be copied. The event
        // turns into a measure end that keeps its other three bytes.
        if (q == p) {
          if (out.last() < EV_SAME_MEASURE) out.put_end();
          u8 end[4] = {EV_MEASURE_END, e[1], e[2], e[3]};
          out.put(end);
          break;
        }
        // The step limit ends loops that never pass p, such as a reference to B where B refers to
        // C and C to B.
        if (q >= len || steps > known) {
          // The reference leads nowhere: the event stays a reference.
          u8 same[4] = {EV_SAME_MEASURE, from_ref[1], from_ref[2], e[3]};
          out.put(same);
          break;
        }
        if (ev[q] != EV_SAME_MEASURE) {
          for (int r = q; r < len && !is_boundary(ev[r]); r += EVENT) out.put(ev + r);
          out.put_end();
          ++extracted;
          break;
        }
        int next = same_index(ev + q);
        if (next >= known || table[next] == q) {
          u8 same[4] = {EV_SAME_MEASURE, ev[q + 1], ev[q + 2], e[3]};
          out.put(same);
          break;
        }
        from_ref = ev + q;
        q = table[next];
      }
    } else {
      out.put(e);
    }
    // An expansion writes no measure end in front of itself, so plain events just before a
    // reference are closed here; otherwise they would run into the copied measure.
    if (out.last() < EV_SAME_MEASURE && p + EVENT < to && ev[p + EVENT] == EV_SAME_MEASURE) out.put_end();
  }
  if (report) msg_count(extracted, "No measures are extracted.", " measures are extracted.");
  keyclr();
  return out.len;
}

}  // namespace quil
