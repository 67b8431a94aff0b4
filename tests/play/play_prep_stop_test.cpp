// A play started while a song plays, with the built-in player on recording
// destinations: the old song's notes end before the new play's set-up is
// sent, and an image too large for the work area leaves nothing playing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/midi_output.h"
#include "midi/player.h"
#include "play/play_prep.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

std::mutex lock;
std::vector<std::string> log;

int count() { return 2; }
int name(int i, char *buf, int size) {
  if (i < 0 || i > 1) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "D%d", i);
  return 0;
}
midi_uid uid(int i) { return i >= 0 && i < 2 ? static_cast<midi_uid>(i + 1) : 0; }
int hardware(midi_uid) { return 0; }
int record(midi_uid, const u8 *b, int n, u64) {
  std::string h;
  char x[4];
  for (int i = 0; i < n; ++i) std::snprintf(x, sizeof x, i ? " %02X" : "%02X", b[i]), h += x;
  std::lock_guard<std::mutex> hold(lock);
  log.push_back(h);
  return 0;
}
void flush() {}
int soundfont(const char *) { return 0; }
const midi_host_ops ops = {count, name, uid, hardware, record, record, flush, soundfont};

const char *const GS_RESET = "F0 41 10 42 12 40 00 7F 00 41 F7";

std::vector<std::string> taken() {
  std::lock_guard<std::mutex> hold(lock);
  return log;
}

// Waits (up to 5 s) until the log holds text for the n-th time.
bool wait_for(const std::string &text, int n) {
  for (int i = 0; i < 5000; ++i) {
    int k = 0;
    for (const std::string &s : taken()) k += s == text;
    if (k >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

struct PlayPrepStop : ::testing::Test {
  rcd_header keep_head;
  void SetUp() override {
    core_setup();
    std::memcpy(&keep_head, rcd, sizeof keep_head);
    player_name[0] = 0;
    midi_host_install(&ops);
    CoreMIDISelectDeviceForPort(0, 0);
    CoreMIDISelectDeviceForPort(1, 1);
    {
      std::lock_guard<std::mutex> hold(lock);
      log.clear();
    }
    const u8 reset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7, 0xFF};
    std::memcpy(init_exc_data, reset, sizeof reset);
    cm6_file[0] = gsd_file[0] = 0;
    // A note that sounds for seconds.
    mtempo = 30;
    ASSERT_EQ(size_change(0, 8), 0);
    const u8 events[] = {60, 250, 250, 100, 0xFE, 0, 0, 0};
    std::memcpy(trk[0], events, sizeof events);
    tr_len[0] = 8;
    mch[0] = 1;
    trmod[0] = 0;
  }
  void TearDown() override {
    rcd_entry.stop_entry();
    midi_host_install(nullptr);
    init_exc_data[0] = 0xFF;
    std::memcpy(rcd, &keep_head, sizeof keep_head);
  }
};

TEST_F(PlayPrepStop, TheOldSongsNotesEndBeforeTheNewSetUp) {
  dplay(0, 0, 0);
  ASSERT_TRUE(wait_for("90 3C 64", 1));
  dplay(0, 0, 0);
  ASSERT_TRUE(wait_for("90 3C 64", 2));
  std::vector<std::string> v = taken();
  std::size_t on = 0;
  while (v[on] != "90 3C 64") ++on;
  std::size_t off = on, reset = on;
  while (off < v.size() && v[off] != "80 3C 00") ++off;
  while (reset < v.size() && v[reset] != GS_RESET) ++reset;
  ASSERT_LT(off, v.size());
  ASSERT_LT(reset, v.size());
  EXPECT_LT(off, reset);
}

TEST_F(PlayPrepStop, AnImageThatDoesNotFitLeavesNothingPlaying) {
  dplay(0, 0, 0);
  ASSERT_TRUE(wait_for("90 3C 64", 1));
  ASSERT_EQ(is_coremidi_playing(), 1);
  int size = rcd->data_size;
  rcd->data_size = SONG_HEADER;
  take_output();
  dplay(0, 0, 0);
  rcd->data_size = size;
  EXPECT_NE(take_output().find("Too small RCD buffer."), std::string::npos);
  EXPECT_EQ(is_coremidi_playing(), 0);
  EXPECT_EQ(rcd->play_state, 0);
  EXPECT_TRUE(wait_for("80 3C 00", 1));
}

}  // namespace
}  // namespace quil::test
