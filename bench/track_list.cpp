// The track list's whole-track operations on a full song: 36 tracks of
// 64 KB, the area at its bound. An exchange moves everything between the
// two tracks; a sort of all 36 tracks is up to 630 exchanges.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/host_api.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "tracks/track_ops.h"

using namespace quil;

namespace {

// The song store for 36 full tracks of 64 KB, channels in reverse order.
void full_song() {
  host.terminal_out = [](const char *, std::size_t) {};  // the sort's progress line
  static std::vector<u8> area, copy, spare, work1, work2;
  TRACK_SIZE = 64 * 1024 - 48;
  buff_size = 36 * TRACK_SIZE;
  work_size = TRACK_SIZE + 32768;
  area.assign(static_cast<std::size_t>(buff_size), 0);
  copy.assign(static_cast<std::size_t>(TRACK_SIZE), 0);
  spare.assign(static_cast<std::size_t>(TRACK_SIZE), 0);
  work1.assign(static_cast<std::size_t>(work_size), 0);
  work2.assign(static_cast<std::size_t>(work_size), 0);
  trk[0] = area.data();
  cpbuf = copy.data();
  rcpbuf = spare.data();
  dat = work1.data();
  dat2 = work2.data();
  dinit();
  for (int t = 0; t < TRACKS; ++t) {
    // Lengths differ so that every exchange moves the tracks between.
    int n = TRACK_SIZE / EVENT - 1 - t * 7;
    size_change(t, n * EVENT + EVENT);
    for (int i = 0; i < n; ++i) {
      u8 *e = trk[t] + i * EVENT;
      e[0] = static_cast<u8>(60 + i % 12);
      e[1] = 12;
      e[2] = 10;
      e[3] = 64;
    }
    std::memset(trk[t] + n * EVENT, EV_END, EVENT);
    tr_len[t] = n * EVENT + EVENT;
    mch[t] = static_cast<u8>(32 - t % 33);
  }
}

void BM_ts_swap_first_and_last(benchmark::State &state) {
  full_song();
  for (auto _ : state) {
    ts_swap(0, TRACKS - 1);
    benchmark::DoNotOptimize(trk[TRACKS - 1][0]);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(buff_size));
}
BENCHMARK(BM_ts_swap_first_and_last);

void BM_ts_sort_36_tracks(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    full_song();
    state.ResumeTiming();
    ts_sort(0, TRACKS - 1);
    benchmark::DoNotOptimize(mch[0]);
  }
}
BENCHMARK(BM_ts_sort_36_tracks)->Unit(benchmark::kMillisecond);

// Two tracks of 8000 notes each, 12 ticks apart and offset by 6, mixed
// into a third: the result nearly fills a 64 KB track.
void BM_ts_mix_two_half_tracks(benchmark::State &state) {
  full_song();
  for (int t = 0; t < 3; ++t) {
    tr_len[t] = EVENT;
    trk[t][0] = EV_END;
  }
  size_ref();
  const int n = 8000;
  for (int t = 0; t < 2; ++t) {
    size_change(t, n * EVENT + 2 * EVENT);
    u8 *e = trk[t];
    if (t == 1) {
      e[0] = 0;
      e[1] = 6;
      e[2] = e[3] = 0;
      e += EVENT;
    }
    for (int i = 0; i < n; ++i, e += EVENT) {
      e[0] = static_cast<u8>(60 + t);
      e[1] = 12;
      e[2] = 10;
      e[3] = 64;
    }
    std::memset(e, EV_END, EVENT);
    tr_len[t] = static_cast<int>(e - trk[t]) + EVENT;
  }
  for (auto _ : state) {
    if (ts_mix(0, 1, 2) != 0) {
      state.SkipWithError("the mix did not fit");
      break;
    }
    benchmark::DoNotOptimize(tr_len[2]);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(tr_len[0] + tr_len[1]));
}
BENCHMARK(BM_ts_mix_two_half_tracks);

}  // namespace
