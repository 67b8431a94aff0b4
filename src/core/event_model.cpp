// Measure arithmetic over a track buffer and the renumbering of a track.
#include "core/event_model.h"

#include <cstring>

#include "core/settings.h"
#include "core/song_store.h"

namespace quil {

int trk_bytes(int t) { return tr_len[t] > 0 ? tr_len[t] & ~(EVENT - 1) : 0; }

// Walks the events once with the channel in effect in c and the current measure number in n. An
// empty track is first given a single end event, provided its allocation holds one.
void trk_cluc() {
  u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (len < EVENT) {
    // No room for anything but the end event.
    if (tr_alc[track] < EVENT) return;
    len = EVENT;
    ev[0] = EV_END;
  }
  int c = mch[track];
  int n = 1;
  for (int p = 0; p < len; p += EVENT) {
    u8 *e = ev + p;
    switch (e[0]) {
      case EV_MIDI_CH: c = e[2]; break;
      case EV_PROGRAM: e[3] = static_cast<u8>(c); break;
      // Notes followed directly by this event take n from 1 to 3: one step for the notes' own
      // measure, one for the reference. After a boundary event only the second step is needed.
      case EV_SAME_MEASURE:
        // A same-measure event right after ordinary events closes their run
        // as a measure of its own.
        if (p > 0 && ev[p - EVENT] < EV_SAME_MEASURE) ++n;
        ++n;
        break;
      case EV_MEASURE_END:
        e[2] = static_cast<u8>((n >> 8) & 0xFF);
        e[3] = static_cast<u8>(n & 0xFF);
        ++n;
        break;
      // Shortening len ends the loop after this event, which drops whatever follows the first end
      // event.
      case EV_END: len = p + EVENT; break;
      case 0xFF: ++n; break;  // a stray boundary code still ends its measure
      default: break;
    }
  }
  tr_len[track] = len;
  // Without an end event in the track, the last event is overwritten by one, so the length does
  // not grow.
  ev[len - EVENT] = EV_END;
}

int meas_no(int pos) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos > len) pos = len;
  int n = 1;
  // A measure starts at q when the event before it is a boundary or q itself is a same-measure
  // event; both together count once. With a note at 0, a measure end at 4 and a note at 8,
  // position 4 gives 1 and 8 gives 2.
  for (int q = EVENT; q <= pos; q += EVENT) {
    if (is_boundary(ev[q - EVENT]) || (q < len && ev[q] == EV_SAME_MEASURE)) ++n;
  }
  return n;
}

int meas_add(int m) {
  if (m < 2) return 0;
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  int n = 1;
  for (int j = 0; j < len - EVENT; j += EVENT) {
    if (is_boundary(ev[j]) || ev[j + EVENT] == EV_SAME_MEASURE) {
      if (++n == m) return j + EVENT;
    }
  }
  return -1;
}

int meas_len(int pos) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos < 0) pos = 0;
  int p = pos;
  // The end event stops the scan before it is counted, so a call at the end event returns 0.
  while (p < len && ev[p] != EV_END) {
    p += EVENT;
    if (is_boundary(ev[p - EVENT])) break;
  }
  return p - pos;
}

int add_set(int t, int *table, int size) {
  const u8 *ev = trk[t];
  int len = trk_bytes(t);
  int k = 0;
  if (size > 0) table[0] = 0;
  for (int j = 0; j < len; j += EVENT) {
    if (is_boundary(ev[j]) || (j + EVENT < len && ev[j + EVENT] == EV_SAME_MEASURE)) {
      ++k;
      // Counting goes on when the table is full. For a note, a measure end, a note and the end
      // event, the entries are 0, 8 and 16 and the result is 2; 16 is the track length.
      if (k < size) table[k] = j + EVENT;
    }
  }
  if (k + 1 < size) std::memset(table + k + 1, 0, static_cast<std::size_t>(size - k - 1) * sizeof *table);
  return k;
}

int buf_meas(const u8 *buf, int len) {
  int n = 0;
  for (int j = 0; j < len; j += EVENT) {
    if (is_boundary(buf[j]) || (j + EVENT < len && buf[j + EVENT] == EV_SAME_MEASURE)) ++n;
  }
  return n;
}

int dat_add(int len, int m) {
  if (m < 2) return 0;
  int n = 1;
  for (int j = 0; j < len - EVENT; j += EVENT) {
    if (is_boundary(dat[j]) && ++n == m) return j + EVENT;
  }
  return -1;
}

int same_target(int t, int pos, const int *table, int measures) {
  const u8 *ev = trk[t];
  int len = tr_len[t];
  if (pos < 0 || pos >= len || ev[pos] != EV_SAME_MEASURE) return -1;
  int at = pos;
  // The step limit ends loops through several references; a reference to itself is caught below by
  // target == at.
  for (int steps = 0; steps <= measures; ++steps) {
    int m = same_index(ev + at);
    // Entries from index measures on are no measure start (add_set's entry
    // k is the track length).
    if (m >= measures) return -1;
    int target = table[m];
    if (target < 0 || target >= len || target == at) return -1;
    if (ev[target] != EV_SAME_MEASURE) return target;
    at = target;
  }
  return -1;
}

}  // namespace quil
