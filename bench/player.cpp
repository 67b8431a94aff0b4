// The built-in player: CPU spent per minute of a dense song by the song-time
// layer (a 16-track song of four-note chords, and the dense 18-track song of
// the converter benchmark), and how far each message's time stamp lies from its ideal time by
// the tempo map when the player thread plays (synthesizer ports, and a
// hardware port paced at 300 us per byte).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/song_store.h"
#include "files/rcp_header.h"
#include "midi/midi_output.h"
#include "midi/player.h"
#include "support/dense_song.h"

namespace quil {
namespace {

// A song at tempo 120, time base 48: 16 (or fewer) tracks on their channels, each a
// four-note chord every 12 steps with a controller between, for `seconds`.
std::string dense_song(int seconds, int tracks = 16) {
  std::string im(1414, '\0');
  std::memcpy(&im[0], rcp_id, std::strlen(rcp_id));
  im[0x1C0] = 48;
  im[0x1C1] = 120;
  im[0x1C2] = 4;
  im[0x1C3] = 4;
  im[0x1E6] = 36;
  int chords = seconds * 2 * 4;  // 4 per quarter, 2 quarters per second
  for (int t = 0; t < 36; ++t) {
    std::string ev;
    auto put = [&](int a, int b, int c, int d) {
      ev += static_cast<char>(a), ev += static_cast<char>(b), ev += static_cast<char>(c), ev += static_cast<char>(d);
    };
    if (t < tracks) {
      for (int i = 0; i < chords; ++i) {
        put(48 + (i + t) % 24, 0, 10, 100);
        put(52 + (i + t) % 24, 0, 10, 100);
        put(55 + (i + t) % 24, 0, 10, 100);
        put(0xEB, 6, 11, i & 0x7F);
        put(60 + (i + t) % 24, 6, 10, 100);
      }
    }
    put(0xFE, 0, 0, 0);
    std::string head(44, '\0');
    int len = 44 + static_cast<int>(ev.size());
    head[0] = static_cast<char>((len & 0xFC) | ((len >> 16) & 3));
    head[1] = static_cast<char>(len >> 8);
    head[2] = static_cast<char>(t + 1);
    head[4] = static_cast<char>(t < tracks ? t : 0xFF);
    im += head + ev;
  }
  return im;
}

void BM_SongTimePerMinute(benchmark::State &state) {
  std::string im = dense_song(60);
  long items = 0;
  for (auto _ : state) {
    rcpplayer_init(reinterpret_cast<const u8 *>(im.data()), static_cast<int>(im.size()));
    long long step;
    const u8 *b;
    int len, port;
    while (rcpplayer_next_midi_event(&step, &b, &len, &port)) {
      benchmark::DoNotOptimize(rcpplayer_step_to_microseconds(step));
      ++items;
    }
  }
  state.counters["items_per_minute"] = benchmark::Counter(static_cast<double>(items) / state.iterations());
  state.SetLabel("one iteration = one minute of a 16-track dense song");
}
BENCHMARK(BM_SongTimePerMinute)->Unit(benchmark::kMillisecond);

// One iteration plays the whole dense 18-track song (about 13 minutes);
// cpu_ms_per_minute is the processor time per minute of music.
void BM_SongTimeDense18(benchmark::State &state) {
  std::vector<u8> im = bench::dense_song(18);
  double song_us = 0;
  long items = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rcpplayer_init(im.data(), static_cast<int>(im.size()));
    long long step = 0;
    const u8 *b;
    int len, port;
    while (rcpplayer_next_midi_event(&step, &b, &len, &port)) {
      benchmark::DoNotOptimize(b);
      ++items;
    }
    song_us = rcpplayer_step_to_microseconds(step);
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  double minutes = song_us / 60e6;
  state.counters["song_minutes"] = minutes;
  state.counters["items_per_minute"] = benchmark::Counter(static_cast<double>(items) / state.iterations() / minutes);
  // Milliseconds of one thread per minute of music.
  state.counters["cpu_ms_per_minute"] = ms / static_cast<double>(state.iterations()) / minutes;
}
BENCHMARK(BM_SongTimeDense18)->Unit(benchmark::kMillisecond);

struct stamp_log {
  std::mutex lock;
  std::vector<std::pair<u64, std::string>> sent;
};
stamp_log log;
int hw_port = 0;  // 1-based destination counted as a wire, 0 none

int count() { return 2; }
int name(int i, char *buf, int size) {
  if (i < 0 || i > 1) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "Bench %d", i);
  return 0;
}
midi_uid uid(int i) { return i >= 0 && i < 2 ? static_cast<midi_uid>(i + 1) : 0; }
int hardware(midi_uid d) { return static_cast<int>(d) == hw_port; }
int record(midi_uid, const u8 *b, int n, u64 stamp) {
  std::lock_guard<std::mutex> hold(log.lock);
  log.sent.push_back({stamp, std::string(reinterpret_cast<const char *>(b), static_cast<std::size_t>(n))});
  return 0;
}
void flush() {}
int soundfont(const char *) { return 0; }
const midi_host_ops ops = {count, name, uid, hardware, record, record, flush, soundfont};

// The ideal time of every message in order, from the song-time layer run
// on its own (tempo map, no host).
std::vector<double> ideal_times(const std::string &im) {
  std::vector<double> out;
  rcpplayer_init(reinterpret_cast<const u8 *>(im.data()), static_cast<int>(im.size()));
  long long step;
  const u8 *b;
  int len, port;
  struct ctx {
    std::vector<double> *out;
    double us;
  } c{&out, 0};
  while (rcpplayer_next_midi_event(&step, &b, &len, &port)) {
    if (len <= 0 || b[0] == 0xFF) continue;
    c.us = rcpplayer_step_to_microseconds(step);
    player_wire_form(b, len, [](const u8 *, int, void *v) {
      auto *x = static_cast<ctx *>(v);
      x->out->push_back(x->us);
    }, &c);
  }
  return out;
}

void spread(benchmark::State &state, int hardware_port) {
  // On a wire two tracks fit the 300 us per byte; sixteen would not.
  std::string im = dense_song(3, hardware_port ? 2 : 16);
  std::vector<double> ideal = ideal_times(im);
  midi_host_install(&ops);
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(1, 1);
  hw_port = hardware_port;
  double worst = 0, sum = 0;
  long n = 0;
  stop_coremidi_rcpplayer();  // its all-notes-off must not count
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> hold(log.lock);
      log.sent.clear();
    }
    play_coremidi_rcpplayer(reinterpret_cast<const u8 *>(im.data()), static_cast<int>(im.size()));
    while (is_coremidi_playing()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard<std::mutex> hold(log.lock);
    if (log.sent.empty()) continue;
    u64 start = log.sent[0].first;
    std::size_t k = std::min(log.sent.size(), ideal.size());
    for (std::size_t i = 0; i < k; ++i) {
      double d = (static_cast<double>(log.sent[i].first) - static_cast<double>(start)) / 1000.0 - ideal[i];
      worst = std::max(worst, d);
      sum += d;
      ++n;
    }
  }
  midi_host_install(nullptr);
  state.counters["messages"] = static_cast<double>(ideal.size());
  state.counters["max_spread_us"] = worst;
  state.counters["mean_spread_us"] = n ? sum / static_cast<double>(n) : 0;
}

void BM_StampSpreadSynth(benchmark::State &state) { spread(state, 0); }
void BM_StampSpreadPacedPort(benchmark::State &state) { spread(state, 1); }
BENCHMARK(BM_StampSpreadSynth)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampSpreadPacedPort)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quil
