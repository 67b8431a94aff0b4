// Step totals of whole tracks (repeats and same-measure references as they
// play) and the free and used space shown in the banners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_fixture.h"
#include "core/step_total.h"
#include "song/track_sizes.h"

namespace quil::test {
namespace {

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique. The total is in steps.
struct step_case {
  const char *name;
  std::vector<ev> events;
  int total;
};

class StepTotal : public ::testing::TestWithParam<step_case> {
 protected:
  void SetUp() override { core_setup(); }
};

TEST_P(StepTotal, WholeTrack) {
  const step_case &c = GetParam();
  lay(0, c.events);
  EXPECT_EQ(step_cluc2(0, 0, tr_len[0]), c.total);
}

// Some totals worked out: three times 48 + 48, plus 24, is 312. Nested, the inner pair gives 2 *
// 1, with the 10 before it 12, and three rounds make 36. A reference adds the steps of its measure
// again: 96 + 96 + 10 = 202. Counts 0 and 255 play once, 10 + 5 = 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepTotal,
    ::testing::Values(
        step_case{"empty", {}, 0},
        step_case{"notes_and_timed_events", {note(60, 48), timed(0xEB, 12, 7, 100), comment(), note(62, 24)}, 84},
        step_case{"repeat_of_three", {rep_start(), note(60, 48), note(62, 48), rep_end(3), note(64, 24)}, 312},
        step_case{"repeat_count_0_and_255_once", {rep_start(), note(60, 10), rep_end(0), rep_start(), note(60, 5), rep_end(255)}, 15},
        step_case{"nested_repeats", {rep_start(), note(60, 10), rep_start(), note(60, 1), rep_end(2), rep_end(3)}, 36},
        step_case{"open_repeat_still_counts", {note(60, 7), rep_start(), note(60, 5)}, 12},
        step_case{"repeat_end_without_start", {note(60, 7), rep_end(4)}, 7},
        step_case{"same_measure_plays_the_measure", {note(60, 48), note(62, 48), mend(), same(0), note(64, 10)}, 202},
        step_case{"chain_of_references", {note(60, 30), mend(), same(0), same(1), mend()}, 90},
        step_case{"reference_past_the_end_counts_nothing", {note(60, 30), mend(), same(40)}, 30},
        step_case{"reference_to_itself_counts_nothing", {note(60, 30), mend(), same(1)}, 30},
        step_case{"seventeen_nested_repeats", [] {
                    // Sixteen levels that each double the 2 steps give 2 << 16; if the 17th
                    // counted too, the total would be twice that.
                    std::vector<ev> v(17, rep_start());
                    v.push_back(note(60, 2));
                    for (int i = 0; i < 17; ++i) v.push_back(rep_end(2));
                    return v;
                  }(), 2 << 16},  // the 17th start is ignored, and so its end
        step_case{"totals_past_the_int_range_are_capped", [] {
                    // 254 to the fourth power is 4162314256, above the int limit of 2147483647.
                    // The note of 10 steps afterwards must not push the capped total over into
                    // negative numbers.
                    std::vector<ev> v(4, rep_start());
                    v.push_back(note(60, 1));
                    for (int i = 0; i < 4; ++i) v.push_back(rep_end(254));
                    v.push_back(note(62, 10));
                    return v;
                  }(), 0x7FFFFFFF},
        step_case{"references_repeated_past_the_int_range_are_capped", [] {
                    // 255 steps a measure, played 254^4 times through references.
                    std::vector<ev> v = {note(60, 255), mend()};
                    // The measure end before these starts closes measure 0, so same(0) points back
                    // to the 255 steps and not into the repeats.
                    for (int i = 0; i < 4; ++i) v.push_back(rep_start());
                    v.push_back(same(0));
                    for (int i = 0; i < 4; ++i) v.push_back(rep_end(254));
                    v.push_back(note(62, 10));
                    return v;
                  }(), 0x7FFFFFFF}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StepTotalRange, PartOfATrackAndOtherTracks) {
  core_setup();
  lay(3, {note(60, 10), note(62, 20), note(64, 40)});
  // Start and length are in bytes: 8 bytes from offset 4 cover the second and third notes, 20 +
  // 40. Read as an end position, the 8 would give only 20.
  EXPECT_EQ(step_cluc2(3, 4, 8), 60);
  EXPECT_EQ(step_cluc2(3, 0, 1 << 20), 70);  // a length past the end stops at it
  EXPECT_EQ(step_cluc2(2, 0, tr_len[2]), 0);
  // Tracks run from 0 to 35, so 36 is out of range and counts as 0 steps.
  EXPECT_EQ(step_cluc2(36, 0, 4), 0);
}

TEST(TrackSizes, TotalsOfAllTracksAndTheSpaceInEvents) {
  core_setup();
  int free_before = free_events();
  // Each empty track still holds its end event, which is not counted as used.
  EXPECT_EQ(used_events(), 0);
  lay(0, {note(60, 48), note(62, 48)});
  lay(20, {rep_start(), note(60, 10), rep_end(4)});
  // Fills tr_step, so it has to run after the tracks are laid and before the totals are read.
  trksize_c();
  EXPECT_EQ(tr_step[0], 96);
  EXPECT_EQ(tr_step[20], 40);
  // Repeat marks take up space like notes do: two events in track 0 and three in track 20.
  EXPECT_EQ(used_events(), 2 + 3);
  // The track area is shared: what the tracks hold is no longer free.
  EXPECT_EQ(free_events(), free_before - 5);
}

}  // namespace
}  // namespace quil::test
