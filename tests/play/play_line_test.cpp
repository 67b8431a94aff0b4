// The line being played, found in the song store from the play position of
// the image: the set-up section shows the first measure played, a reference
// laid out as a copy shows the measure it names, a track played alone is the
// only one that can be followed.
#include "core/config_tables.h"
#include "core/play_origin.h"
#include "midi/play_measures.h"
#include "play/play_fixture.h"
#include "play/play_prep.h"

namespace quil::test {
namespace {

struct PlayLine : PlayPrep {
  void SetUp() override {
    PlayPrep::SetUp();
    // A player sharing the work area: it keeps play_step, the service
    // answers from the measure table.
    std::snprintf(player_name, sizeof player_name, "%s", "a-player");
  }
  void TearDown() override {
    player_name[0] = 0;
    PlayPrep::TearDown();
  }
  // The lines of track t shown as play_step runs from 0 to `to`, each change
  // once.
  std::vector<int> lines(int t, int to) {
    std::vector<int> out;
    for (int step = 0; step <= to; ++step) {
      rcd->play_step = step;
      int p = play_line(t);
      if (out.empty() || out.back() != p) out.push_back(p);
    }
    return out;
  }
};

// Track 1 of the fixture, by position: 20 note 60, 24 end, 28 tempo, 32 62,
// 36 end, 40 64, 44 end, 48 65, 52 end, 56 the same as measure 2, 60 end.
TEST_F(PlayLine, FromAMeasureWithItsSetUpAndAReferenceLaidOutAsACopy) {
  cntplay(0, 40);
  Quil_InitMeasureConversion();
  bar_table_build();
  int music = bar_st[0][1];  // the set-up measure comes first
  ASSERT_GT(music, 0);
  // The set-up and 64 show measure 3's first line; then 65; measure 5's
  // copy of measure 2 shows that measure's lines (the tempo change, then
  // 62); then the end.
  EXPECT_EQ(lines(0, music + 150), (std::vector<int>{40, 48, 28, 32, 60}));
  // Track 2 has its set-up too, then its third measure: 72 at 16 (a
  // measure end is never the line played: the next measure starts with it).
  EXPECT_EQ(lines(1, music + 100), (std::vector<int>{16, 24}));
  EXPECT_EQ(rcd->trace_valid[2], 0) << "muted";
  EXPECT_EQ(play_line(2), -1);
}

TEST_F(PlayLine, FromTheStartEveryLineIsItsOwn) {
  dplay(0, 0, 0);
  Quil_InitMeasureConversion();
  // 60, then the tempo change and 62 at one step, 64, 65, then measure 5
  // plays measure 2 again: the lines of measure 2.
  EXPECT_EQ(lines(0, 48 * 5), (std::vector<int>{0, 20, 28, 32, 40, 48, 28, 32, 60}));
}

TEST_F(PlayLine, ATrackPlayedAloneIsTheOnlyOneToFollow) {
  track = 1;
  cdplay(1, 8, 28 - 8, 0);  // track 2 from its second measure
  Quil_InitMeasureConversion();
  EXPECT_EQ(rcd->trace_valid[0], 0) << "given only its settings";
  EXPECT_EQ(rcd->trace_valid[1], 1);
  EXPECT_EQ(play_line(0), -1);
  bar_table_build();
  EXPECT_EQ(lines(1, bar_st[1][1] + 100), (std::vector<int>{8, 16, 24}));
}

}  // namespace
}  // namespace quil::test
