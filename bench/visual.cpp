// The controller visual editor's work on a track that fills its 64 KB:
// reading eight measures of 768 volumes at its start, merging 768 new
// entries over them (the track put back each time), and a sine wave over
// 768 entries.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "special/visual_data.h"

using namespace quil;

namespace {

constexpr int FULL = 65488;  // TRACK_SIZE of a 64 KB track
const vis_kind VOLUME{7, 0};

std::vector<u8> s_area, s_work, s_work2, s_copy;
int s_len = 0, s_range = 0;

// Eight measures of 96 volumes between 2-tick notes, then measures of
// four notes to the end, with room left for the merge.
void make_track() {
  TRACK_SIZE = FULL;
  buff_size = buff_max = 2 * FULL;
  work_size = FULL + 32768;
  s_area.assign(static_cast<std::size_t>(buff_size), 0);
  s_work.assign(static_cast<std::size_t>(work_size), 0);
  s_work2.assign(static_cast<std::size_t>(work_size), 0);
  trk[0] = s_area.data();
  dat = s_work.data();
  dat2 = s_work2.data();
  tbase = 48;
  beat1 = beat2 = 4;
  dinit();
  size_change(0, FULL);
  u8 *e = trk[0];
  int p = 0;
  auto put = [&](int a, int b, int c, int d) {
    e[p] = static_cast<u8>(a), e[p + 1] = static_cast<u8>(b), e[p + 2] = static_cast<u8>(c), e[p + 3] = static_cast<u8>(d);
    p += EVENT;
  };
  for (int m = 0; m < 8; ++m) {
    for (int i = 0; i < 96; ++i) {
      put(0xEB, 0, 7, i);
      put(60, 2, 1, 100);
    }
    put(0xFD, 0, 0, 0);
  }
  s_range = p;
  while (p < FULL - 2000 * EVENT) {
    for (int i = 0; i < 4; ++i) put(60, 48, 40, 100);
    put(0xFD, 0, 0, 0);
  }
  put(0xFE, 0, 0, 0);
  tr_len[0] = s_len = p;
  track = 0;
  s_copy.assign(e, e + p);
}

void BM_visual_read_eight_measures(benchmark::State &state) {
  make_track();
  static vis_list l;
  static vis_read r;
  for (auto _ : state) {
    vis_a_in(0, s_range, l, VOLUME, r);
    benchmark::DoNotOptimize(l.n);
  }
}
BENCHMARK(BM_visual_read_eight_measures);

void BM_visual_merge_768_entries(benchmark::State &state) {
  make_track();
  static vis_list l;
  static vis_read r;
  vis_a_in(0, s_range, l, VOLUME, r);
  for (int i = 0; i < l.n; ++i) l.values[i] = 127 - l.values[i];
  vis_even(l, vis_total(l));
  for (auto _ : state) {
    std::memcpy(trk[0], s_copy.data(), s_copy.size());
    tr_len[0] = s_len;
    if (vis_ext_mix(0, l, VOLUME, vis_total(l), nullptr, false) != VIS_MIX_DONE) {
      state.SkipWithError("the merge was refused");
      break;
    }
  }
}
BENCHMARK(BM_visual_merge_768_entries);

void BM_visual_sine_over_768_entries(benchmark::State &state) {
  static vis_list l;
  l.n = VIS_MAX;
  for (int i = 0; i < l.n; ++i) {
    l.values[i] = i % 128;
    l.steps[i] = 2;
  }
  for (auto _ : state) {
    vis_wave(l, 0, VIS_MAX - 1, 7, VOLUME, nullptr);
    benchmark::DoNotOptimize(l.values[5]);
  }
}
BENCHMARK(BM_visual_sine_over_768_entries);

}  // namespace
