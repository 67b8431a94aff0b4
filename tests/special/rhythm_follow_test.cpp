// Following the player in the rhythm editor, in-process, with a player
// that shares the work area (its song step and measure table set by the
// test): the measure opened and the step found as the song plays through
// repeats and references, the keys while following, the end of the song.
#include <cstring>
#include <vector>

#include "console/screen.h"
#include "core/config_tables.h"
#include "core/event_fixture.h"
#include "core/work_area.h"
#include "midi/player_entries.h"
#include "special/rhythm_editor.h"
#include "special/rhythm_pattern.h"
#include "ui/toolkit_fixture.h"

namespace quil::test {
namespace {

class RhythmFollow : public ToolkitTest {
 protected:
  void SetUp() override {
    isxwin = 1;
    ToolkitTest::SetUp();
    std::memset(rhyno, 0, sizeof rhyno);
    rhyno[0] = 36;
    rhyno[2] = 38;
    rhy_levels();
    barstep = rhy_barstep();
    home2(512);
    poft = 0;
  }
  void TearDown() override {
    ToolkitTest::TearDown();
    rcd->play_state = 0;
  }
  // The player is at song step `step`; the measures it plays start at the
  // steps of `bars`.
  static void playing(const std::vector<int> &bars, int step) {
    for (std::size_t i = 0; i < bars.size(); ++i) bar_st[0][i] = bars[i];
    bar_st[0][bars.size()] = -1;
    rcd->trace_valid[0] = 1;
    rcd->play_step = step;
    rcd->play_state = 1;
  }
};

TEST_F(RhythmFollow, OpensTheMeasureAndStepBeingPlayed) {
  struct {
    const char *name;
    std::vector<ev> events;
    std::vector<int> bars;
    int step;
    int meas, at;
  } cases[] = {
      {"ThirdMeasure", {note(36, 48), mend(), note(38, 48), mend(), note(36, 48), mend()}, {0, 48, 96}, 100, 3, 0},
      {"ThirdStep", {note(36, 12), note(38, 12), note(36, 12), note(38, 12), mend()}, {0}, 30, 1, 2},
      // Measure 1 plays twice: the third measure played is measure 2, whose
      // first step is the repeat end; the repeat start is measure 1's.
      {"AfterARepeat", {rep_start(), note(36, 48), mend(), rep_end(2), note(38, 48), mend()}, {0, 48, 96}, 100, 2, 1},
      {"SecondPassOfARepeat", {rep_start(), note(36, 48), mend(), rep_end(2), note(38, 48), mend()}, {0, 48, 96}, 50,
       1, 1},
      // A reference plays the measure it stands for.
      {"ThroughAReference", {note(36, 48), mend(), note(38, 48), mend(), same(0)}, {0, 48, 96}, 100, 1, 0},
  };
  for (const auto &c : cases) {
    lay(0, c.events);
    playing(c.bars, c.step);
    int meas = 0, step = 9;
    start([&] { rsttrc(&meas, &step, 1, 0); });
    settle();
    key(C_ESC);
    finish();
    EXPECT_EQ(meas, c.meas) << c.name;
    EXPECT_EQ(step, c.at) << c.name;
    EXPECT_EQ(row(5).substr(0, 11), "  MEAS=   " + std::to_string(c.meas)) << c.name;
  }
}

TEST_F(RhythmFollow, KeysWhileFollowingAndTheEndOfTheSong) {
  lay(0, {note(36, 48), mend()});
  playing({0}, 0);
  rcd->play_request = 0;
  int meas = 0, step = 0;
  start([&] { rsttrc(&meas, &step, 1, 0); });
  // XF4 sets the pause request and following goes on; other keys are
  // passed over.
  key(0x5800);
  key('5');
  settle();
  EXPECT_EQ(rcd->play_request, 1);
  EXPECT_FALSE(done_);
  // The song ends: following ends with it.
  rcd->play_state = 0;
  finish();
  EXPECT_EQ(meas, 1);
}

TEST_F(RhythmFollow, NothingToFollow) {
  lay(0, {note(36, 48), mend()});
  int meas = 0, step = 0;
  // No song playing; and a track the player does not play.
  rcd->play_state = 0;
  start([&] { rsttrc(&meas, &step, 1, 0); });
  finish();
  playing({0}, 0);
  rcd->trace_valid[0] = 0;
  start([&] { rsttrc(&meas, &step, 1, 0); });
  finish();
  // Without the start flag only the KANA lock keeps following.
  playing({0}, 0);
  start([&] { rsttrc(&meas, &step, 0, 0); });
  finish();
  EXPECT_EQ(meas, 0);
}

}  // namespace
}  // namespace quil::test
