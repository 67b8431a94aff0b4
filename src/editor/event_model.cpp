/*
 * Finds where each measure of a track starts by walking its events once.
 */
#include "editor/event_model.h"

#include "core/song_store.h"

namespace quil {

int add_set(int t, int *table) {
  const u8 *p = trk[t];
  int len = tr_len[t];
  int k = 0;
  table[0] = 0;
  for (int j = 0; j < len; j += EVENT) {
    bool boundary = p[j] > 0xFB;
    // A same-measure reference starts a measure of its own, whatever event precedes it.
    bool next_same = j + EVENT < len && p[j + EVENT] == EV_SAME_MEASURE;
    if (boundary || next_same) {
      ++k;
      // Counting goes on when the table is full, so the result can exceed the last index.
      if (k < MEASURE_TABLE) table[k] = j + EVENT;
    }
  }
  for (int i = k + 1; i < MEASURE_TABLE; ++i) table[i] = 0;
  return k;
}

}  // namespace quil
