// Step totals of the track list: one full track with repeats and
// same-measure references, and all 36 tracks as after a song load.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/settings.h"
#include "core/song_store.h"
#include "core/step_total.h"
#include "song/track_sizes.h"

using namespace quil;

namespace {

constexpr int FULL = 65488;  // TRACK_SIZE of a 64 KB track

// Measures of eight notes, every fourth one inside a repeat, every eighth a
// reference to an earlier measure.
void make_track(std::vector<u8> &buf, int t) {
  buf.assign(FULL, 0);
  int p = 0, m = 0;
  auto put = [&](int a, int b, int c, int d) {
    buf[p] = static_cast<u8>(a);
    buf[p + 1] = static_cast<u8>(b);
    buf[p + 2] = static_cast<u8>(c);
    buf[p + 3] = static_cast<u8>(d);
    p += EVENT;
  };
  while (p < FULL - 16 * EVENT) {
    if (m % 8 == 7) {
      put(0xFC, (m - 3) & 0xFF, ((m - 3) >> 8) & 3, 0);
    } else {
      bool rep = m % 4 == 1;
      if (rep) put(0xF9, 0, 0, 0);
      for (int i = 0; i < 8; ++i) put(60 + i, 12, 10, 64);
      if (rep) put(0xF8, 2, 0, 0);
      put(0xFD, 0, 0, 0);
    }
    ++m;
  }
  while (p < FULL - EVENT) put(62, 1, 1, 64);
  put(0xFE, 0, 0, 0);
  trk[t] = buf.data();
  tr_len[t] = FULL;
  tr_alc[t] = FULL;
}

void BM_step_cluc2_full_track(benchmark::State &state) {
  std::vector<u8> buf;
  make_track(buf, 0);
  for (auto _ : state) benchmark::DoNotOptimize(step_cluc2(0, 0, tr_len[0]));
  state.SetBytesProcessed(state.iterations() * FULL);
}
BENCHMARK(BM_step_cluc2_full_track);

void BM_trksize_c_36_full_tracks(benchmark::State &state) {
  static std::vector<u8> bufs[TRACKS];
  for (int t = 0; t < TRACKS; ++t) make_track(bufs[t], t);
  for (auto _ : state) {
    trksize_c();
    benchmark::DoNotOptimize(tr_step[35]);
  }
  state.SetBytesProcessed(state.iterations() * FULL * TRACKS);
}
BENCHMARK(BM_trksize_c_36_full_tracks);

}  // namespace
