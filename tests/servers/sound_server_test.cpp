// The built-in synthesizers through a real sound server: a PulseAudio server
// of the test's own (a null sink, a private runtime folder), FluidSynth's
// pulseaudio driver as the window uses it, and the sink's monitor recorded
// by the test. Sound must start within 100 ms of each note's time and be
// gone after the stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/midi_destinations.h"
#include "host/synth_output.h"
#include "midi/midi_output.h"
#include "midi/player.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"

namespace quil {
namespace {

constexpr int RATE = 44100;
constexpr int CHUNK = 441;  // 10 ms of frames per read
constexpr u64 MS = 1000000;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool on_path(const char *program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The level of the monitor, 5 ms at a time. A frame's time is its place in
// the recording after an origin: the earliest that the frames of the reads
// around it can have sounded (a read returns at or after its last frame
// sounded; frames the server dropped move the origin of later reads).
struct recorder {
  pa_simple *s = nullptr;
  std::thread t;
  std::atomic<bool> stop{false};
  std::atomic<long long> reads{0};
  std::mutex lock;
  std::vector<double> levels;     // RMS of each 5 ms, two a read
  std::vector<long long> origin;  // each read's bound on the host time of frame 0

  bool open(const std::string &server) {
    pa_sample_spec spec{PA_SAMPLE_S16LE, RATE, 2};
    pa_buffer_attr attr{static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), static_cast<uint32_t>(-1),
                        static_cast<uint32_t>(-1), CHUNK * 4};
    int err = 0;
    s = pa_simple_new(server.c_str(), "quiltest", PA_STREAM_RECORD, "quiltest.monitor", "monitor", &spec, nullptr,
                      &attr, &err);
    if (!s) return false;
    t = std::thread([this] { run(); });
    return true;
  }
  void run() {
    std::vector<short> buf(CHUNK * 2);
    long long frames = 0;
    while (!stop) {
      int err = 0;
      if (pa_simple_read(s, buf.data(), buf.size() * sizeof(short), &err) < 0) return;
      long long now = static_cast<long long>(midi_now());
      frames += CHUNK;
      long long o = now - frames * 1000000000LL / RATE;
      std::lock_guard<std::mutex> hold(lock);
      origin.push_back(o);
      for (int half = 0; half < 2; ++half) {
        double sum = 0;
        for (int i = half * CHUNK; i < (half + 1) * CHUNK; ++i) sum += double(buf[i]) * buf[i];
        levels.push_back(std::sqrt(sum / CHUNK) / 32768.0);
      }
      ++reads;
    }
  }
  // Waits until the recording runs at its pace: a second of reads.
  bool steady() {
    for (int i = 0; i < 400 && reads < 100; ++i) pause_ms(10);
    return reads >= 100;
  }
  // (host time, level) of every 5 ms recorded.
  std::vector<std::pair<u64, double>> timed() {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<std::pair<u64, double>> out;
    const long long n = static_cast<long long>(origin.size());
    for (long long r = 0; r < n; ++r) {
      long long o = origin[static_cast<std::size_t>(r)];
      for (long long k = std::max(0LL, r - 25); k <= std::min(n - 1, r + 25); ++k)
        o = std::min(o, origin[static_cast<std::size_t>(k)]);
      for (int half = 0; half < 2; ++half)
        out.push_back({static_cast<u64>(o + (r * 2 + half) * 5 * 1000000), levels[static_cast<std::size_t>(r * 2 + half)]});
    }
    return out;
  }
  void close() {
    stop = true;
    if (t.joinable()) t.join();
    if (s) pa_simple_free(s);
    s = nullptr;
  }
  ~recorder() { close(); }
};

// The first time from 'from' on when the level rises over the threshold.
u64 onset(const std::vector<std::pair<u64, double>> &levels, u64 from, double threshold) {
  for (const auto &l : levels)
    if (l.first >= from && l.second > threshold) return l.first;
  return 0;
}

double loudest(const std::vector<std::pair<u64, double>> &levels, u64 from, u64 to) {
  double m = 0;
  for (const auto &l : levels)
    if (l.first >= from && l.first < to) m = std::max(m, l.second);
  return m;
}

std::mutex notes_lock;
std::vector<u64> note_stamps;  // note-ons as the scheduler delivered them

void watch(int, const u8 *bytes, int len, u64 stamp, u64) {
  if (len >= 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0) {
    std::lock_guard<std::mutex> hold(notes_lock);
    note_stamps.push_back(stamp);
  }
}

class SoundServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("pulseaudio")) GTEST_SKIP() << "no pulseaudio on this machine (Debian's pulseaudio)";
    socket_ = runtime_.file("native");
    std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
    server_ = fork();
    if (server_ == 0) {
      setenv("XDG_RUNTIME_DIR", runtime_.path.c_str(), 1);
      setenv("HOME", runtime_.path.c_str(), 1);
      int log = open(runtime_.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(log, 1);
      dup2(log, 2);
      // A sink that rewinds to mix new sound in sooner hands its monitor the
    // same stretch twice, and the recording's clock would run ahead.
    execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--realtime=no", "--high-priority=no", "--load=module-null-sink sink_name=quiltest norewinds=1", ("--load=" + native).c_str(),
             static_cast<char *>(nullptr));
      _exit(127);
    }
    ASSERT_GT(server_, 0);
    std::string address = "unix:" + socket_;
    bool up = false;
    for (int i = 0; i < 500 && !up; ++i) {
      up = rec_.open(address);
      if (!up) pause_ms(10);
    }
    if (!up) GTEST_SKIP() << "pulseaudio does not start here: " << test::file_bytes(runtime_.file("log"));
    setenv("PULSE_SERVER", address.c_str(), 1);
    setenv("QUIL_AUDIO_DRIVER", "pulseaudio", 1);
    if (access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) == 0) synth_soundfont_choose("/usr/share/sounds/sf2/TimGM6mb.sf2");
    CoreMIDIInitIfNeeded();
    synth_watch(watch);
  }
  void TearDown() override {
    synth_watch(nullptr);
    rec_.close();
    CoreMIDIShutdown();
    if (server_ > 0) {
      kill(server_, SIGTERM);
      int status;
      waitpid(server_, &status, 0);
    }
  }

  test::temp_dir runtime_;
  std::string socket_;
  pid_t server_ = -1;
  recorder rec_;
};

