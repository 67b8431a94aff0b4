// JACK MIDI output against a JACK server of the test's own (jackd with its
// dummy driver, under a private name) and a client of the test's own that
// records what arrives with the frame it arrives at.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/jack_output.h"
#include "host/midi_destinations.h"
#include "midi/midi_output.h"
#include "midi/player.h"
#include "support/rcp_builder.h"

namespace quil {
namespace {

constexpr u64 MS = 1000000;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

long long host_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// One message as the listening client saw it: its port, bytes and the host
// time (microseconds) of the frame it came at.
struct heard {
  int port;
  std::vector<u8> bytes;
  long long at_us;
};

struct listener {
  jack_client_t *c = nullptr;
  jack_port_t *in[2] = {};
  static constexpr int MAX = 4096;
  struct raw {
    int port;
    u8 bytes[4];
    int len;
    long long at_us;
  } got[MAX];
  std::atomic<int> n{0};

  static int process(jack_nframes_t nframes, void *arg) {
    auto *l = static_cast<listener *>(arg);
    jack_nframes_t start = jack_last_frame_time(l->c);
    long long shift = host_us() - static_cast<long long>(jack_get_time());
    for (int p = 0; p < 2; ++p) {
      void *buf = jack_port_get_buffer(l->in[p], nframes);
      jack_nframes_t count = jack_midi_get_event_count(buf);
      for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t ev;
        if (jack_midi_event_get(&ev, buf, i) != 0) continue;
        int k = l->n.load();
        if (k >= MAX) return 0;
        raw &r = l->got[k];
        r.port = p;
        r.len = static_cast<int>(std::min<std::size_t>(ev.size, 4));
        std::copy(ev.buffer, ev.buffer + r.len, r.bytes);
        r.at_us = static_cast<long long>(jack_frames_to_time(l->c, start + ev.time)) + shift;
        l->n.store(k + 1);
      }
    }
    return 0;
  }

  static void quiet(const char *) {}
  bool open(const std::string &server) {
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t st;
    c = jack_client_open("quiltest", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &st,
                         server.c_str());
    if (!c) return false;
    in[0] = jack_port_register(c, "in_a", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    in[1] = jack_port_register(c, "in_b", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(c, process, this);
    return in[0] && in[1] && jack_activate(c) == 0;
  }
  bool connect(int from, int to) { return jack_connect(c, jack_dest_port(from), jack_port_name(in[to])) == 0; }
  std::vector<heard> take() {
    std::vector<heard> out;
    int k = n.load();
    for (int i = 0; i < k; ++i) out.push_back({got[i].port, std::vector<u8>(got[i].bytes, got[i].bytes + got[i].len), got[i].at_us});
    return out;
  }
  ~listener() {
    if (c) jack_client_close(c);
  }
};

bool on_path(const char *program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

int index_of(const char *name) {
  for (int i = 0; i < CoreMIDIDeviceCount(); ++i)
    if (std::string(CoreMIDIDeviceNameAtIndex(i)) == name) return i;
  return -1;
}

class JackMidi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("jackd")) GTEST_SKIP() << "no jackd on this machine (Debian's jackd2)";
    static int run = 0;
    server_ = "quil-test-" + std::to_string(getpid()) + "-" + std::to_string(++run);
    server_pid_ = fork();
    if (server_pid_ == 0) {
      int nul = open("/dev/null", O_RDWR);
      dup2(nul, 1);
      dup2(nul, 2);
      execlp("jackd", "jackd", "-r", "-n", server_.c_str(), "-d", "dummy", "-r", "48000", "-p", "256",
             static_cast<char *>(nullptr));
      _exit(127);
    }
    ASSERT_GT(server_pid_, 0);
    // The server is up once a client can join it.
    bool up = false;
    for (int i = 0; i < 500 && !up; ++i) {
      up = listen_.open(server_);
      if (!up) pause_ms(10);
    }
    if (!up) GTEST_SKIP() << "jackd -d dummy does not start here";
    setenv("JACK_DEFAULT_SERVER", server_.c_str(), 1);
    setenv("QUIL_AUDIO_DRIVER", "none", 1);
    CoreMIDIInitIfNeeded();
    // A busy server may turn the first client away; it is tried again.
    for (int i = 0; i < 300 && jack_count() != 2; ++i) pause_ms(20);
    ASSERT_EQ(jack_count(), 2);
    ASSERT_TRUE(listen_.connect(0, 0));
    ASSERT_TRUE(listen_.connect(1, 1));
    ASSERT_EQ(CoreMIDISelectDeviceByNameForPort("JACK MIDI A", 0), 0);
    ASSERT_EQ(CoreMIDISelectDeviceByNameForPort("JACK MIDI B", 1), 0);
  }
  void TearDown() override {
    CoreMIDIShutdown();
    stop_server();
  }
  void stop_server() {
    if (server_pid_ <= 0) return;
    kill(server_pid_, SIGTERM);
    int status;
    waitpid(server_pid_, &status, 0);
    server_pid_ = -1;
  }

