// Conversion speed in bytes of RCP data per second: a full 36-track song with
// every track at the track size limit, and the dense songs of 18 and 36
// tracks (chords, overlapping gates, controllers, tempo changes).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "midi/smf_export.h"
#include "support/dense_song.h"

namespace {

constexpr int TRACK_LENGTH = 262140;  // the largest track: 44 + 65,524 events

void put(std::vector<quil::u8> &v, int code, int st, int gt, int vel) {
  for (int b : {code, st, gt, vel}) v.push_back(static_cast<quil::u8>(b));
}

// One measure of a busy part: a chord, a melody line, controller and bend
// moves, a program change and now and then a tempo change.
void measure(std::vector<quil::u8> &v, int t, int m) {
  int root = 36 + (t * 5 + m) % 48;
  put(v, root, 0, 40, 90);
  put(v, root + 4, 0, 40, 80);
  put(v, root + 7, 12, 40, 80);
  for (int i = 0; i < 4; ++i) put(v, root + 12 + i * 2, 6, 5, 100);
  put(v, 0xEB, 0, 11, 60 + m % 40);
  put(v, 0xEE, 3, 0, 64 + m % 60);
  put(v, 0xEE, 3, 0, 64);
  put(v, root + 19, 6, 30, 70);
  put(v, 0xEC, 0, (t + m) % 128, 0);
  put(v, m % 32 == 0 ? 0xE7 : 0xEA, 0, 64 + m % 16, 0);
  put(v, 0, 6, 0, 0);  // rest
  put(v, 0xFD, 0, 0, 0);
}

std::vector<quil::u8> full_song() {
  std::vector<quil::u8> img(0x586, 0);
  std::memcpy(img.data(), "RED-IZ98V2.0(C)RERU DI ROVAR\r\n", 30);
  img[0x1C0] = 48;
  img[0x1C1] = 120;
  img[0x1E6] = 36;
  for (int t = 0; t < 36; ++t) {
    std::vector<quil::u8> ev;
    for (int m = 0; ev.size() + 16 * 4 <= TRACK_LENGTH - 44 - 4; ++m) measure(ev, t, m);
    while (ev.size() < TRACK_LENGTH - 44 - 4) put(ev, 0xF7, 0, 0, 0);
    put(ev, 0xFE, 0, 0, 0);
    quil::u8 head[44] = {};
    head[0] = static_cast<quil::u8>((TRACK_LENGTH & 0xFC) | ((TRACK_LENGTH >> 16) & 3));
    head[1] = static_cast<quil::u8>(TRACK_LENGTH >> 8);
    head[2] = static_cast<quil::u8>(t + 1);
    head[4] = static_cast<quil::u8>(t % 32);
    std::memset(head + 8, ' ', 36);
    img.insert(img.end(), head, head + 44);
    img.insert(img.end(), ev.begin(), ev.end());
  }
  return img;
}

void BM_rcpconv_full_song(benchmark::State &state) {
  std::vector<quil::u8> img = full_song();
  for (auto _ : state) {
    quil::u8 *out = nullptr;
    int n = quil::rcpconv(img.data(), static_cast<int>(img.size()), &out);
    if (n < 0) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                          static_cast<long long>(img.size()));
}
BENCHMARK(BM_rcpconv_full_song)->Unit(benchmark::kMillisecond);

void BM_rcpconv_dense(benchmark::State &state) {
  std::vector<quil::u8> img = quil::bench::dense_song(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    quil::u8 *out = nullptr;
    int n = quil::rcpconv(img.data(), static_cast<int>(img.size()), &out);
    if (n < 0) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                          static_cast<long long>(img.size()));
}
BENCHMARK(BM_rcpconv_dense)->Arg(18)->Arg(36)->Unit(benchmark::kMillisecond);

}  // namespace
