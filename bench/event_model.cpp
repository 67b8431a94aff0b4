// Whole-track scans of the event model on a full 64 KB track.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"

using namespace quil;

namespace {

constexpr int FULL = 65488;  // TRACK_SIZE of a 64 KB track

// A full track of 16-event measures (chords, a controller, a comment every
// few measures) with a same-measure event after every eighth measure, or one
// measure holding the whole track.
std::vector<u8> &make_track(bool one_measure) {
  // Static because trk[0] keeps pointing into it after the return. Each call rewrites the
  // contents, so a benchmark must build its own shape before measuring.
  static std::vector<u8> buf;
  buf.assign(FULL, 0);
  int p = 0, m = 0;
  auto put = [&](int a, int b, int c, int d) {
    buf[p] = static_cast<u8>(a);
    buf[p + 1] = static_cast<u8>(b);
    buf[p + 2] = static_cast<u8>(c);
    buf[p + 3] = static_cast<u8>(d);
    p += EVENT;
  };
  while (p < FULL - 20 * EVENT) {
    // A reference stands for a whole measure, so it skips the notes and the 0xFD. As m is 7, 15,
    // 23 and so on, m % 4 is 3 each time.
    if (!one_measure && m % 8 == 7) {
      put(0xFC, m % 4, 0, 0);
      ++m;
      continue;
    }
    if (m % 5 == 0) {
      // One comment takes ten events: this one and nine 0xF7 continuations, two characters in
      // each.
      put(0xF6, 0, 'a', 'b');
      for (int i = 0; i < 9; ++i) put(0xF7, 0, 'c', 'd');
    }
    put(0xEB, 0, 7, 100);
    put(0xE6, 0, 1 + m % 32, 0);
    put(0xEC, 0, m % 128, 0);
    for (int i = 0; i < 4; ++i) {
      // The first two notes have step 0 and sound with the third, whose 12 steps move time on;
      // four chords make 48 steps.
      put(60, 0, 10, 64);
      put(64, 0, 10, 64);
      put(67, 12, 10, 64);
    }
    if (!one_measure) put(0xFD, 0, 0, 0);
    ++m;
  }
  while (p < FULL - EVENT) put(62, 1, 1, 64);
  // Either shape stops the main loop at 16360 events; 11 filler notes follow, so this end mark is
  // event 16372, at offset FULL - EVENT, which the benchmarks below pass as a position.
  put(0xFE, 0, 0, 0);
  trk[0] = buf.data();
  tr_len[0] = FULL;
  tr_alc[0] = FULL;
  track = 0;
  mch[0] = 1;
  return buf;
}

void BM_trk_cluc(benchmark::State &state) {
  make_track(false);
  for (auto _ : state) {
    trk_cluc();
    // trk_cluc() is called for its effect on the track, so the last event is read back as the
    // observed result.
    benchmark::DoNotOptimize(trk[0][FULL - EVENT]);
  }
  state.SetBytesProcessed(static_cast<s64>(state.iterations()) * FULL);
}
BENCHMARK(BM_trk_cluc)->Unit(benchmark::kMicrosecond);

void BM_add_set(benchmark::State &state) {
  make_track(false);
  static int table[MEASURE_TABLE];
  for (auto _ : state) {
    benchmark::DoNotOptimize(add_set(0, table));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<s64>(state.iterations()) * FULL);
}
BENCHMARK(BM_add_set)->Unit(benchmark::kMicrosecond);

void BM_add_set_whole_track_table(benchmark::State &state) {
  make_track(false);
  // One entry per event and one over, 16373 in all, so the table has room even if every event were
  // a measure; the size is passed since it differs from the MEASURE_TABLE used above.
  static int table[FULL / EVENT + 1];
  for (auto _ : state) {
    benchmark::DoNotOptimize(add_set(0, table, FULL / EVENT + 1));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_add_set_whole_track_table)->Unit(benchmark::kMicrosecond);

void BM_meas_no_last_event(benchmark::State &state) {
  make_track(false);
  for (auto _ : state) benchmark::DoNotOptimize(meas_no(FULL - EVENT));
}
BENCHMARK(BM_meas_no_last_event)->Unit(benchmark::kMicrosecond);

// One measure as long as the track: the longest walks the step functions do.
void BM_step_cluc_one_measure(benchmark::State &state) {
  make_track(true);
  for (auto _ : state) benchmark::DoNotOptimize(step_cluc(FULL - EVENT));
}
BENCHMARK(BM_step_cluc_one_measure)->Unit(benchmark::kMicrosecond);

void BM_sttm_ad_one_measure(benchmark::State &state) {
  make_track(true);
  // 1 << 30 is far past the track's 46187 steps (962 rounds of 48 and 11 filler notes of 1), so a
  // step count cannot reach it before the end.
  for (auto _ : state) benchmark::DoNotOptimize(sttm_ad(0, 1 << 30));
}
BENCHMARK(BM_sttm_ad_one_measure)->Unit(benchmark::kMicrosecond);

void BM_step_no_one_measure(benchmark::State &state) {
  make_track(true);
  for (auto _ : state) benchmark::DoNotOptimize(step_no(FULL - EVENT));
}
BENCHMARK(BM_step_no_one_measure)->Unit(benchmark::kMicrosecond);

}  // namespace
