// Each track transformation on a full 64 KB track (TRACK_SIZE 65488): a
// varied track of chords, ties, rests, channel changes, comments,
// exclusives, repeats, equal measures and same-measure references; and the
// worst cases of the two compressions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/note_settings.h"
#include "transform/quantise.h"
#include "transform/track_compress.h"
#include "transform/track_expand.h"
#include "transform/track_mix.h"
#include "transform/track_optimise.h"

using namespace quil;

namespace {

constexpr int FULL = 65488;

std::vector<u8> s_area, s_copy, s_undo, s_work, s_work2;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  TRACK_SIZE = FULL;
  buff_size = buff_max = 36 * FULL;
  work_size = FULL + 32768;
  s_area.assign(static_cast<std::size_t>(buff_size), 0);
  s_copy.assign(FULL, 0);
  s_undo.assign(FULL, 0);
  s_work.assign(static_cast<std::size_t>(work_size), 0);
  s_work2.assign(static_cast<std::size_t>(work_size), 0);
  trk[0] = s_area.data();
  cpbuf = s_copy.data();
  rcpbuf = s_undo.data();
  dat = s_work.data();
  dat2 = s_work2.data();
  dinit();
}

struct builder {
  std::vector<u8> v;
  int limit;
  explicit builder(int bytes) : limit(bytes - EVENT) {}
  bool room(int events) const { return static_cast<int>(v.size()) + 4 * events <= limit; }
  void put(int a, int b = 0, int c = 0, int d = 0) {
    for (int x : {a, b, c, d}) v.push_back(static_cast<u8>(x));
  }
  std::vector<u8> done() {
    while (static_cast<int>(v.size()) < limit) put(62, 1, 1, 64);
    put(0xFE);
    return v;
  }
};

// Eight measure patterns in turn; every fifth measure repeats the one
// before it, every ninth is a reference to the one four back. Without
// references and repeats when plain is set (a track as expanded).
std::vector<u8> varied(int bytes, bool plain = false) {
  builder b(bytes);
  int m = 0;
  while (b.room(40)) {
    int k = m % 8;
    if (!plain && m % 9 == 8) {
      b.put(0xFC, (m - 4) & 0xFF, ((m - 4) >> 8) & 3);
      ++m;
      continue;
    }
    if (m % 5 == 4) k = (m - 1) % 8;
    switch (k) {
      case 0:  // chords
        for (int i = 0; i < 4; ++i) b.put(67, 0, 40, 64), b.put(64, 0, 40, 64), b.put(60, 12 + i % 3, 40, 64);
        break;
      case 1:  // ties and rests
        b.put(60, 6, 60, 90), b.put(60, 12, 30, 70), b.put(0, 12), b.put(0, 18), b.put(62, 48, 40, 64);
        break;
      case 2:  // channel changes and controllers
        b.put(0xE6, 0, 1), b.put(0xEB, 12, 7, 100), b.put(0xEB, 12, 7, 100), b.put(0xE6, 0, 2), b.put(64, 24, 20, 64);
        b.put(0xE6, 0, 2), b.put(65, 24, 20, 64);
        break;
      case 3:  // an exclusive and a comment
        b.put(0x98, 12), b.put(0xF7, 0, 0x41, 0x10), b.put(0xF7, 0, 0x42, 0xF7), b.put(0, 12);
        b.put(0xF6, 0, 'A', 'B'), b.put(0xF7, 0, 'C', 'D'), b.put(60, 24, 20, 64);
        break;
      case 4:  // a repeat
        if (!plain) b.put(0xF9);
        b.put(60, 12, 10, 64), b.put(62, 12, 10, 64);
        if (!plain) b.put(0xF8, 2);
        break;
      case 5:  // a run of equal steps
        for (int i = 0; i < 8; ++i) b.put(60, 6, 5, 64);
        break;
      default:  // notes off the grid
        for (int i = 0; i < 4; ++i) b.put(60 + i, 10 + 3 * i, 20, 64);
        break;
    }
    b.put(0xFD);
    ++m;
  }
  return b.done();
}

// One run of distinct events: no unit repeats.
std::vector<u8> distinct_run(int bytes) {
  builder b(bytes);
  for (int i = 0; b.room(1); ++i) b.put(i % 128, 1 + i / 128 % 200, 1 + i % 200, 1 + i % 127);
  return b.done();
}

// Distinct measures of equal length: every one is compared with all kept.
std::vector<u8> distinct_measures(int bytes) {
  builder b(bytes);
  for (int i = 0; b.room(2); ++i) b.put(i % 128, 1 + i / 128 % 200, 10, 64), b.put(0xFD);
  return b.done();
}

