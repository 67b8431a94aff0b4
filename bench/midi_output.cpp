// MIDI output timing and cost: how far from its time stamp the built-in
// synthesizer's scheduler delivers a message, what handing a message over
// costs, and how fast the offline renderer runs against real time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/midi_destinations.h"
#include "host/synth_output.h"
#include "host/synth_wav.h"
#include "midi/midi_output.h"

namespace quil {
namespace {

constexpr u64 MS = 1000000;

std::vector<u64> spreads;
std::atomic<int> delivered{0};

void note_spread(int, const u8 *, int, u64 stamp, u64 at) {
  spreads.push_back(at - stamp);  // only the scheduler thread writes here
  delivered.fetch_add(1, std::memory_order_release);
}

void start() {
  setenv("QUIL_AUDIO_DRIVER", "none", 1);
  CoreMIDIInitIfNeeded();
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(1, 1);
}

// 200 messages one second ahead at most, 2 ms apart on alternating ports,
// as the player hands them over; reports the delivery delay after each
// stamp (the scheduler never delivers early).
void BM_SynthStampSpread(benchmark::State &state) {
  start();
  std::vector<u64> all;
  for (auto _ : state) {
    spreads.clear();
    spreads.reserve(256);
    delivered = 0;
    synth_watch(note_spread);
    u64 t0 = midi_now() + 20 * MS;
    for (int i = 0; i < 200; ++i) {
      const u8 cc[] = {static_cast<u8>(0xB0 | (i % 16)), 7, static_cast<u8>(i & 0x7F)};
      CoreMIDISend(cc, 3, i & 1, t0 + static_cast<u64>(i) * 2 * MS);
    }
    while (delivered.load(std::memory_order_acquire) < 200) usleep(1000);
    synth_watch(nullptr);
    all.insert(all.end(), spreads.begin(), spreads.end());
  }
  std::sort(all.begin(), all.end());
  double mean = 0;
  for (u64 s : all) mean += static_cast<double>(s);
  mean /= static_cast<double>(all.size());
  state.counters["mean_us"] = mean / 1000.0;
  state.counters["p99_us"] = static_cast<double>(all[all.size() * 99 / 100]) / 1000.0;
  state.counters["max_us"] = static_cast<double>(all.back()) / 1000.0;
}
BENCHMARK(BM_SynthStampSpread)->Iterations(5)->Unit(benchmark::kMillisecond);

// Handing one message to the scheduler through the port slot (and its lock).
void BM_SendToSynth(benchmark::State &state) {
  start();
  const u8 cc[] = {0xB0, 7, 100};
  u64 far = midi_now() + 3600 * 1000 * MS;
  int n = 0;
  for (auto _ : state) {
    CoreMIDISend(cc, 3, 0, far);
    if (++n == SYNTH_QUEUE / 2) {
      state.PauseTiming();
      CoreMIDIFlush();
      n = 0;
      state.ResumeTiming();
    }
  }
  CoreMIDIFlush();
}
BENCHMARK(BM_SendToSynth);

// Ten seconds of a sixteen-channel chord rendered offline: the rate against
// real time is the counter x_realtime.
void BM_OfflineRender(benchmark::State &state) {
  std::string path = "/tmp/quil_bench_render.wav";
  for (auto _ : state) {
    synth_wav *w = synth_wav_open(path.c_str(), 44100);
    if (!w) {
      state.SkipWithError("cannot create the WAV file");
      return;
    }
    for (int ch = 0; ch < 16; ++ch) {
      const u8 on[] = {static_cast<u8>(0x90 | ch), static_cast<u8>(48 + ch * 2), 100};
      synth_wav_send(w, ch & 1, on, 3, 0);
    }
    synth_wav_close(w, 10000 * MS);
  }
  unlink(path.c_str());
  state.counters["x_realtime"] =
      benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OfflineRender)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quil