TEST_F(SoundServer, NotesSoundAtTheirTimeAndTheStopSilencesThem) {
  ASSERT_TRUE(synth_has_audio()) << "FluidSynth's pulseaudio driver did not open";
  test::rcp_builder song;  // 96 steps a second
  song.track(0).channel(0).events.clear();
  // A square lead: loud at once, gone soon after its note-off.
  song.track(0).ev(0xC0, 0, 80).ev(72, 58, 14, 127).ev(76, 58, 14, 127).ev(79, 58, 14, 127).ev(84, 192, 190, 127).end();
  std::string im = song.image();
  ASSERT_TRUE(rec_.steady()) << "the monitor is not recorded";
  pause_ms(300);
  u64 start = midi_now();
  play_coremidi_rcpplayer(reinterpret_cast<const u8 *>(im.data()), static_cast<int>(im.size()));
  // Notes at about 0, 0.6, 1.2 and 1.8 s; the last one is stopped at 2.1 s.
  while (midi_now() < start + 2100 * MS) pause_ms(5);
  stop_coremidi_rcpplayer();
  u64 stopped = midi_now();
  pause_ms(1000);
  rec_.close();

  std::vector<u64> stamps;
  {
    std::lock_guard<std::mutex> hold(notes_lock);
    stamps = note_stamps;
  }
  ASSERT_EQ(stamps.size(), 4u);
  std::vector<std::pair<u64, double>> levels = rec_.timed();
  ASSERT_FALSE(levels.empty());
  const double sound = 0.005;    // -46 dBFS
  const double silence = 0.002;  // -54 dBFS, 25 dB under the notes
  // The recording's times are good to a few ms: the quiet before a note is
  // looked for up to 20 ms before it.
  EXPECT_LT(loudest(levels, start - 250 * MS, start - 20 * MS), silence) << "sound before the song";
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    // Each note rises out of what the one before left: a sound found
    // before its time would be too early.
    u64 at = onset(levels, stamps[i] - 100 * MS, sound);
    ASSERT_NE(at, 0u) << "note " << i << " never sounded";
    long long late_ms = (static_cast<long long>(at) - static_cast<long long>(stamps[i])) / 1000000;
    EXPECT_GE(late_ms, -20) << "note " << i << " sounded before its time";
    EXPECT_LE(late_ms, 100) << "note " << i << " sounded late";
  }
  EXPECT_GT(loudest(levels, stamps[3] + 50 * MS, stopped), sound) << "the long note sounded until the stop";
  EXPECT_LT(loudest(levels, stopped + 400 * MS, stopped + 900 * MS), silence) << "sound after the stop";
}

}  // namespace
}  // namespace quil