  std::string server_;
  pid_t server_pid_ = -1;
  listener listen_;
};

TEST_F(JackMidi, BothPortsAreListedAfterTheOtherDestinations) {
  int n = CoreMIDIDeviceCount();
  EXPECT_STREQ(CoreMIDIDeviceNameAtIndex(0), "Internal Synth");
  EXPECT_EQ(index_of("JACK MIDI A"), n - 2);
  EXPECT_EQ(index_of("JACK MIDI B"), n - 1);
  EXPECT_EQ(midi_byte_wait(0), 0) << "JACK is no wire";
  // A server that goes away takes its destinations with it.
  stop_server();
  for (int i = 0; i < 300 && CoreMIDIDeviceCount() == n; ++i) pause_ms(10);
  EXPECT_EQ(CoreMIDIDeviceCount(), n - 2);
  EXPECT_EQ(index_of("JACK MIDI A"), -1);
}

TEST_F(JackMidi, EachMessageComesAtTheFrameOfItsStamp) {
  // Controller messages 3 ms apart (less than a 5.3 ms cycle), some sharing
  // a stamp, on both ports, handed over in shuffled order.
  std::mt19937 rng(11);
  u64 t0 = midi_now() + 100 * MS;
  struct msg {
    u64 stamp;
    int port;
    u8 value;
  };
  std::vector<msg> msgs;
  for (int i = 0; i < 120; ++i) msgs.push_back({t0 + (rng() % 80) * 3 * MS, static_cast<int>(rng() % 2), static_cast<u8>(i)});
  std::shuffle(msgs.begin(), msgs.end(), rng);
  for (const msg &m : msgs) {
    const u8 cc[] = {0xB0, 7, m.value};
    CoreMIDISend(cc, 3, m.port, m.stamp);
  }
  for (int i = 0; i < 300 && listen_.n.load() < static_cast<int>(msgs.size()); ++i) pause_ms(10);
  pause_ms(100);
  std::vector<heard> got = listen_.take();
  ASSERT_EQ(got.size(), msgs.size());
  std::stable_sort(msgs.begin(), msgs.end(), [](const msg &a, const msg &b) { return a.stamp < b.stamp; });
  std::vector<long long> off;
  for (const msg &m : msgs) {
    auto it = std::find_if(got.begin(), got.end(), [&](const heard &h) { return h.bytes.size() == 3 && h.bytes[2] == m.value; });
    ASSERT_NE(it, got.end()) << int(m.value);
    EXPECT_EQ(it->port, m.port) << int(m.value);
    off.push_back(std::llabs(it->at_us - static_cast<long long>(m.stamp / 1000)));
  }
  std::sort(off.begin(), off.end());
  // Within a fraction of a cycle: each at its own frame, not at the cycle's
  // start (which would put most of them 0-5 ms off). A loaded machine may
  // miss a cycle of the dummy driver now and then; its messages come late.
  EXPECT_LT(off[off.size() * 9 / 10], 1500) << "microseconds off the stamp, nine in ten";
  EXPECT_LT(off.back(), 50000) << "microseconds off the stamp, the worst";
  // Within each port the frames keep the stamp order.
  for (int p = 0; p < 2; ++p) {
    long long before = 0;
    for (const heard &h : got)
      if (h.port == p) {
        EXPECT_GE(h.at_us, before);
        before = h.at_us;
      }
  }
}

TEST_F(JackMidi, ASongPlaysAtItsTimesAndAStopDropsWhatIsStillToCome) {
  test::rcp_builder song;  // tempo 120, time base 48: 96 steps a second
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 48, 24, 100).ev(62, 24, 12, 90).ev(64, 96, 48, 80).ev(65, 48, 24, 80).end();
  std::string im = song.image();
  play_coremidi_rcpplayer(reinterpret_cast<const u8 *>(im.data()), static_cast<int>(im.size()));
  // Notes at 0, 0.5 and 0.75 s; the fourth at 1.75 s is stopped before it.
  pause_ms(1200);
  stop_coremidi_rcpplayer();
  pause_ms(900);
  struct note {
    int key;
    bool on;
    long long at_ms;
  } want[] = {{60, true, 0}, {60, false, 250}, {62, true, 500}, {62, false, 625}, {64, true, 750}};
  std::vector<heard> got = listen_.take();
  std::vector<heard> notes;
  for (const heard &h : got)
    if (h.bytes.size() == 3 && (h.bytes[0] & 0xE0) == 0x80) notes.push_back(h);
  ASSERT_GE(notes.size(), 5u);
  long long first = notes[0].at_us;
  for (std::size_t i = 0; i < 5; ++i) {
    bool on = (notes[i].bytes[0] & 0xF0) == 0x90 && notes[i].bytes[2] > 0;
    EXPECT_EQ(notes[i].bytes[1], want[i].key) << i;
    EXPECT_EQ(on, want[i].on) << i;
    // The player's times; a loaded machine's missed cycle may add a few ms.
    EXPECT_NEAR(static_cast<double>(notes[i].at_us - first) / 1000.0, static_cast<double>(want[i].at_ms), 15.0) << i;
  }
  // After the stop: the sounding note ends, no later note starts.
  for (std::size_t i = 5; i < notes.size(); ++i) {
    bool on = (notes[i].bytes[0] & 0xF0) == 0x90 && notes[i].bytes[2] > 0;
    EXPECT_FALSE(on) << "note " << int(notes[i].bytes[1]) << " after the stop";
  }
  bool ended64 = false;
  for (std::size_t i = 5; i < notes.size(); ++i) ended64 = ended64 || notes[i].bytes[1] == 64;
  EXPECT_TRUE(ended64);
}

}  // namespace
}  // namespace quil
