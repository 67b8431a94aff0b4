// The player thread against recording destinations: time stamps by the tempo
// map, spacing and pacing, stop during a long rest, note-offs at stop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/midi_output.h"
#include "midi/player.h"
#include "support/rcp_builder.h"

namespace quil::test {
namespace {

struct sent {
  int dest;
  u64 stamp;
  std::string hex;
};

std::mutex lock;
std::vector<sent> log;
int hardware_dest = 0;  // 1-based destination that counts as a wire

int count() { return 2; }
int name(int i, char *buf, int size) {
  if (i < 0 || i > 1) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "Dest %d", i);
  return 0;
}
midi_uid uid(int i) { return i >= 0 && i < 2 ? static_cast<midi_uid>(i + 1) : 0; }
int hardware(midi_uid d) { return static_cast<int>(d) == hardware_dest; }
int record(midi_uid d, const u8 *b, int n, u64 stamp) {
  std::string h;
  char x[4];
  for (int i = 0; i < n; ++i) std::snprintf(x, sizeof x, i ? " %02X" : "%02X", b[i]), h += x;
  std::lock_guard<std::mutex> hold(lock);
  log.push_back({static_cast<int>(d) - 1, stamp, h});
  return 0;
}
void flush() {}
int soundfont(const char *) { return 0; }
const midi_host_ops ops = {count, name, uid, hardware, record, record, flush, soundfont};

struct PlayerHost : ::testing::Test {
  void SetUp() override {
    midi_host_install(&ops);
    CoreMIDISelectDeviceForPort(0, 0);
    CoreMIDISelectDeviceForPort(1, 1);
    std::lock_guard<std::mutex> hold(lock);
    log.clear();
  }
  void TearDown() override {
    stop_coremidi_rcpplayer();
    midi_host_install(nullptr);
    hardware_dest = 0;
  }
  std::vector<sent> taken() {
    std::lock_guard<std::mutex> hold(lock);
    return log;
  }
  // Waits (up to 5 s) until message hex has been sent n times.
  bool wait_sent(const std::string &hex, int n = 1) {
    for (int i = 0; i < 5000; ++i) {
      int k = 0;
      for (const sent &s : taken()) k += s.hex == hex;
      if (k >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

void play(const rcp_builder &song) {
  std::string im = song.image();
  play_coremidi_rcpplayer(reinterpret_cast<const u8 *>(im.data()), static_cast<int>(im.size()));
}

bool wait_end(int ms) {
  for (int i = 0; i < ms && is_coremidi_playing(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return !is_coremidi_playing();
}

TEST_F(PlayerHost, StampsFollowTheTempoMapWithSpacingAndPacing) {
  hardware_dest = 2;  // port B is a wire: 300 us per byte
  rcp_builder song;
  song.tempo(60);  // one quarter (48 steps) per second
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 12, 6, 100).ev(0xE2, 0, 5, 1).ev(62, 12, 6, 100).end();
  song.track(1).channel(16).events.clear();
  song.track(1).ev(64, 0, 6, 100).ev(65, 12, 6, 100).end();
  u64 before = midi_now();
  play(song);
  EXPECT_EQ(is_coremidi_playing(), 1);  // playing from the start request on
  ASSERT_TRUE(wait_end(3000));
  u64 ended = midi_now();
  std::vector<sent> v = taken();
  ASSERT_GE(v.size(), 8u);
  // The player counts as playing until its last message is due, not only
  // until the messages are scheduled.
  EXPECT_GE(ended, v.back().stamp);
  u64 start = v[0].stamp;
  EXPECT_GE(start, before);
  EXPECT_EQ(v[0].hex, "90 3C 64");
  EXPECT_EQ(v[1].hex, "90 40 64");  // track 2 at the same step, on port B
  EXPECT_EQ(v[1].dest, 1);
  EXPECT_GE(v[1].stamp, v[0].stamp + 1000);
  EXPECT_EQ(v[2].hex, "90 41 64");  // same port: after 3 bytes of 300 us
  EXPECT_GE(v[2].stamp, v[1].stamp + 900000);
  for (std::size_t i = 1; i < v.size(); ++i) EXPECT_GT(v[i].stamp, v[i - 1].stamp);
  bool bank = false;
  for (const sent &s : v)
    if (s.hex == "B0 00 01 C0 05") {
      bank = true;
      EXPECT_NEAR(static_cast<double>(s.stamp - start), 250e6, 1e6);  // step 12 at 60
    }
  EXPECT_TRUE(bank);
}

TEST_F(PlayerHost, StopDuringALongRestReturnsAtOnceAndEndsSoundingNotes) {
  rcp_builder song;
  song.tempo(30);
  song.track(0).channel(0).events.clear();
  // A chord sounding for long, then rests for about 20 s.
  song.track(0).ev(60, 0, 250, 100).ev(64, 250, 250, 100);
  for (int i = 0; i < 20; ++i) song.track(0).ev(0x00, 250, 0, 0);
  song.track(0).ev(67, 10, 5, 100).end();
  play(song);
  // Both notes are out: the player sleeps before the distant last note.
  ASSERT_TRUE(wait_sent("90 40 64"));
  ASSERT_EQ(is_coremidi_playing(), 1);
  auto t0 = std::chrono::steady_clock::now();
  stop_coremidi_rcpplayer();
  auto waited = std::chrono::steady_clock::now() - t0;
  // The player would sleep some 20 s before the next note unless the stop
  // wakes it; the bound only tells the two apart, on any machine.
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_EQ(is_coremidi_playing(), 0);
  std::vector<sent> v = taken();
  int off60 = 0, off64 = 0, sustain = 0, all_off = 0, on67 = 0;
  for (const sent &s : v) {
    off60 += s.hex == "80 3C 00";
    off64 += s.hex == "80 40 00";
    sustain += s.hex.size() == 8 && s.hex.substr(2) == " 40 00" && s.hex[0] == 'B';
    all_off += s.hex.size() == 8 && s.hex.substr(2) == " 7B 00" && s.hex[0] == 'B';
    on67 += s.hex == "90 43 64";
  }
  EXPECT_EQ(off60, 1);
  EXPECT_EQ(off64, 1);
  EXPECT_EQ(on67, 0);
  EXPECT_EQ(sustain, 32);
  EXPECT_EQ(all_off, 32);
  EXPECT_EQ(midi_notes_sounding(0, 0, 60), 0);
}

TEST_F(PlayerHost, ANewPlayStopsTheRunningSongAndARejectedSongEndsAtOnce) {
  rcp_builder song;
  song.tempo(30);
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 250, 250, 100).ev(62, 250, 10, 100).end();
  play(song);
  ASSERT_TRUE(wait_sent("90 3C 64"));  // the first song sounds
  play(song);
  EXPECT_EQ(is_coremidi_playing(), 1);
  ASSERT_TRUE(wait_sent("90 3C 64", 2));
  int on = 0, off = 0;
  for (const sent &s : taken()) on += s.hex == "90 3C 64", off += s.hex == "80 3C 00";
  EXPECT_EQ(on, 2);
  EXPECT_EQ(off, 1);  // the first song's note, ended by the stop
  stop_coremidi_rcpplayer();
  std::string junk(3000, 'z');
  play_coremidi_rcpplayer(reinterpret_cast<const u8 *>(junk.data()), 3000);
  EXPECT_TRUE(wait_end(500));
}

}  // namespace
}  // namespace quil::test
