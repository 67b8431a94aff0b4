// The track editor's work per key on a full 64 KB track: a window redraw
// (measure and step numbers found from the start), the measure shift of an
// insertion near the track start, and the copy buffer fill; and the check
// of every same-measure reference when the editor opens a 256 KB track; the
// companion of a repeat across the whole track, and R copying one measure
// 200 times in front of a quarter-full track's references.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "console/screen.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/editor_utilities.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "transform/same_shift.h"

using namespace quil;

namespace {

constexpr int FULL = 65488;  // TRACK_SIZE of a 64 KB track

std::vector<u8> s_track, s_copy, s_work, s_undo;

// Measures of 12 notes, every eighth one a reference to an earlier one; or
// one measure holding the whole track.
void make_track(bool one_measure) {
  s_track.assign(FULL, 0);
  s_copy.assign(FULL, 0);
  s_undo.assign(FULL, 0);
  s_work.assign(FULL + 32768, 0);
  TRACK_SIZE = FULL;
  work_size = FULL + 32768;
  cpbuf = s_copy.data();
  rcpbuf = s_undo.data();
  dat = s_work.data();
  int p = 0, m = 0;
  auto put = [&](int a, int b, int c, int d) {
    u8 *e = s_track.data() + p;
    e[0] = static_cast<u8>(a);
    e[1] = static_cast<u8>(b);
    e[2] = static_cast<u8>(c);
    e[3] = static_cast<u8>(d);
    p += EVENT;
  };
  while (p < FULL - 16 * EVENT) {
    if (!one_measure && m % 8 == 7) {
      put(0xFC, m % 4, 0, 0);
      ++m;
      continue;
    }
    for (int i = 0; i < 4; ++i) {
      put(60, 0, 10, 64);
      put(64, 0, 10, 64);
      put(67, 12, 10, 64);
    }
    if (!one_measure) put(0xFD, 0, 0, 0);
    ++m;
  }
  while (p < FULL - EVENT) put(62, 1, 1, 64);
  put(0xFE, 0, 0, 0);
  iswindowopened = 1;  // messages go to the (absent) screen, not the terminal
  trk[0] = s_track.data();
  tr_len[0] = FULL;
  tr_alc[0] = FULL;
  track = 0;
  mch[0] = 1;
  trk_cluc();
}

void BM_window_redraw_at_track_end(benchmark::State &state) {
  make_track(state.range(0) != 0);
  int top = real_po(FULL - EVENT, 23);
  for (auto _ : state) benchmark::DoNotOptimize(trk_dis(WIN_TOP, top, WIN_ROWS));
}
BENCHMARK(BM_window_redraw_at_track_end)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_same_shift_insert_near_start(benchmark::State &state) {
  make_track(false);
  for (auto _ : state) {
    state.PauseTiming();
    make_track(false);
    state.ResumeTiming();
    same_shift(52, 0, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_same_shift_insert_near_start)->Unit(benchmark::kMicrosecond);

void BM_copy_buffer_whole_track(benchmark::State &state) {
  make_track(false);
  for (auto _ : state) benchmark::DoNotOptimize(cpybuf_set(0, 0, FULL / 2));
}
BENCHMARK(BM_copy_buffer_whole_track)->Unit(benchmark::kMicrosecond);

// A 256 KB track (-M256): 1024 measures of one note, then 60,000 references
// to them.
void make_reference_track() {
  constexpr int BIG = 262092;
  s_track.assign(BIG, 0);
  TRACK_SIZE = BIG;
  int p = 0;
  auto put = [&](int a, int b, int c) {
    u8 *e = s_track.data() + p;
    e[0] = static_cast<u8>(a);
    e[1] = static_cast<u8>(b);
    e[2] = static_cast<u8>(c);
    e[3] = 0;
    p += EVENT;
  };
  for (int m = 0; m < 1024; ++m) {
    put(60, 48, 40);
    put(0xFD, 0, 0);
  }
  for (int i = 0; i < 60000; ++i) put(0xFC, i % 1024 & 0xFF, (i % 1024) >> 8);
  put(0xFE, 0, 0);
  iswindowopened = 1;
  trk[0] = s_track.data();
  tr_len[0] = p;
  tr_alc[0] = BIG;
  track = 0;
}

void BM_reference_check_60000_references(benchmark::State &state) {
  make_reference_track();
  for (auto _ : state) benchmark::DoNotOptimize(same_check(0, tr_len[0]));
}
BENCHMARK(BM_reference_check_60000_references)->Unit(benchmark::kMillisecond);

void BM_find_rep_across_the_track(benchmark::State &state) {
  make_track(true);
  s_track[0] = 0xF9;
  s_track[FULL - 2 * EVENT] = 0xF8;
  for (auto _ : state) benchmark::DoNotOptimize(find_rep(0));
}
BENCHMARK(BM_find_rep_across_the_track)->Unit(benchmark::kMicrosecond);

// The track cut to its first quarter, with room to grow to a full track.
void quarter_track() {
  make_track(false);
  constexpr int END = FULL / 4 & ~(EVENT - 1);
  std::memset(s_track.data() + END, 0, EVENT);
  s_track[END] = 0xFE;
  tr_len[0] = END + EVENT;
}

void BM_replicate_one_measure_200_times(benchmark::State &state) {
  rep_values v;
  v.times = 200;
  for (auto _ : state) {
    state.PauseTiming();
    quarter_track();
    state.ResumeTiming();
    replicate_run(0, 0, v);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_replicate_one_measure_200_times)->Unit(benchmark::kMillisecond);

}  // namespace
