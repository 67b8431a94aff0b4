// Note input's own work: reading a full MML line (the 32 characters the
// field holds) into events, and gathering echoed MIDI bytes into messages
// for the host output (no destination bound, so only the gathering and
// the hand-over count), in bytes per second.
#include <benchmark/benchmark.h>

#include "core/mml.h"
#include "midi/midi_bytes.h"

using namespace quil;

namespace {

void BM_mml_line(benchmark::State &state) {
  static u8 out[1024];
  const char *line = "L8O4'CEG'96,90 C#D.E&E8 R4 [F]4";
  int n = 0;
  for (auto _ : state) {
    n = mml_read(line, mml_start{}, out, sizeof out);
    benchmark::DoNotOptimize(out);
  }
  state.counters["events"] = n / 4;
}
BENCHMARK(BM_mml_line);

void BM_midi_echo_gathering(benchmark::State &state) {
  // Note-ons in running status with a clock byte between them.
  const u8 stream[] = {0x90, 0x3C, 0x64, 0x3E, 0x64, 0xF8, 0x40, 0x64, 0xB0, 0x07, 0x64};
  for (auto _ : state)
    for (u8 b : stream) midi_put_byte(b);
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(sizeof stream));
}
BENCHMARK(BM_midi_echo_gathering);

}  // namespace
