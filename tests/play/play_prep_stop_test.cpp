// A play started while a song plays, with the built-in player on recording
// destinations: the old song's notes end before the new play's set-up is
// sent, and an image too large for the work area leaves nothing playing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/player.h"
#include "play/play_prep.h"
#include "support/core_env.h"
#include "support/midi_record.h"

namespace quil::test {
namespace {

const char *const GS_RESET = "0: F0 41 10 42 12 40 00 7F 00 41 F7";

struct PlayPrepStop : ::testing::Test {
  rcd_header keep_head;
  void SetUp() override {
    core_setup();
    std::memcpy(&keep_head, rcd, sizeof keep_head);
    player_name[0] = 0;
    midi_record_install();
    const u8 reset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7, 0xFF};
    std::memcpy(init_exc_data, reset, sizeof reset);
    cm6_file[0] = gsd_file[0] = 0;
    // A note that sounds for seconds.
    mtempo = 30;
    store_track(0, {60, 250, 250, 100, 0xFE, 0, 0, 0}, 1);
  }
  void TearDown() override {
    rcd_entry.stop_entry();
    midi_record_remove();
    init_exc_data[0] = 0xFF;
    std::memcpy(rcd, &keep_head, sizeof keep_head);
  }
};

TEST_F(PlayPrepStop, TheOldSongsNotesEndBeforeTheNewSetUp) {
  dplay(0, 0, 0);
  ASSERT_TRUE(midi_wait_recorded("0: 90 3C 64", 1));
  dplay(0, 0, 0);
  ASSERT_TRUE(midi_wait_recorded("0: 90 3C 64", 2));
  std::vector<std::string> v = midi_recorded();
  std::size_t on = 0;
  while (v[on] != "0: 90 3C 64") ++on;
  std::size_t off = on, reset = on;
  while (off < v.size() && v[off] != "0: 80 3C 00") ++off;
  while (reset < v.size() && v[reset] != GS_RESET) ++reset;
  ASSERT_LT(off, v.size());
  ASSERT_LT(reset, v.size());
  EXPECT_LT(off, reset);
}

TEST_F(PlayPrepStop, AnImageThatDoesNotFitLeavesNothingPlaying) {
  dplay(0, 0, 0);
  ASSERT_TRUE(midi_wait_recorded("0: 90 3C 64", 1));
  ASSERT_EQ(is_coremidi_playing(), 1);
  int size = rcd->data_size;
  rcd->data_size = SONG_HEADER;
  take_output();
  dplay(0, 0, 0);
  rcd->data_size = size;
  EXPECT_NE(take_output().find("Too small RCD buffer."), std::string::npos);
  EXPECT_EQ(is_coremidi_playing(), 0);
  EXPECT_EQ(rcd->play_state, 0);
  EXPECT_TRUE(midi_wait_recorded("0: 80 3C 00", 1));
}

}  // namespace
}  // namespace quil::test
