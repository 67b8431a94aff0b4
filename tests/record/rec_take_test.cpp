// A take whose play cannot start: nothing is taken and no track is left
// silenced for later plays.
#include <gtest/gtest.h>

#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "record/record_state.h"
#include "support/core_env.h"

namespace quil {
namespace {

TEST(RecTake, ImageThatDoesNotFitLeavesTheMetronomeOn) {
  test::core_setup();
  tbase = 48;
  beat1 = beat2 = 4;
  test::store_track(0, {60, 48, 40, 90, 0xFD, 0, 0, 0, 0xFE, 0, 0, 0}, 1);
  bool keep_off = rec_met_off;
  rec_met_off = true;  // the metronome asked to start silenced
  int size = rcd->data_size;
  rcd->data_size = SONG_HEADER;
  rec_take_info k{};
  k.from_key = true;
  k.first = -1;
  k.meas_len = rec_meas_len();
  EXPECT_FALSE(rec_take(&k));
  rcd->data_size = size;
  rec_met_off = keep_off;
  EXPECT_FALSE(k.left);  // not an ESC: the panel stays
  EXPECT_STREQ(msg_text(), "Too small RCD buffer.");
  for (int t = 0; t < 36; ++t) EXPECT_EQ(rcd->rec_metronome[t], 0) << t;
  msg_clr();
}

}  // namespace
}  // namespace quil
