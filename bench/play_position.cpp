// Following the player: building the measure table of a long song image as
// the player reads it (on the first request of a player sharing the work
// area), noting and taking events on the built-in player's trace, and one
// poll of the line being played.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/play_origin.h"
#include "core/work_area.h"
#include "core/song_store.h"
#include "midi/play_measures.h"
#include "midi/play_trace.h"

namespace quil {
namespace {

// A song at time base 48: 16 tracks of `measures` measures, each four notes
// of 12 steps and a measure end, every eighth measure a reference to the
// first, every 32 measures a repeat of two measures played twice.
std::string long_song(int measures) {
  std::string im(1414, '\0');
  std::memcpy(&im[0], rcp_id, std::strlen(rcp_id));
  im[0x1C0] = 48;
  im[0x1C1] = 120;
  im[0x1E6] = 36;
  for (int t = 0; t < 36; ++t) {
    std::string ev;
    auto put = [&](int a, int b, int c, int d) {
      ev += static_cast<char>(a), ev += static_cast<char>(b), ev += static_cast<char>(c), ev += static_cast<char>(d);
    };
    for (int m = 0; t < 16 && m < measures; ++m) {
      if (m % 32 == 1) put(0xF9, 0, 0, 0);
      if (m % 8 == 7) {
        put(0xFC, 0, 44, 0);  // the same as measure 1
        continue;
      }
      for (int n = 0; n < 4; ++n) put(48 + (m + n + t) % 36, 12, 10, 100);
      put(0xFD, 0, 0, 0);
      if (m % 32 == 2) put(0xF8, 2, 0, 0);
    }
    put(0xFE, 0, 0, 0);
    std::string head(44, '\0');
    int len = 44 + static_cast<int>(ev.size());
    head[0] = static_cast<char>((len & 0xFC) | ((len >> 16) & 3));
    head[1] = static_cast<char>(len >> 8);
    head[2] = static_cast<char>(t + 1);
    head[4] = static_cast<char>(t < 16 ? t : 0xFF);
    im += head + ev;
  }
  return im;
}

void place(const std::string &im) {
  if (!rcd) rcd_check();
  std::memcpy(data_adr, im.data(), im.size());
  rcd->data_len = static_cast<int>(im.size());
  rcd->data_valid = 1;
  origin_clear();
  for (int t = 0; t < 16; ++t) origin_track(t, 0, true);
  Quil_InitMeasureConversion();
}

void BM_MeasureTableOfALongSong(benchmark::State &state) {
  place(long_song(static_cast<int>(state.range(0))));
  for (auto _ : state) bar_table_build();
  state.SetLabel("16 tracks; argument: measures a track");
}
BENCHMARK(BM_MeasureTableOfALongSong)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_TraceNoteAndTake(benchmark::State &state) {
  trace_reset();
  u64 due = 0;
  for (auto _ : state) {
    ++due;
    trace_note(due, static_cast<int>(due % 16), static_cast<int>(due % 4096) * 4, static_cast<long long>(due));
    trace_take(due);
  }
  state.SetLabel("one event noted by the player and taken by the core");
}
BENCHMARK(BM_TraceNoteAndTake);

void BM_PlayLinePoll(benchmark::State &state) {
  place(long_song(200));
  trace_reset();
  for (int i = 0; i < 1000; ++i) trace_note(static_cast<u64>(i), i % 16, 1414 + 44 + 4 * i, i);
  for (auto _ : state) benchmark::DoNotOptimize(play_line(3));
  state.SetLabel("the built-in player's line, as the editor polls it every millisecond");
}
BENCHMARK(BM_PlayLinePoll);

}  // namespace
}  // namespace quil
