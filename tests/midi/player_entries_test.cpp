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
#include "core/play_origin.h"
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

// The image: measure 1 (48 steps), measure 2 (96 steps) repeated once more,
// measure 3 (48 steps), measure 4 the same as measure 1, the end. Measures
// are counted as played, at the image position their events start from.
TEST_F(PlayerEntries, PlayPositionService) {
  rcp_builder song;
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 48, 10, 100).ev(0xFD).ev(0xF9).ev(62, 48, 10, 100).ev(64, 48, 10, 100).ev(0xFD);
  song.track(0).ev(0xF8, 2).ev(65, 48, 10, 100).ev(0xFD).ev(0xFC, 0, 44, 0).end();
  std::string im = song.image();
  std::memcpy(data_adr, im.data(), im.size());
  rcd->data_len = static_cast<int>(im.size());
  rcd->data_valid = 1;
  const int first = 1414 + 44;  // the image position of track 1's first event
  auto at = [&](int event) { return first + 4 * event; };
  origin_clear();
  origin_track(0, 0, true);  // as the play preparation marks a track that plays
  Quil_InitMeasureConversion();
  EXPECT_EQ(rcd->trace_valid[0], 1);
  EXPECT_EQ(rcd->trace_valid[1], 0);  // nothing of it plays
  bar_table_build();
  std::vector<int> row;
  for (int i = 0; i < BAR_ROW && bar_st[0][i] >= 0; ++i) row.push_back(bar_st[0][i]);
  EXPECT_EQ(row, (std::vector<int>{0, 48, 144, 240, 288, 336}));  // the last holds only the end

  // A player sharing the area keeps play_step and asks by negative values.
  std::snprintf(player_name, sizeof player_name, "%s", "a-player");
  struct {
    int step, meas, event, pos;
  } cases[] = {{0, 0, 1, at(0)},    {47, 0, 1, at(0)},   {48, 1, 1, at(3)},   {100, 1, 2, at(4)},
               {150, 2, 1, at(3)},  {200, 2, 2, at(4)},  {250, 3, 1, at(7)},  {300, 4, 1, at(0)},
               {400, 5, 1, at(10)}};
  for (auto &c : cases) {
    rcd->play_step = c.step;
    rcd->trace_meas[0] = rcd->trace_event[0] = -1;
    Quil_MeasureConversion(0);
    EXPECT_EQ(rcd->trace_meas[0], c.meas) << c.step;
    EXPECT_EQ(rcd->trace_event[0], c.event) << c.step;
    EXPECT_EQ(play_image_pos(0), c.pos) << c.step;
  }
  // Without a request nothing changes.
  rcd->trace_meas[0] = 7;
  rcd->trace_event[0] = 9;
  Quil_MeasureConversion(0);
  EXPECT_EQ(rcd->trace_meas[0], 7);
  player_name[0] = 0;
}

}  // namespace
}  // namespace quil::test
