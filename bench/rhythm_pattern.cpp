// The rhythm editor's work when it moves between measures: filling the
// pattern of a 64-step measure at the end of a track that fills its 64 KB,
// and writing an edited pattern back there (the measure's place is looked
// for from the track start each time).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "console/screen.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "special/rhythm_pattern.h"

using namespace quil;

namespace {

constexpr int FULL = 65488;  // TRACK_SIZE of a 64 KB track

std::vector<u8> s_area, s_work;
int s_last = 0;

// Measures of four notes, then a last measure of 64 steps of a two-note
// chord; room is left for the edits.
void make_track() {
  TRACK_SIZE = FULL;
  buff_size = buff_max = 2 * FULL;
  work_size = FULL + 32768;
  s_area.assign(static_cast<std::size_t>(buff_size), 0);
  s_work.assign(static_cast<std::size_t>(work_size), 0);
  trk[0] = s_area.data();
  dat = s_work.data();
  dinit();
  iswindowopened = 1;
  std::memset(rhyno, 0, sizeof rhyno);
  rhyno[0] = 36;
  rhyno[2] = 42;
  for (int k = 0; k < 10; ++k) rhy_vel[k] = static_cast<u8>(14 * k);
  rhy_levels();
  size_change(0, FULL);
  u8 *e = trk[0];
  int p = 0;
  auto put = [&](int a, int b, int c, int d) {
    e[p] = static_cast<u8>(a), e[p + 1] = static_cast<u8>(b), e[p + 2] = static_cast<u8>(c), e[p + 3] = static_cast<u8>(d);
    p += EVENT;
  };
  while (p < FULL - 140 * EVENT) {
    for (int i = 0; i < 4; ++i) put(36, 12, 1, 100);
    put(0xFD, 0, 0, 0);
  }
  for (int s = 0; s < 64; ++s) {
    put(42, 0, 1, 80);
    put(36, 3, 1, 100);
  }
  put(0xFD, 0, 0, 0);
  put(0xFE, 0, 0, 0);
  tr_len[0] = p;
  track = 0;
  trk_cluc();
  s_last = meas_no(p - 2 * EVENT);
}

void BM_rhythm_fill_last_measure(benchmark::State &state) {
  make_track();
  for (auto _ : state) {
    rhy_fill(s_last);
    benchmark::DoNotOptimize(rhy_steps);
  }
}
BENCHMARK(BM_rhythm_fill_last_measure);

void BM_rhythm_write_back_last_measure(benchmark::State &state) {
  make_track();
  rhy_fill(s_last);
  int v = 14;
  for (auto _ : state) {
    // A cell changed each time: the measure is rebuilt and put in place.
    v = v == 14 ? 28 : 14;
    rhy_set(5, 0, v);
    benchmark::DoNotOptimize(rhy_write(s_last));
  }
}
BENCHMARK(BM_rhythm_write_back_last_measure);

}  // namespace
