// The graphics view drawn for a cursor at the end of a 256 KB track of
// notes, controls and 8,000 same-measure references: the score, the
// controller graph (whose starting levels are looked for back to the
// track start through every reference, as no pitch bend, data entry or
// modulation comes before), both, and the data information window (its
// state walked from the track start).
#include <benchmark/benchmark.h>

#include <vector>

#include "console/screen.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "special/graphics_view.h"

using namespace quil;

namespace {

constexpr int BIG = 262092;
std::vector<u8> s_track;

void make_track() {
  s_track.assign(BIG, 0);
  TRACK_SIZE = BIG;
  int p = 0;
  auto put = [&](int a, int b, int c, int d) {
    u8 *e = s_track.data() + p;
    e[0] = static_cast<u8>(a);
    e[1] = static_cast<u8>(b);
    e[2] = static_cast<u8>(c);
    e[3] = static_cast<u8>(d);
    p += EVENT;
  };
  int m = 0;
  while (p < BIG - 40 * EVENT) {
    if (m % 8 == 7) {
      put(0xFC, m % 1000 & 0xFF, (m % 1000) >> 8, 0);
    } else {
      put(0xEB, 0, 7, 100 - m % 20);
      for (int i = 0; i < 4; ++i) {
        put(60 + i, 0, 10, 64);
        put(67 + i, 12, 10, 64);
      }
      put(0xFD, 0, 0, 0);
    }
    ++m;
  }
  put(0xFE, 0, 0, 0);
  iswindowopened = 1;
  isxwin = 1;
  trk[0] = s_track.data();
  tr_len[0] = p;
  tr_alc[0] = BIG;
  track = 0;
  mch[0] = 1;
  tbase = 48;
}

void BM_view_at_track_end(benchmark::State &state) {
  make_track();
  grpmode = static_cast<u8>(state.range(0));
  int pos = tr_len[0] - EVENT;
  for (auto _ : state) {
    gra(pos, 0);
    benchmark::ClobberMemory();
  }
  grpmode = 0;
}
BENCHMARK(BM_view_at_track_end)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_data_information_at_track_end(benchmark::State &state) {
  make_track();
  int pos = tr_len[0] - EVENT;
  for (auto _ : state) {
    dat_info(pos, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_data_information_at_track_end)->Unit(benchmark::kMicrosecond);

}  // namespace
