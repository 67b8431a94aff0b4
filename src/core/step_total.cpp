#include "core/step_total.h"

#include "core/event_model.h"
#include "core/song_store.h"

namespace quil {

namespace {

constexpr int REPEAT_DEPTH = 16;
// Nested repeats multiply: a total past this is shown as this.
constexpr long long STEP_TOTAL_MAX = 0x7FFFFFFF;

long long capped(long long v) { return v > STEP_TOTAL_MAX ? STEP_TOTAL_MAX : v; }

}  // namespace

int step_cluc2(int t, int pos, int len) {
  if (t < 0 || t >= TRACKS || len <= 0) return 0;
  const u8 *e = trk[t];
  int n = trk_bytes(t);
  if (pos < 0) pos = 0;
  int end = pos + len < n ? pos + len : n;

  static int table[MEASURE_TABLE];
  int measures = -1;  // the measure table is built at the first reference

  long long sum = 0;
  long long pushed[REPEAT_DEPTH];
  int open = 0;
  int back = -1;  // where to continue after a referenced measure, -1 outside one
  int i = pos;
  while (i < end || back >= 0) {
    if (i >= n) break;
    const u8 *ev = e + i;
    u8 code = ev[0];
    if (back >= 0 && is_boundary(code)) {
      // The referenced measure is over: go on after its reference.
      i = back;
      back = -1;
      continue;
    }
    if (code < 0xF0) {
      sum = capped(sum + ev[1]);
    } else if (code == EV_REPEAT_START) {
      if (open < REPEAT_DEPTH) {
        pushed[open++] = sum;
        sum = 0;
      }
    } else if (code == EV_REPEAT_END) {
      if (open > 0) {
        int c = ev[1] == 0 || ev[1] == 255 ? 1 : ev[1];
        sum = capped(c * sum + pushed[--open]);
      }
    } else if (code == EV_SAME_MEASURE && back < 0) {
      if (measures < 0) {
        int found = add_set(t, table, MEASURE_TABLE);
        measures = found < MEASURE_TABLE ? found : MEASURE_TABLE;
      }
      // same_target follows chains and cuts loops.
      int target = same_target(t, i, table, measures);
      if (target >= 0 && target != i) {
        back = i + EVENT;
        i = target;
        continue;
      }
    }
    i += EVENT;
  }
  while (open > 0) sum = capped(sum + pushed[--open]);
  return static_cast<int>(sum);
}

void trksize_c() {
  for (int t = 0; t < TRACKS; ++t) tr_step[t] = step_cluc2(t, 0, tr_len[t]);
}

}  // namespace quil
