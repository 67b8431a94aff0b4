// The editor's heavier commands in-process: replication across tracks with
// measure counts and same-measure references, the refusal of a full track,
// the companion repeat, and deletions whose references cannot be kept.
#include <string>
#include <vector>

#include "console/screen.h"
#include "core/event_fixture.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "editor/editor_utilities.h"
#include "editor/track_editor.h"

using namespace quil;
using namespace quil::test;

namespace {

void setup(int track_kb = 64) {
  isxwin = 0;
  iswindowopened = 0;
  core_setup(track_kb);
  take_output();
}

// The events before the end event; a measure end's number (renumbered on
// every change) left out.
std::vector<ev> body(int t) {
  std::vector<ev> v = track_events(t);
  v.pop_back();
  for (ev &e : v)
    if (e[0] == 0xFD) e = mend();
  return v;
}

int measures(int t) { return add_set(t, nullptr, 0); }

rep_values values(int track, int top, int end, int times, int bias) {
  rep_values v;
  v.track = track;
  v.top = top;
  v.end = end;
  v.times = times;
  v.bias = bias;
  return v;
}

TEST(Replicate, MeasuresOfAnotherTrackInFrontOfTheCursor) {
  setup();
  lay(1, {note(60, 48), mend(), note(62, 48), mend(), note(64, 48), mend()});
  // The reference to measure 2 (index 1) must follow it as it moves down.
  lay(0, {note(48, 48), mend(), note(50, 48), mend(), same(1)});
  ASSERT_EQ(replicate_run(8, 0, values(2, 2, 3, 2, 12)), 0);
  EXPECT_EQ(body(0), (std::vector<ev>{note(48, 48), mend(), note(74, 48), mend(), note(76, 48), mend(), note(74, 48),
                                      mend(), note(76, 48), mend(), note(50, 48), mend(), same(5)}));
  EXPECT_EQ(measures(0), 7 + 1);  // seven measures and the end event
  EXPECT_EQ(track, 0);
  // The source is as it was.
  EXPECT_EQ(body(1), (std::vector<ev>{note(60, 48), mend(), note(62, 48), mend(), note(64, 48), mend()}));
}

TEST(Replicate, AllTracksIntoThemselves) {
  setup();
  lay(0, {note(60, 48), note(59, 48), mend(), note(61, 48), note(62, 48), mend()});
  lay(1, {note(70, 48)});  // one measure, closed by the end event
  lay(3, {note(40, 48), mend(), note(41, 48), mend(), same(1)});
  track = 0;
  // TOP 1 - END 1 once, at the start of the cursor's measure 2 in each
  // track; track 2 is empty.
  ASSERT_EQ(replicate_run(16, 1, values(1, 1, 1, 1, 0)), 0);
  EXPECT_EQ(body(0), (std::vector<ev>{note(60, 48), note(59, 48), mend(), note(60, 48), note(59, 48), mend(),
                                      note(61, 48), note(62, 48), mend()}));
  EXPECT_EQ(body(1), (std::vector<ev>{note(70, 48), note(70, 48), mend()}));
  EXPECT_EQ(body(2), std::vector<ev>{});
  EXPECT_EQ(body(3), (std::vector<ev>{note(40, 48), mend(), note(40, 48), mend(), note(41, 48), mend(), same(2)}));
  EXPECT_EQ(track, 0);
}

TEST(Replicate, TracksShorterThanTopGetEmptyMeasures) {
  setup();
  lay(0, {note(60, 48), mend(), note(61, 48), mend(), note(62, 48), mend()});
  lay(1, {note(70, 48), mend()});
  track = 0;
  ASSERT_EQ(replicate_run(0, 1, values(1, 3, 3, 2, 0)), 0);
  EXPECT_EQ(body(0), (std::vector<ev>{note(62, 48), mend(), note(62, 48), mend(), note(60, 48), mend(), note(61, 48),
                                      mend(), note(62, 48), mend()}));
  EXPECT_EQ(body(1), (std::vector<ev>{mend(), mend(), note(70, 48), mend()}));
}

TEST(Replicate, TranspositionKeepsNotesInRange) {
  setup();
  lay(1, {note(120, 10), note(100, 10), note(10, 10), mend()});
  for (int bias : {24, -24}) {
    lay(0, {});
    ASSERT_EQ(replicate_run(0, 0, values(2, 1, 1, 1, bias)), 0);
    std::vector<ev> want = bias > 0 ? std::vector<ev>{note(120, 10), note(124, 10), note(34, 10), mend()}
                                    : std::vector<ev>{note(96, 10), note(76, 10), note(10, 10), mend()};
    EXPECT_EQ(body(0), want) << bias;
  }
}

TEST(Replicate, FullTrackRefusesAndChangesNothing) {
  setup(1);  // tracks of 1 KB
  lay(1, {note(60, 48), mend()});
  std::vector<ev> v(static_cast<std::size_t>(TRACK_SIZE / 4 - 2), note(62, 12));
  lay(0, v);  // one event short of full: a two-event copy cannot go in
  std::vector<ev> before = track_events(0);
  take_output();
  EXPECT_EQ(replicate_run(0, 0, values(2, 1, 1, 3, 0)), 1);
  EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos);
  EXPECT_EQ(track_events(0), before);
  EXPECT_EQ(track, 0);
}

