// Import speed of large Standard MIDI Files: one of long notes and sweeps,
// and the dense 18-track song as the converter writes it (1.5 MB), also
// merged into one format 0 track.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "midi/smf_import.h"
#include "support/dense_song.h"

namespace {

void put_number(std::string &s, unsigned long v) {
  std::string b(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) b.insert(b.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  s += b;
}

void put_be(std::string &s, unsigned long v, int n) {
  for (int i = n - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// 16 tracks of notes of varied length (some longer than a step can hold),
// chords, controller sweeps and pitch bends; a conductor track with tempo and
// metre changes. About 1.9 MB.
std::string big_file() {
  std::string f = "MThd";
  put_be(f, 6, 4);
  put_be(f, 1, 2);
  put_be(f, 17, 2);
  put_be(f, 480, 2);
  std::string c;
  for (int i = 0; i < 200; ++i) {
    put_number(c, i ? 1920 : 0);
    c += std::string("\xFF\x51\x03", 3);
    put_be(c, 400000 + 1000 * (i % 50), 3);
    put_number(c, 0);
    c += std::string("\xFF\x58\x04", 3) + static_cast<char>(3 + i % 2) + std::string("\x02\x18\x08", 3);
  }
  c += std::string("\x00\xFF\x2F\x00", 4);
  f += "MTrk";
  put_be(f, c.size(), 4);
  f += c;
  for (int t = 0; t < 16; ++t) {
    std::string d;
    unsigned seed = 12345u + t;
    for (int i = 0; i < 6000; ++i) {
      seed = seed * 1103515245u + 12345u;
      int key = 36 + (seed >> 16) % 60, len = 30 + (seed >> 8) % 900;
      put_number(d, (seed >> 4) % 3 ? 120 : 0);
      d += static_cast<char>(0x90 | t);
      d += static_cast<char>(key);
      d += static_cast<char>(64 + (seed >> 20) % 60);
      put_number(d, 10);
      d += static_cast<char>(0xB0 | t);
      d += static_cast<char>(11);
      d += static_cast<char>(i % 128);
      put_number(d, 5);
      d += static_cast<char>(0xE0 | t);
      d += static_cast<char>(i % 128);
      d += static_cast<char>(64);
      put_number(d, len);
      d += static_cast<char>(0x80 | t);
      d += static_cast<char>(key);
      d += static_cast<char>(0);
    }
    d += std::string("\x00\xFF\x2F\x00", 4);
    f += "MTrk";
    put_be(f, d.size(), 4);
    f += d;
  }
  return f;
}

void import_file(benchmark::State &state, const std::string &file) {
  static std::vector<quil::u8> image(quil::RCP_IMAGE_SIZE);
  static std::FILE *quiet = std::fopen("/dev/null", "w");
  quil::itor_log = quiet;
  for (auto _ : state) {
    int n = quil::itor(reinterpret_cast<const quil::u8 *>(file.data()), static_cast<int>(file.size()),
                       image.data());
    benchmark::DoNotOptimize(n);
    if (n <= 0) state.SkipWithError("import failed");
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(file.size()));
  quil::itor_log = nullptr;
}

void BM_ImportLargeFormat1(benchmark::State &state) {
  static const std::string file = big_file();
  import_file(state, file);
}
BENCHMARK(BM_ImportLargeFormat1)->Unit(benchmark::kMillisecond);

void BM_ImportDense18(benchmark::State &state) {
  static const std::vector<quil::u8> smf = quil::bench::dense_smf(quil::bench::DENSE_SMF_MEASURES);
  static const std::string file(smf.begin(), smf.end());
  import_file(state, file);
}
BENCHMARK(BM_ImportDense18)->Unit(benchmark::kMillisecond);

// The dense song as one format 0 track: the import reads it once for each
// channel.
void BM_ImportDense18Format0(benchmark::State &state) {
  static const std::vector<quil::u8> smf = quil::bench::dense_smf(quil::bench::DENSE_SMF_MEASURES);
  static const std::vector<quil::u8> smf0 = quil::bench::as_format0(smf);
  static const std::string file(smf0.begin(), smf0.end());
  import_file(state, file);
}
BENCHMARK(BM_ImportDense18Format0)->Unit(benchmark::kMillisecond);

}  // namespace
