// The work area's entries with the built-in player: play and stop, the
// play state, requests sent at once, and the play position service.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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
#include "midi/player_entries.h"
#include "support/core_env.h"
#include "support/midi_record.h"
#include "support/rcp_builder.h"

namespace quil::test {
namespace {

struct PlayerEntries : ::testing::Test {
  void SetUp() override {
    core_setup();
    player_name[0] = 0;
    midi_record_install();
  }
  void TearDown() override {
    rcd_entry.stop_entry();
    midi_record_remove();
    rcd->play_state = 0;
    rcd->out_port = 0;
  }
  std::vector<std::string> taken() { return midi_recorded(); }
};

TEST_F(PlayerEntries, PlayStateFollowsTheBuiltInPlayer) {
  rcp_builder song;
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 48, 20, 100).ev(62, 100, 20, 100).end();  // about 1.5 s
  std::string im = song.image();
  std::memcpy(data_adr, im.data(), im.size());
  rcd->data_len = static_cast<int>(im.size());
  rcd_entry.play_entry();
  EXPECT_EQ(rcd->play_state, 1);
  // Stopped while its first note sounds.
  ASSERT_TRUE(midi_wait_recorded("0: 90 3C 64"));
  EXPECT_EQ(rcd->play_state, 1);
  rcd_entry.stop_entry();
  EXPECT_EQ(rcd->play_state, 0);
  EXPECT_EQ(is_coremidi_playing(), 0);
  // Played to its end, the state goes back to 0 by itself.
  rcp_builder short_song;
  short_song.track(0).channel(0).events.clear();
  short_song.track(0).ev(60, 4, 2, 100).end();
  im = short_song.image();
  std::memcpy(data_adr, im.data(), im.size());
  rcd->data_len = static_cast<int>(im.size());
  rcd_entry.play_entry();
  for (int i = 0; i < 500 && rcd->play_state; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(rcd->play_state, 0);
}

TEST_F(PlayerEntries, RequestsGoOutAtOnceOnTheCurrentPort) {
  const u8 gs_reset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7, 0xFF};
  rcd->out_port = 1;
  rcd_entry.request_entry(gs_reset);
  const u8 two[] = {0xB0, 0x07, 0x64, 0xC0, 0x05, 0xFF};
  rcd->out_port = 0;
  rcd_entry.request_entry(two);
  const u8 empty[] = {0xFF};
  rcd_entry.request_entry(empty);
  std::vector<std::string> want = {"1: F0 41 10 42 12 40 00 7F 00 41 F7", "0: B0 07 64 C0 05"};
  EXPECT_EQ(taken(), want);
}

TEST_F(PlayerEntries, PlayPositionService) {
  // Track 1: measures of 48, 96 and 48 steps; the end.
  auto put = [](int t, std::vector<std::array<u8, 4>> ev) {
    ASSERT_EQ(size_change(t, static_cast<int>(ev.size()) * 4), 0);
    for (std::size_t i = 0; i < ev.size(); ++i) std::memcpy(trk[t] + 4 * i, ev[i].data(), 4);
    tr_len[t] = static_cast<int>(ev.size()) * 4;
  };
  put(0, {{60, 48, 10, 100}, {0xFD, 0, 0, 0}, {62, 48, 10, 100}, {64, 48, 10, 100}, {0xFD, 0, 0, 0},
          {65, 48, 10, 100}, {0xFD, 0, 0, 0}, {0xFE, 0, 0, 0}});
  Quil_InitMeasureConversion();
  EXPECT_EQ(bar_st[0][0], 0);
  EXPECT_EQ(bar_st[0][1], 48);
  EXPECT_EQ(bar_st[0][2], 144);
  EXPECT_EQ(bar_st[0][3], 192);  // the measure that holds only the end
  EXPECT_EQ(bar_st[0][4], -1);
  EXPECT_EQ(rcd->trace_valid[0], 1);
  struct {
    int step, meas, event;
  } cases[] = {{0, 0, 1}, {47, 0, 1}, {48, 1, 1}, {100, 1, 2}, {150, 2, 1}};
  for (auto &c : cases) {
    rcd->play_step = c.step;
    rcd->trace_meas[0] = rcd->trace_event[0] = -1;
    Quil_MeasureConversion(0);
    EXPECT_EQ(rcd->trace_meas[0], c.meas) << c.step;
    EXPECT_EQ(rcd->trace_event[0], c.event) << c.step;
  }
  // Without a request nothing changes.
  rcd->trace_meas[0] = 7;
  rcd->trace_event[0] = 9;
  Quil_MeasureConversion(0);
  EXPECT_EQ(rcd->trace_meas[0], 7);
}

}  // namespace
}  // namespace quil::test
