// The exclusive editor's work per key: writing its data back into a track
// that fills its 64 KB (the rest of the track moves each time), and reading
// an exclusive text file of the editor's largest size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/screen.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/exc_file.h"
#include "special/exc_track.h"

using namespace quil;

namespace {

constexpr int FULL = 65488;  // TRACK_SIZE of a 64 KB track

std::vector<u8> s_area;

// Track 1: an exclusive of 350 bytes at its start, then notes to the end.
void make_track() {
  TRACK_SIZE = FULL;
  buff_size = buff_max = 2 * FULL;
  s_area.assign(static_cast<std::size_t>(buff_size), 0);
  trk[0] = s_area.data();
  dinit();
  iswindowopened = 1;  // messages go to the (absent) screen, not the terminal
  size_change(0, FULL);
  u8 *e = trk[0];
  int p = 0;
  auto put = [&](int a, int b, int c, int d) {
    e[p] = static_cast<u8>(a), e[p + 1] = static_cast<u8>(b), e[p + 2] = static_cast<u8>(c), e[p + 3] = static_cast<u8>(d);
    p += EVENT;
  };
  put(0x98, 0, 0, 0);
  for (int i = 0; i < 175; ++i) put(0xF7, 0, 0x11, 0x22);
  put(0xF7, 0, 0xF7, 0xF7);
  while (p < FULL - 2 * EVENT - 16) put(60, 12, 10, 64);
  put(0xFE, 0, 0, 0);
  tr_len[0] = p;
  track = 0;
}

void BM_exc_write_back_at_track_start(benchmark::State &state) {
  make_track();
  u8 data[EXC_MAX];
  std::memset(data, 0x11, sizeof data);
  int span = 177 * EVENT;
  int n = 351;
  for (auto _ : state) {
    // One byte more, one byte less: the continuation events grow and shrink.
    n = n == 351 ? 349 : 351;
    data[n - 1] = EXC_F7;
    benchmark::DoNotOptimize(exc_write_back(0, &span, data, n));
    data[n - 1] = 0x11;
  }
}
BENCHMARK(BM_exc_write_back_at_track_start)->Unit(benchmark::kMicrosecond);

void BM_exc_text_read_largest(benchmark::State &state) {
  std::string text = "F0 ";
  for (int i = 0; i < 351; ++i) text += i % 50 == 49 ? "F7\r\nF0 " : i % 7 == 6 ? "gt " : "7F ";
  text += "F7 * the end\r\n";
  u8 out[EXC_MAX];
  for (auto _ : state)
    benchmark::DoNotOptimize(exc_text_read(reinterpret_cast<const u8 *>(text.data()), static_cast<long>(text.size()), out));
}
BENCHMARK(BM_exc_text_read_largest)->Unit(benchmark::kMicrosecond);

}  // namespace
