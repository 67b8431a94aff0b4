// Find and replace over a full 64 KB track: a find that only the last line
// matches, replacements that rewrite every note (two patterns, each a whole
// rebuild), a delete of every third note, and a tie test of every note.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/find_replace.h"

using namespace quil;

namespace {

constexpr int FULL = 65488;  // TRACK_SIZE of a 64 KB track

void setup() {
  static bool done = false;
  if (!done) {
    done = true;
    TRACK_SIZE = FULL;
    buff_size = TRACKS * FULL;
    buff_max = buff_size;
    work_size = FULL + 32768;
    trk[0] = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(buff_size)));
    cpbuf = static_cast<u8 *>(std::calloc(1, FULL));
    rcpbuf = static_cast<u8 *>(std::calloc(1, FULL));
    dat = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(work_size)));
    dat2 = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(work_size)));
  }
  dinit();
}

// Measures of chords, a controller and a comment now and then; the last
// line before the end is the only G9.
void make_track() {
  setup();
  track = 0;
  size_change(0, FULL);
  u8 *ev = trk[0];
  int p = 0, m = 0;
  auto put = [&](int a, int b, int c, int d) {
    ev[p] = static_cast<u8>(a);
    ev[p + 1] = static_cast<u8>(b);
    ev[p + 2] = static_cast<u8>(c);
    ev[p + 3] = static_cast<u8>(d);
    p += EVENT;
  };
  while (p < FULL - 24 * EVENT) {
    if (m % 5 == 0) {
      put(0xF6, 0, 'a', 'b');
      for (int i = 0; i < 9; ++i) put(0xF7, 0, 'c', 'd');
    }
    put(0xEB, 0, 7, 100);
    for (int i = 0; i < 4; ++i) {
      put(60, 0, 10, 64);
      put(64, 0, 10, 64);
      put(67, 12, 12, 64);
    }
    put(0xFD, 0, 0, 0);
    ++m;
  }
  while (p < FULL - 2 * EVENT) put(62, 1, 1, 64);
  put(127, 1, 1, 64);
  put(0xFE, 0, 0, 0);
  tr_len[0] = FULL;
}

void BM_find_last_line(benchmark::State &state) {
  make_track();
  for (auto _ : state) benchmark::DoNotOptimize(replace_text("G9", 0, FULL, REP_FIND, 0));
  state.SetBytesProcessed(static_cast<s64>(state.iterations()) * FULL);
}
BENCHMARK(BM_find_last_line)->Unit(benchmark::kMicrosecond);

void BM_replace_every_note_twice(benchmark::State &state) {
  make_track();
  for (auto _ : state) benchmark::DoNotOptimize(replace_text(",,:+1|,,:-1", 0, FULL, REP_REPLACE, 0));
  state.SetBytesProcessed(static_cast<s64>(state.iterations()) * FULL * 2);
}
BENCHMARK(BM_replace_every_note_twice)->Unit(benchmark::kMicrosecond);

void BM_delete_every_third_note(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    make_track();
    state.ResumeTiming();
    benchmark::DoNotOptimize(replace_text("G4", 0, FULL, REP_DELETE, 0));
  }
}
BENCHMARK(BM_delete_every_third_note)->Unit(benchmark::kMicrosecond);

void BM_tie_test_every_note(benchmark::State &state) {
  make_track();
  for (auto _ : state) benchmark::DoNotOptimize(replace_text(",,&", 0, FULL, REP_FIND, 0));
}
BENCHMARK(BM_tie_test_every_note)->Unit(benchmark::kMicrosecond);

}  // namespace
