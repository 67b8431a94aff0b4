// The rhythm pattern in-process: what a measure becomes (cells, further
// notes, rests, special steps, empty measures, measures that do not fit),
// what the pattern writes back, the total step time, the level map and the
// step clipboard.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/event_fixture.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "special/rhythm_pattern.h"

namespace quil::test {
namespace {

// Instruments 1-5 play keys 36, 38, 42, 46, 49 with gates 1, 2, 1, 3, 0;
// the others have none.
class RhythmPattern : public ::testing::Test {
 protected:
  void SetUp() override {
    core_setup();
    const int keys[5][2] = {{36, 1}, {38, 2}, {42, 1}, {46, 3}, {49, 0}};
    std::memset(rhyno, 0, sizeof rhyno);
    for (int i = 5; i < 32; ++i) rhyno[2 * i] = 200;  // no key a note can carry
    for (int i = 0; i < 5; ++i) {
      rhyno[2 * i] = static_cast<u8>(keys[i][0]);
      rhyno[2 * i + 1] = static_cast<u8>(keys[i][1]);
    }
    for (int k = 0; k < 10; ++k) rhy_vel[k] = static_cast<u8>(14 * k);
    rhy_levels();
    tbase = 48;
    beat1 = beat2 = 4;
    barstep = rhy_barstep();
    dfstep = 12;
    rlcbuf[0] = 0xFF;
  }
};

// A step as text: kind, step time, the cells set ("i:vel/gate") and the
// further notes or raw events ("[code st b2 b3]").
std::string step_text(int s) {
  const rhy_rec &r = rpar[s];
  std::string t = r.kind == STEP_DRUM ? "D" : r.kind == STEP_SPECIAL ? "S" : "E";
  t += std::to_string(r.st);
  for (int i = 0; r.kind == STEP_DRUM && i < RHY_INST; ++i) {
    if (!rpat[s][i]) continue;
    t += " " + std::to_string(i + 1) + ":" + std::to_string(rpat[s][i]) + "/" + std::to_string(rpat[s][32 + i]);
  }
  int base = r.kind == STEP_DRUM ? RHY_EXTRA : 0;
  for (int b = 0; b < r.used; b += 4) {
    const u8 *e = rpat[s] + base + b;
    t += " [" + std::to_string(e[0]) + " " + std::to_string(e[1]) + " " + std::to_string(e[2]) + " " +
         std::to_string(e[3]) + "]";
  }
  return t;
}

std::vector<std::string> steps() {
  std::vector<std::string> out;
  for (int s = 0; s < rhy_steps; ++s) out.push_back(step_text(s));
  return out;
}

struct fill_case {
  const char *name;
  std::vector<ev> events;
  std::vector<std::string> want;
};

void PrintTo(const fill_case &c, std::ostream *os) { *os << c.name; }

class FillCases : public RhythmPattern, public ::testing::WithParamInterface<fill_case> {};

TEST_P(FillCases, MeasureBecomesSteps) {
  const fill_case &c = GetParam();
  lay(0, c.events);
  rhy_fill(1);
  EXPECT_FALSE(rhy_cannot);
  EXPECT_EQ(steps(), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Rhythm, FillCases,
    ::testing::Values(
        fill_case{"ChordOfTwoInstruments", {note(42, 0, 1, 80), note(36, 12, 1, 100), mend()}, {"D12 1:100/1 3:80/1"}},
        fill_case{"RestAlone", {note(36, 12, 1, 100), note(0, 24, 0, 0), mend()}, {"D12 1:100/1", "D24"}},
        fill_case{"UnassignedKeyKeptAsFurtherNote", {note(50, 12, 5, 90), mend()}, {"D12 [50 12 5 90]"}},
        fill_case{"VelocityAbove127KeptAsFurtherNote", {note(36, 12, 1, 200), mend()}, {"D12 [36 12 1 200]"}},
        fill_case{"SecondNoteOfOneInstrumentKept", {note(36, 0, 1, 100), note(36, 12, 4, 50), mend()},
                  {"D12 1:100/1 [36 12 4 50]"}},
        fill_case{"ControlBetweenDrumSteps",
                  {note(36, 12, 1, 100), timed(0xEB, 0, 7, 100), note(38, 12, 2, 90), mend()},
                  {"D12 1:100/1", "S0 [235 0 7 100]", "D12 2:90/2"}},
        fill_case{"ControlWithItsStepTime", {timed(0xEB, 6, 10, 64), timed(0xEB, 6, 11, 64), mend()},
                  {"S6 [235 6 10 64]", "S6 [235 6 11 64]"}},
        fill_case{"RepeatMarksStandAlone",
                  {rep_start(), note(36, 12, 1, 100), rep_end(3), timed(0xEB, 0, 7, 1), mend()},
                  {"S0 [249 0 0 0]", "D12 1:100/1", "S0 [248 3 0 0]", "S0 [235 0 7 1]"}},
        // A key signature's b1 is the key, not a step time.
        fill_case{"MusicKeyTakesNoTime", {key_sig(3), note(36, 12, 1, 100), mend()}, {"S0 [245 3 0 0]", "D12 1:100/1"}},
        // An exclusive with a step time keeps its data in its step.
        fill_case{"ExclusiveStaysWhole",
                  {timed(0x98, 6, 0, 0), cont(0x41, 0x10), cont(0x42, 0xF7), note(36, 12, 1, 100), mend()},
                  {"S6 [152 6 0 0] [247 0 65 16] [247 0 66 247]", "D12 1:100/1"}},
        fill_case{"ChordLeftOpenAtTheMeasureEnd", {note(36, 0, 1, 100), mend()}, {"D0 1:100/1"}},
        // Empty measures span the measure: 192 ticks in 16 steps of 12.
        fill_case{"EmptyLastMeasure", {}, std::vector<std::string>(16, "D12")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RhythmPattern, EmptyMeasureGetsARemainderStep) {
  beat1 = 5;
  beat2 = 8;  // 120 ticks
  barstep = rhy_barstep();
  dfstep = 7;  // 17 steps of 7 and one of 1
  lay(0, {note(36, 12, 1, 100), mend()});
  rhy_fill(2);
  ASSERT_EQ(rhy_steps, 18);
  EXPECT_EQ(step_text(16), "D7");
  EXPECT_EQ(step_text(17), "D1");
  EXPECT_EQ(rhy_total(), 120);
}

TEST_F(RhythmPattern, MeasuresThatDoNotFitCannotBeEdited) {
  struct {
    const char *name;
    std::vector<ev> events;
    int tb;
  } cases[] = {
      {"EmptyAtTimeBase480", {}, 480},
      {"SixtyFiveSteps", std::vector<ev>(65, note(36, 3, 1, 100)), 48},
      {"ExclusiveLongerThanAStep", {timed(0x98, 0, 0, 0)}, 48},
  };
  for (int i = 0; i < 40; ++i) cases[2].events.push_back(cont());
  for (auto &c : cases) {
    tbase = c.tb;
    barstep = rhy_barstep();
    c.events.push_back(mend());
    lay(0, c.events);
    std::vector<ev> before = track_events(0);
    rhy_fill(1);
    EXPECT_TRUE(rhy_cannot) << c.name;
    EXPECT_EQ(rhy_write(1), 1) << c.name;
    EXPECT_EQ(track_events(0), before) << c.name;
  }
}

TEST_F(RhythmPattern, SameMeasureIsShownEmptyAndNeverWritten) {
  lay(0, {note(36, 12, 1, 100), mend(), same(0), note(38, 12, 1, 100), mend()});
  std::vector<ev> before = track_events(0);
  rhy_fill(2);
  EXPECT_EQ(rhy_same, 1);
  EXPECT_EQ(rhy_steps, 0);
  EXPECT_EQ(rhy_write(2), 1);
  EXPECT_EQ(track_events(0), before);
}

TEST_F(RhythmPattern, WrittenBack) {
  struct {
    const char *name;
    std::vector<ev> events;
    void (*edit)();
    std::vector<ev> want;
  } cases[] = {
      {"ChordInInstrumentOrderStepTimeOnTheLast",
       {note(42, 0, 1, 80), note(36, 12, 1, 100), mend()},
       [] {},
       {note(36, 0, 1, 100), note(42, 12, 1, 80), mend()}},
      {"StepWithoutCellsIsARest",
       {note(36, 12, 1, 100), note(38, 12, 2, 90), mend()},
       [] { rhy_set(1, 1, 0); },
       {note(36, 12, 1, 100), note(0, 12, 0, 0), mend()}},
      {"FurtherNotesAfterTheCells",
       {note(50, 0, 5, 90), note(36, 12, 1, 100), mend()},
       [] {},
       {note(36, 0, 1, 100), note(50, 12, 5, 90), mend()}},
      {"SpecialStepsUnchanged",
       {note(36, 12, 1, 100), timed(0xEB, 0, 7, 100), rep_start(), note(38, 12, 2, 90), rep_end(0), mend()},
       [] {},
       {note(36, 12, 1, 100), timed(0xEB, 0, 7, 100), rep_start(), note(38, 12, 2, 90), rep_end(0), mend()}},
      // An instrument whose gate is 0 sounds with gate 1.
      {"DefaultGateAtLeastOne", {note(36, 12, 1, 100), mend()}, [] { rhy_set(0, 4, 112); },
       {note(36, 0, 1, 100), note(49, 12, 1, 112), mend()}},
      // The measure closed by a same-measure event keeps that event.
      {"NextSameMeasureSurvives",
       {note(36, 12, 1, 100), same(0), note(38, 12, 2, 90), mend()},
       [] { rhy_set(0, 1, 70); },
       {note(36, 0, 1, 100), note(38, 12, 2, 70), mend(), same(0), note(38, 12, 2, 90), mend()}},
  };
  for (auto &c : cases) {
    lay(0, c.events);
    rhy_fill(1);
    c.edit();
    ASSERT_EQ(rhy_write(1), 0) << c.name;
    std::vector<ev> want = c.want;
    want.push_back(end_ev());
    std::vector<ev> got = track_events(0);
    for (auto &e : got)
      if (e[0] == 0xFD) e = mend();  // measure numbers are the renumbering's
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST_F(RhythmPattern, NewMeasureAfterARunWithoutMeasureEnd) {
  lay(0, {note(36, 12, 1, 100)});
  rhy_fill(2);  // one past the last: a new measure
  ASSERT_EQ(rhy_steps, 16);
  rhy_set(0, 1, 70);
  ASSERT_EQ(rhy_write(2), 0);
  std::vector<ev> got = track_events(0);
  ASSERT_EQ(got.size(), 20u);
  EXPECT_EQ(got[0], note(36, 12, 1, 100));
  EXPECT_EQ(got[1][0], 0xFD);  // the old run closed first
  EXPECT_EQ(got[2], note(38, 12, 2, 70));
  EXPECT_EQ(got[3], note(0, 12, 0, 0));
  EXPECT_EQ(got[18][0], 0xFD);
}

TEST_F(RhythmPattern, TotalCountsRepeats) {
  struct {
    const char *name;
    std::vector<ev> events;
    long long want;
  } cases[] = {
      {"Plain", {note(36, 12, 1, 100), note(36, 24, 1, 100), mend()}, 36},
      {"RepeatThree", {rep_start(), note(36, 12, 1, 100), rep_end(3), note(36, 6, 1, 100), mend()}, 42},
      // 0 and 255 are one pass, as the step totals of the track count them.
      {"RepeatZero", {rep_start(), note(36, 12, 1, 100), rep_end(0), mend()}, 12},
      {"Repeat255", {rep_start(), note(36, 12, 1, 100), rep_end(255), mend()}, 12},
      {"Nested", {rep_start(), rep_start(), note(36, 2, 1, 100), rep_end(3), note(36, 1, 1, 100), rep_end(2), mend()},
       14},
      {"UnmatchedStart", {note(36, 12, 1, 100), rep_start(), note(36, 12, 1, 100), mend()}, 24},
      // A repeat that started in an earlier measure ends here.
      {"EndOfAnEarlierStart", {note(36, 12, 1, 100), rep_end(2), note(36, 6, 1, 100), mend()}, 30},
      // Control events count their step times, structure events none.
      {"OnlyTimedCodes", {timed(0xEB, 5, 7, 1), key_sig(200), note(36, 12, 1, 100), mend()}, 17},
  };
  for (const auto &c : cases) {
    lay(0, c.events);
    rhy_fill(1);
    EXPECT_EQ(rhy_total(), c.want) << c.name;
  }
}

TEST_F(RhythmPattern, LevelMap) {
  for (int k = 1; k < 10; ++k) rhy_vel[k] = static_cast<u8>(k == 9 ? 120 : 13 * k);
  rhy_levels();
  const int cases[][2] = {{0, 0}, {1, 1}, {13, 1}, {14, 2}, {26, 2}, {27, 3}, {104, 8}, {105, 9}, {120, 9}, {127, 9}};
  for (const auto &c : cases) EXPECT_EQ(vlcl[c[0]], c[1]) << "velocity " << c[0];
}

TEST_F(RhythmPattern, StepsInAndOut) {
  std::vector<ev> m;
  for (int i = 0; i < 4; ++i) m.push_back(note(i % 2 ? 38 : 36, 12, 1, 100));
  m.push_back(mend());
  lay(0, m);
  rhy_fill(1);
  // DEL takes step 1 out, UNDO puts it back at 0.
  rhy_cut(1);
  EXPECT_EQ(steps(), (std::vector<std::string>{"D12 1:100/1", "D12 1:100/1", "D12 2:100/1", "E0"}));
  ASSERT_TRUE(rhy_put(0));
  EXPECT_EQ(step_text(0), "D12 2:100/1");
  EXPECT_EQ(step_text(3), "D12 2:100/1");
  EXPECT_EQ(rhy_total(), 48);
  // An inserted step is empty and takes no time.
  ASSERT_TRUE(rhy_open(2));
  EXPECT_EQ(step_text(2), "E0");
  EXPECT_EQ(step_text(4), "D12 2:100/1");
  EXPECT_EQ(rhy_total(), 48);
}

TEST_F(RhythmPattern, InsertingPushesOutOnlyARest) {
  struct {
    const char *name;
    ev last;
    bool refused;
  } cases[] = {
      {"Rest", note(0, 5, 0, 0), false},
      {"Cell", note(36, 3, 1, 100), true},
      {"FurtherNote", note(50, 3, 1, 100), true},
      {"RepeatEnd", rep_end(2), true},
      {"Control", timed(0xEB, 3, 7, 1), true},
  };
  for (const auto &c : cases) {
    std::vector<ev> m(63, note(0, 3, 0, 0));
    m.push_back(c.last);
    m.push_back(mend());
    lay(0, m);
    rhy_fill(1);
    ASSERT_FALSE(rhy_cannot) << c.name;
    std::string before = step_text(63);
    EXPECT_EQ(rhy_open(0), !c.refused) << c.name;
    if (c.refused) {
      EXPECT_EQ(step_text(63), before) << c.name;
    }
    // The one-step clipboard goes in the same way.
    rhy_fill(1);
    rhy_cut(5);
    ASSERT_TRUE(rhy_put(5)) << c.name;
    EXPECT_EQ(rhy_put(0), !c.refused) << c.name;
  }
}

}  // namespace
}  // namespace quil::test
