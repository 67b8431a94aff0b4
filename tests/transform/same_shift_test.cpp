// Opening room in a track, expanding same-measure references and keeping
// them right when measures are inserted or deleted.
#include <vector>

#include "core/event_fixture.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "transform/same_shift.h"
#include "transform/track_shift.h"

using namespace quil;
using namespace quil::test;

namespace {

std::vector<ev> events_of(int t) {
  std::vector<ev> out;
  for (int p = 0; p < tr_len[t]; p += 4) out.push_back(event_at(t, p));
  return out;
}

std::vector<ev> dat_events(int n) {
  std::vector<ev> out;
  for (int p = 0; p < n; p += 4) out.push_back({dat[p], dat[p + 1], dat[p + 2], dat[p + 3]});
  return out;
}

// Six measures of one note each (notes 60..65), then references.
std::vector<ev> six_measures() {
  std::vector<ev> v;
  for (int i = 0; i < 6; ++i) {
    v.push_back(note(60 + i, 48));
    v.push_back(mend());
  }
  return v;
}

TEST(TrackShift, OpensRoomAndRefusesWhenFull) {
  core_setup(1, 8192);
  lay(0, {note(60, 48), note(62, 48)});
  ASSERT_EQ(trk_shift(4, 8), 0);
  EXPECT_EQ(tr_len[0], 20);
  EXPECT_EQ(event_at(0, 12), note(62, 48));
  EXPECT_EQ(event_at(0, 16), end_ev());
  // A track of 1 KB cannot grow past it: nothing changes.
  int before = tr_len[0];
  EXPECT_EQ(trk_shift(0, 2048), -1);
  EXPECT_EQ(tr_len[0], before);
  EXPECT_EQ(event_at(0, 0), note(60, 48));
}

TEST(SameExpand, ReferencesBecomeTheirMeasures) {
  core_setup();
  // Measure 1: two notes; measure 2: a reference to it placed right after a
  // note (the run before it closes); a chain: measure 4 refers to measure 3,
  // which refers to measure 1.
  lay(0, {note(60, 24), note(62, 24), mend(), note(64, 48), same(0), same(2), mend()});
  int n = same_ext_sub(0, 0, tr_len[0], 0);
  std::vector<ev> want = {note(60, 24), note(62, 24), mend(), note(64, 48), mend(),
                          note(60, 24), note(62, 24), mend(), note(60, 24), note(62, 24), mend(),
                          mend(), end_ev()};
  EXPECT_EQ(dat_events(n), want);
}

TEST(SameExpand, LoopingChainBecomesEmptyMeasures) {
  core_setup();
  // Measure 2 refers to measure 3 and measure 3 to measure 2: data no editor
  // makes, but a loaded file may hold it.
  lay(0, {note(60, 48), mend(), same(2), same(1)});
  int n = same_ext_sub(0, 4, tr_len[0], 0);
  ASSERT_EQ(n, 16);
  // Each reference leads back to itself: an empty measure, no endless walk.
  EXPECT_EQ(dat[4], 0xFD);
  EXPECT_EQ(dat[8], 0xFD);
}

TEST(SameShift, InsertionRenumbersLaterReferences) {
  core_setup();
  std::vector<ev> v = six_measures();
  v.push_back(same(5));
  v.push_back(same(1));
  lay(0, v);
  // One measure is about to go in front of measure 3 (index 2, position 16).
  same_shift(16, 0, 1);
  std::vector<ev> got = events_of(0);
  EXPECT_EQ(got[12], same(6));
  EXPECT_EQ(got[13], same(1));
}

TEST(SameShift, DeletionExpandsReferencesToTheDeletedMeasure) {
  core_setup();
  std::vector<ev> v = six_measures();
  v.push_back(same(2));  // index 6
  v.push_back(same(2));  // index 7
  v.push_back(same(4));  // index 8
  v.push_back(same(0));  // index 9
  lay(0, v);
  // Measure index 2 (note 62 and its measure end, positions 16 and 20) goes.
  same_shift(16, 1, 1);
  std::vector<ev> got = events_of(0);
  ASSERT_GE(got.size(), 17u);
  // The first reference became a copy of the measure ...
  EXPECT_EQ(got[12], note(62, 48));
  EXPECT_EQ(got[13], mend());
  // ... later references to it point at the copy, whose index is 6 now 5
  // once the measure is gone; references to later measures go down by one.
  EXPECT_EQ(got[14], same(5));
  EXPECT_EQ(got[15], same(3));
  EXPECT_EQ(got[16], same(0));
}

TEST(SameShift, ReferencesPushedPastTheLastIndexAreCountedInvalid) {
  core_setup();
  lay(0, {note(60, 48), mend(), same(0)});
  take_output();
  same_shift(0, 0, 1024);  // every index would leave the range: the reference expands
  std::vector<ev> got = events_of(0);
  EXPECT_EQ(got[2], note(60, 48));
  EXPECT_EQ(got[3], mend());
}

TEST(MeasShift, OneRuleForInsertAndDelete) {
  const u8 nt[4] = {60, 48, 46, 64}, fd[4] = {0xFD, 0, 0, 0}, fc[4] = {0xFC, 0, 0, 0};
  struct row {
    const u8 *prev;
    const u8 *ins;
    const u8 *next;
    int want;
  } rows[] = {
      {nt, fc, nt, 2},       {fd, fc, nt, 1},       {nt, fc, fc, 1},  {nullptr, fc, nt, 1},
      {nt, fd, nt, 1},       {nt, fd, fc, 0},       {fd, fd, nt, 1},  {fd, nt, fc, 1},
      {nullptr, nt, fc, 1},  {nt, nt, fc, 0},       {nt, nt, nt, 0},  {fd, nt, fd, 0},
  };
  for (const row &r : rows) EXPECT_EQ(meas_shift(r.prev, r.ins, 4, r.next), r.want);
}

}  // namespace

