// Same-measure references of a range expanded in place: the measures they
// stand for written out, measure numbers and later references kept.
#include <string>
#include <vector>

#include "core/event_fixture.h"
#include "core/event_model.h"
#include "transform/same_extract.h"

using namespace quil;
using namespace quil::test;

namespace {

// Lays events on track 0, calls same_meas_extr on a byte range and compares the whole track
// afterwards with the expected events. The parameterized cases also check that the call returns 0
// and that add_set gives the same number before and after it. Two separate tests cover the printed
// count and the refusal when the track has no room.
struct extract_case {
  const char *name;
  std::vector<ev> track;
  // Both are in bytes, four to an event: pos 12 with len 4 takes in just the fourth event.
  int pos, len;  // len -1: up to the end event
  std::vector<ev> want;  // end event left out
};

class SameExtract : public ::testing::TestWithParam<extract_case> {};

TEST_P(SameExtract, RangeExpanded) {
  const extract_case &c = GetParam();
  core_setup();
  lay(0, c.track);
  int measures = add_set(0, nullptr, 0);
  // The last 4 bytes are the end event, which stays out of the range: whole_track has 28 bytes, so
  // len becomes 24.
  int len = c.len < 0 ? tr_len[0] - 4 - c.pos : c.len;
  take_output();
  EXPECT_EQ(same_meas_extr(0, c.pos, len), 0);
  std::vector<ev> want = c.want;
  want.push_back(end_ev());
  EXPECT_EQ(track_events(0), want);
  EXPECT_EQ(add_set(0, nullptr, 0), measures);
}

// In chain_resolved only the reference at 12 is expanded: same(1) leads to the same(0) at 8, which
// stays, and on to note 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameExtract,
    ::testing::Values(
        extract_case{"whole_track",
                     {note(60, 24), note(62, 24), mend(), same(0), note(64, 48), mend()},
                     0, -1,
                     {note(60, 24), note(62, 24), mend(), note(60, 24), note(62, 24), mend(), note(64, 48), mend()}},
        // The reference closed the run before it: a measure end takes its
        // place there, then the measure follows.
        extract_case{"reference_after_a_note",
                     {note(60, 48), mend(), note(62, 48), same(0), note(64, 48), mend()},
                     12, 4,
                     {note(60, 48), mend(), note(62, 48), mend(), note(60, 48), mend(), note(64, 48), mend()}},
        extract_case{"later_references_still_point_at_their_measure",
                     {note(60, 48), mend(), same(0), note(62, 48), mend(), same(2)},
                     8, 4,
                     {note(60, 48), mend(), note(60, 48), mend(), note(62, 48), mend(), same(2)}},
        extract_case{"chain_resolved", {note(60, 48), mend(), same(0), same(1)}, 12, 4,
                     {note(60, 48), mend(), same(0), note(60, 48), mend()}},
        extract_case{"nothing_for_an_empty_range", {note(60, 48), mend(), same(0)}, 8, 0,
                     {note(60, 48), mend(), same(0)}}),
    [](const auto &info) { return std::string(info.param.name); });

// The count is of references expanded: the track has four measures, three of them references.
TEST(SameExtract, TellsHowManyMeasures) {
  core_setup();
  lay(0, {note(60, 48), mend(), same(0), same(0), same(1)});
  take_output();
  ASSERT_EQ(same_meas_extr(0, 0, tr_len[0] - 4), 0);
  EXPECT_NE(take_output().find("   3 measures are extracted."), std::string::npos);
}

TEST(SameExtract, NoRoomChangesNothing) {
  core_setup(1);  // tracks of 1 KB
  std::vector<ev> v;
  for (int i = 0; i < 100; ++i) v.push_back(note(60, 1));
  v.push_back(mend());
  // The 202 events with the end event take 808 of the 1024 bytes; expanding a single reference
  // adds 100 events, or 400 bytes, and already overflows.
  for (int i = 0; i < 100; ++i) v.push_back(same(0));
  lay(0, v);
  std::vector<ev> before = track_events(0);
  take_output();
  EXPECT_EQ(same_meas_extr(0, 0, tr_len[0] - 4), 1);
  EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos);
  EXPECT_EQ(track_events(0), before);
}

}  // namespace