TEST(Replicate, MeasuresThatDoNotFitTheCopyBufferAreRefused) {
  setup(1);  // tracks and the copy buffer of 1 KB
  // 100 references to a measure of two notes: 300 events written out.
  std::vector<ev> v = {note(60, 24), note(62, 24), mend()};
  for (int i = 0; i < 100; ++i) v.push_back(same(0));
  lay(1, v);
  lay(0, {note(48, 48), mend()});
  std::vector<ev> before = track_events(0);
  take_output();
  EXPECT_EQ(replicate_run(0, 0, values(2, 1, 200, 1, 0)), 1);
  EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos);
  EXPECT_EQ(track_events(0), before);
}

TEST(Replicate, EmptySourceDoesNothing) {
  setup();
  lay(0, {note(60, 48), mend()});
  std::vector<ev> before = track_events(0);
  EXPECT_EQ(replicate_run(0, 0, values(5, 1, 1, 4, 0)), 0);
  EXPECT_EQ(track_events(0), before);
}

TEST(Replicate2, RangeToMeasureTopOfATrack) {
  setup();
  lay(3, {note(40, 48), mend(), note(41, 48), mend(), same(1)});
  lay(0, {note(60, 24), note(62, 24), mend(), note(64, 48), mend()});
  // Marked from the first note to the measure end (the later end left out).
  cpadd = 0;
  cplen = -1;
  ASSERT_EQ(replicate2_copy(8), 0);
  EXPECT_EQ(cpleng, 12);  // a measure end closes the copy
  ASSERT_EQ(replicate2_fill(0, values(4, 2, 0, 2, 1)), 0);
  EXPECT_EQ(body(3), (std::vector<ev>{note(40, 48), mend(), note(61, 24), note(63, 24), mend(), note(61, 24),
                                      note(63, 24), mend(), note(41, 48), mend(), same(3)}));
  EXPECT_EQ(measures(3), 5 + 1);
  EXPECT_EQ(body(0), (std::vector<ev>{note(60, 24), note(62, 24), mend(), note(64, 48), mend()}));
}

TEST(Replicate2, EveryTrackWithItsChannelOn) {
  setup();
  for (int t = 0; t < TRACKS; ++t) mch[t] = 0;
  mch[0] = 1;
  mch[5] = 17;
  lay(5, {note(50, 48), mend()});
  lay(6, {note(51, 48), mend()});  // channel off: left alone
  lay(0, {note(60, 48), mend(), note(62, 48), mend()});
  cpadd = 8;
  cplen = -1;
  ASSERT_EQ(replicate2_copy(16), 0);  // the second measure
  ASSERT_EQ(replicate2_fill(1, values(1, 1, 0, 1, 0)), 0);
  EXPECT_EQ(body(0), (std::vector<ev>{note(62, 48), mend(), note(60, 48), mend(), note(62, 48), mend()}));
  EXPECT_EQ(body(5), (std::vector<ev>{note(62, 48), mend(), note(50, 48), mend()}));
  EXPECT_EQ(body(6), (std::vector<ev>{note(51, 48), mend()}));
}

TEST(Replicate2, NeedsAMarkedRange) {
  setup();
  lay(0, {note(60, 48), mend()});
  cplen = 0;
  EXPECT_EQ(replicate2_copy(4), 1);
  cpadd = 4;
  cplen = -1;
  EXPECT_EQ(replicate2_copy(4), 1);  // the mark on the cursor line
}

struct rep_find_case {
  const char *name;
  std::vector<ev> track;
  int pos, want;
  const char *message;
};

TEST(FindRepeat, CompanionOfEachMark) {
  // Positions: 0 start, 8 inner start, 16 inner end, 24 outer end.
  std::vector<ev> nested = {rep_start(), note(60, 10), rep_start(), note(62, 10), rep_end(2), note(64, 10), rep_end(3)};
  const rep_find_case cases[] = {
      {"outer start", nested, 0, 24, ""},
      {"inner start", nested, 8, 16, ""},
      {"outer end", nested, 24, 0, ""},
      {"inner end", nested, 16, 8, ""},
      {"past a comment", {rep_start(), comment(), cont(), cont(), rep_end(2)}, 0, 16, ""},
      {"no companion", {rep_start(), note(60, 10), rep_start(), rep_end(2)}, 0, -1, "Pattern not found."},
      {"no companion backward", {note(60, 10), rep_end(2)}, 4, -1, "Pattern not found."},
      {"not a repeat mark", nested, 4, -1, ""},
  };
  for (const rep_find_case &c : cases) {
    setup();
    lay(0, c.track);
    take_output();
    EXPECT_EQ(find_rep(c.pos), c.want) << c.name;
    std::string out = take_output();
    if (c.message[0]) {
      EXPECT_NE(out.find(c.message), std::string::npos) << c.name;
    }
  }
}

TEST(SameShiftCallers, DeletionStopsWhenAReferenceCannotBeRedirected) {
  setup();
  // Deleting measure index 1 would leave its copy at index 1024.
  std::vector<ev> v = {note(60, 48), mend(), note(61, 48), mend(), note(62, 48), mend()};
  for (int i = 0; i < 1022; ++i) v.push_back(mend());
  v.push_back(same(1));
  v.push_back(same(1));
  lay(0, v);
  std::vector<ev> before = track_events(0);
  take_output();
  EXPECT_EQ(ed_delete(8, 8), -1);
  EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos);
  EXPECT_EQ(track_events(0), before);
}

}  // namespace