namespace {

// Measures 1-3 hold notes 60-62, then `filler` empty measures, then two
// references to measure index 1. Deleting n measures from index 1 expands
// the first reference and points the second at that copy, whose index after
// the deletion must fit the 10-bit field.
struct redirect_case {
  int filler, n;
  int want;  // index of the second reference afterwards, -1: refused
};

class SameShiftRedirect : public ::testing::TestWithParam<redirect_case> {};

TEST_P(SameShiftRedirect, CopyIndexMustFit) {
  const redirect_case &c = GetParam();
  core_setup();
  std::vector<ev> v = {note(60, 48), mend(), note(61, 48), mend(), note(62, 48), mend()};
  for (int i = 0; i < c.filler; ++i) v.push_back(mend());
  v.push_back(same(1));
  v.push_back(same(1));
  lay(0, v);
  std::vector<ev> before = events_of(0);
  take_output();
  int r = same_shift(8, 1, c.n);
  std::vector<ev> got = events_of(0);
  if (c.want < 0) {
    EXPECT_EQ(r, -1);
    EXPECT_EQ(got, before);
    EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos);
    return;
  }
  ASSERT_EQ(r, 0);
  // The first reference became the measure, the second points at it.
  std::size_t at = 6 + static_cast<std::size_t>(c.filler);
  ASSERT_EQ(got.size(), at + 4);
  EXPECT_EQ(got[at], note(61, 48));
  EXPECT_EQ(got[at + 1], mend());
  EXPECT_EQ(got[at + 2], same(c.want));
}

INSTANTIATE_TEST_SUITE_P(Cases, SameShiftRedirect,
                         ::testing::Values(redirect_case{100, 1, 102}, redirect_case{1021, 1, 1023},
                                           redirect_case{1022, 1, -1}, redirect_case{1022, 2, 1023},
                                           redirect_case{1500, 1, -1}));

TEST(SameShift, NoRoomForTheExpansionChangesNothing) {
  core_setup(1);  // tracks of 1 KB
  // A reference to the measure about to be deleted is expanded into a copy
  // of its 100 events, which the 1 KB track cannot take.
  std::vector<ev> v = {note(60, 48), mend()};
  for (int i = 0; i < 100; ++i) v.push_back(note(61, 1));
  for (int i = 0; i < 140; ++i) v.push_back(mend());
  v.push_back(same(1));
  lay(0, v);
  std::vector<ev> before = events_of(0);
  take_output();
  EXPECT_EQ(same_shift(8, 1, 1), -1);
  EXPECT_EQ(events_of(0), before);
}

}  // namespace
