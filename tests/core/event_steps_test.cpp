// Step positions and step times within a measure: chords, exclusives,
// comments, repeats, and the walks from step numbers and times back to
// positions.
#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "core/event_fixture.h"
#include "core/event_model.h"

using namespace quil;
using namespace quil::test;

namespace {

std::string case_name(const char *name) {
  std::string n = name;
  for (char &ch : n) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

constexpr int SKIP = -99;  // no expectation (a continuation event)

struct step_case {
  const char *name;
  std::vector<ev> events;   // the end event follows
  std::vector<int> number;  // step_no of every event, the end event included
  std::vector<int> time;    // step_cluc of every event
};

const std::vector<step_case> step_cases = {
    {"chord then single notes",
     {note(60, 0), note(64, 0), note(67, 12), note(60, 12), mend()},
     {1, 1, 1, 2, 3, 1},
     {0, 0, 0, 12, 24, 0}},
    {"single notes", {note(60, 12), note(62, 24), mend()}, {1, 2, 3, 1}, {0, 12, 36, 0}},
    {"exclusive with ST 0 holds the note after its data",
     {timed(0x98, 0, 1, 2), cont(), cont(), note(60, 12), note(62, 12), mend()},
     {1, SKIP, SKIP, 1, 2, 3, 1},
     {0, 0, 0, 0, 12, 24, 0}},
    {"exclusive with a step time does not hold",
     {timed(0x98, 24, 1, 2), cont(), note(60, 0), note(62, 12), mend()},
     {1, SKIP, 2, 2, 3, 1},
     {0, 24, 24, 24, 36, 0}},
    {"0x99 with ST 0 holds like an exclusive",
     {timed(0x99, 0), cont(), note(60, 12), mend()},
     {1, SKIP, 1, 2, 1},
     {0, 0, 0, 12, 0}},
    {"a comment chain never holds",
     {note(60, 0), comment(), cont(), cont(), note(62, 12), mend()},
     {1, 2, SKIP, SKIP, 2, 3, 1},
     {0, 0, 0, 0, 0, 12, 0}},
    {"a music key between chord notes",
     {note(60, 0), key_sig(1), note(64, 12), mend()},
     {1, 2, 2, 3, 1},
     {0, 0, 0, 12, 0}},
    {"second measure counts from 1",
     {note(60, 48), mend(), note(62, 0), note(64, 24), timed(0xEB, 24, 7, 100), mend()},
     {1, 2, 1, 1, 2, 3, 1},
     {0, 48, 0, 0, 24, 48, 0}},
    {"same measure ends the measure before it",
     {note(60, 24), same(0), note(62, 12), mend()},
     {1, 2, 1, 2, 1},
     {0, 24, 0, 12, 0}},
};

class Steps : public ::testing::TestWithParam<step_case> {
 protected:
  void SetUp() override { core_setup(); }
};

TEST_P(Steps, NumbersTimesAndWalks) {
  const step_case &c = GetParam();
  lay(4, c.events);
  int len = tr_len[4];
  ASSERT_EQ(static_cast<int>(c.number.size()) * 4, len);
  ASSERT_EQ(c.time.size(), c.number.size());
  for (int i = 0; i < len / 4; ++i) {
    int p = 4 * i;
    if (c.number[i] != SKIP) {
      EXPECT_EQ(step_no(p), c.number[i]) << "event " << i;
    }
    EXPECT_EQ(step_cluc(p), c.time[i]) << "event " << i;
    EXPECT_EQ(sttm_no(p), c.time[i]) << "event " << i;
  }
  // Each step position start is found again from its measure start by its
  // number; a later chord note leads to the chord's first note.
  for (int i = 0; i < len / 4; ++i) {
    int p = 4 * i;
    u8 code = trk[4][p];
    if (code > 0xEF) continue;
    int start = meas_add(meas_no(p));
    int found = step_ad(start, step_no(p));
    if (step_start(p)) {
      EXPECT_EQ(found, p) << "event " << i;
    } else {
      EXPECT_LT(found, p) << "event " << i;
      EXPECT_TRUE(step_start(found)) << "event " << i;
      EXPECT_EQ(step_no(found), step_no(p)) << "event " << i;
    }
    // sttm_ad from the measure start reaches a line at the event's time.
    int at = sttm_ad(start, step_cluc(p));
    EXPECT_LE(at, p) << "event " << i;
    EXPECT_EQ(step_cluc(at), step_cluc(p)) << "event " << i;
    EXPECT_NE(trk[4][at], 0xF7) << "event " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, Steps, ::testing::ValuesIn(step_cases),
                         [](const auto &info) { return case_name(info.param.name); });

struct repeat_case {
  const char *name;
  std::vector<ev> events;  // the end event follows
  int pos;                 // event index asked
  int expect;              // step_cluc there
};

const std::vector<repeat_case> repeat_cases = {
    {"count 3", {rep_start(), note(60, 48), rep_end(3), mend()}, 3, 144},
    {"count 0 is one pass", {rep_start(), note(60, 48), rep_end(0), mend()}, 3, 48},
    {"count 255 is one pass", {rep_start(), note(60, 48), rep_end(255), mend()}, 3, 48},
    {"count 2 with a note before",
     {note(60, 10), rep_start(), note(60, 48), rep_end(2), mend()}, 4, 106},
    {"nested", {rep_start(), note(60, 10), rep_start(), note(62, 5), rep_end(2), rep_end(3), mend()},
     6, 60},
    {"inside a repeat the start is passed over",
     {rep_start(), note(60, 10), note(62, 20), rep_end(3), mend()}, 2, 10},
    {"start in an earlier measure counts once",
     {rep_start(), note(60, 48), mend(), note(62, 12), note(64, 12), rep_end(4), mend()}, 6, 24},
    {"before the end of a repeat started earlier",
     {rep_start(), note(60, 48), mend(), note(62, 12), note(64, 12), rep_end(4), mend()}, 4, 12},
    {"closed repeat inside one started earlier",
     {rep_start(), note(60, 48), mend(), note(62, 10), rep_start(), note(64, 5), rep_end(2),
      rep_end(3), mend()},
     8, 20},
    {"first event of the track is counted", {note(60, 30), note(62, 12)}, 2, 42},
    {"open repeats with large counts stay exact",
     {rep_start(), rep_start(), rep_start(), rep_start(), rep_start(), mend(), note(60, 7),
      rep_end(254), rep_end(254), rep_end(254), rep_end(254), rep_end(254), mend()},
     12, 7},
};

class Repeats : public ::testing::TestWithParam<repeat_case> {
 protected:
  void SetUp() override { core_setup(); }
};

TEST_P(Repeats, StepTime) {
  const repeat_case &c = GetParam();
  lay(0, c.events);
  EXPECT_EQ(step_cluc(4 * c.pos), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Counts, Repeats, ::testing::ValuesIn(repeat_cases),
                         [](const auto &info) { return case_name(info.param.name); });

TEST(Repeats, NestingDeeperThanSixteen) {
  core_setup();
  // An outer repeat of 2 around 17 nested ones: the 17th end is ignored
  // together with its start, so the outer repeat still doubles its note.
  std::vector<ev> events = {rep_start(), note(60, 1)};
  for (int i = 0; i < 17; ++i) events.push_back(rep_start());
  events.push_back(note(62, 0));
  for (int i = 0; i < 17; ++i) events.push_back(rep_end(2));
  events.push_back(rep_end(2));
  events.push_back(mend());
  lay(0, events);
  EXPECT_EQ(step_cluc(tr_len[0] - 8), 2);

  // Sixteen closed repeats of 254 around a note saturate instead of
  // overflowing.
  events.clear();
  for (int i = 0; i < 16; ++i) events.push_back(rep_start());
  events.push_back(note(60, 255));
  for (int i = 0; i < 16; ++i) events.push_back(rep_end(254));
  events.push_back(mend());
  lay(0, events);
  EXPECT_EQ(step_cluc(tr_len[0] - 8), INT_MAX);
}

TEST(StepWalks, EdgesOfTheTrack) {
  core_setup();
  // Empty track: everything answers the end event or the first step.
  track = 7;
  EXPECT_EQ(step_no(0), 1);
  EXPECT_EQ(step_cluc(0), 0);
  EXPECT_EQ(step_ad(0, 1), 0);
  EXPECT_EQ(step_ad(0, 3), 0);
  EXPECT_EQ(sttm_ad(0, 100), 0);
  EXPECT_FALSE(step_start(0));

  lay(7, {note(60, 12), note(62, 12), mend(), note(64, 12)});
  // The first event is examined by the backward walks.
  EXPECT_EQ(step_no(4), 2);
  EXPECT_EQ(step_cluc(4), 12);
  // n <= 0 answers the start; counts past the measure answer its boundary.
  EXPECT_EQ(step_ad(4, 0), 4);
  EXPECT_EQ(step_ad(0, -3), 0);
  EXPECT_EQ(step_ad(0, 5), 8);
  EXPECT_EQ(step_ad(12, 5), 16);  // the end event closes the last measure
  EXPECT_EQ(sttm_ad(0, 0), 0);
  EXPECT_EQ(sttm_ad(0, 13), 8);
  EXPECT_EQ(sttm_ad(0, 12), 4);
  EXPECT_EQ(sttm_ad(-4, 12), -4);
  EXPECT_EQ(sttm_ad(12, 500), 16);
  // Positions past the track are taken as its end.
  EXPECT_EQ(step_cluc(4000), step_cluc(20));
  EXPECT_EQ(step_no(4000), step_no(20));
  EXPECT_EQ(step_ad(4000, 1), 16);
}

TEST(StepWalks, TimeAcrossRepeatsAndExclusives) {
  core_setup();
  // sttm_ad takes repeats into account and never stops inside exclusive data.
  lay(0, {rep_start(), note(60, 10), rep_end(3), timed(0x98, 6, 1, 2), cont(), cont(), note(62, 12),
          mend()});
  EXPECT_EQ(sttm_ad(0, 30), 12);  // the exclusive at time 30
  EXPECT_EQ(sttm_ad(0, 31), 24);  // the note after the data, at 36
  EXPECT_EQ(sttm_ad(0, 36), 24);
  EXPECT_EQ(sttm_ad(0, 37), 28);  // the measure end
  EXPECT_EQ(sttm_ad(0, 10), 8);   // the repeat end, at 10
  EXPECT_EQ(sttm_ad(0, 11), 12);  // after the repeat, at 30
}

}  // namespace