void lay(int t, const std::vector<u8> &v) {
  track = t;
  size_change(t, static_cast<int>(v.size()));
  std::memcpy(trk[t], v.data(), v.size());
  tr_len[t] = static_cast<int>(v.size());
  mch[t] = 1;
}

// Runs f on a fresh copy of the track each time; the copy is not timed.
template <class F>
void on_track(benchmark::State &state, const std::vector<u8> &v, F f) {
  setup();
  for (auto _ : state) {
    state.PauseTiming();
    lay(0, v);
    state.ResumeTiming();
    f();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(v.size()));
}

void BM_trk_ext_sub(benchmark::State &state) {
  // Half a track of references and repeats expands to about a full one.
  std::vector<u8> v = varied(FULL / 2 + 4096);
  on_track(state, v, [] { benchmark::DoNotOptimize(trk_ext_sub(0, cpbuf)); });
}
BENCHMARK(BM_trk_ext_sub)->Unit(benchmark::kMicrosecond);

void BM_repeat_ext(benchmark::State &state) {
  setup();
  builder b(FULL / 2);
  while (b.room(4)) b.put(0xF9), b.put(60, 12, 10, 64), b.put(62, 12, 10, 64), b.put(0xF8, 3);
  std::vector<u8> v = b.done();
  for (auto _ : state) {
    std::memcpy(dat, v.data(), v.size());
    benchmark::DoNotOptimize(repeat_ext(cpbuf, static_cast<int>(v.size())));
  }
}
BENCHMARK(BM_repeat_ext)->Unit(benchmark::kMicrosecond);

void BM_trk_mix_sub(benchmark::State &state) {
  setup();
  std::vector<u8> a = varied(FULL / 2, true), b = varied(FULL / 2, true);
  for (auto _ : state) benchmark::DoNotOptimize(trk_mix_sub(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())));
}
BENCHMARK(BM_trk_mix_sub)->Unit(benchmark::kMicrosecond);

void BM_tai_compres(benchmark::State &state) {
  on_track(state, varied(FULL), [] { benchmark::DoNotOptimize(tai_compres(0, 0, tr_len[0])); });
}
BENCHMARK(BM_tai_compres)->Unit(benchmark::kMicrosecond);

void BM_trk_opt_sub(benchmark::State &state) {
  on_track(state, varied(FULL), [] { trk_opt_sub(0, 0, tr_len[0]); });
}
BENCHMARK(BM_trk_opt_sub)->Unit(benchmark::kMicrosecond);

void BM_repeat_comp(benchmark::State &state) {
  on_track(state, varied(FULL), [] { benchmark::DoNotOptimize(repeat_comp(0)); });
}
BENCHMARK(BM_repeat_comp)->Unit(benchmark::kMicrosecond);

void BM_repeat_comp_one_distinct_run(benchmark::State &state) {
  on_track(state, distinct_run(FULL), [] { benchmark::DoNotOptimize(repeat_comp(0)); });
}
BENCHMARK(BM_repeat_comp_one_distinct_run)->Unit(benchmark::kMicrosecond);

void BM_same_meas_conv(benchmark::State &state) {
  on_track(state, varied(FULL), [] { benchmark::DoNotOptimize(same_meas_conv(0)); });
}
BENCHMARK(BM_same_meas_conv)->Unit(benchmark::kMicrosecond);

void BM_same_meas_conv_distinct_measures(benchmark::State &state) {
  on_track(state, distinct_measures(FULL), [] { benchmark::DoNotOptimize(same_meas_conv(0)); });
}
BENCHMARK(BM_same_meas_conv_distinct_measures)->Unit(benchmark::kMicrosecond);

void BM_quan_apply(benchmark::State &state) {
  on_track(state, varied(FULL), [] { quan_apply(0, 0, tr_len[0], 12, 100); });
}
BENCHMARK(BM_quan_apply)->Unit(benchmark::kMicrosecond);

void BM_note_order(benchmark::State &state) {
  on_track(state, varied(FULL), [] { note_order(0, tr_len[0] - EVENT, 0); });
}
BENCHMARK(BM_note_order)->Unit(benchmark::kMicrosecond);

void BM_note_spread(benchmark::State &state) {
  on_track(state, varied(FULL), [] { note_spread(0, tr_len[0] - EVENT, 12, 1); });
}
BENCHMARK(BM_note_spread)->Unit(benchmark::kMicrosecond);

void BM_velo_apply(benchmark::State &state) {
  int mode = static_cast<int>(state.range(0));
  on_track(state, varied(FULL), [mode] { velo_apply(0, tr_len[0] - EVENT, mode, 10, 100); });
}
BENCHMARK(BM_velo_apply)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
