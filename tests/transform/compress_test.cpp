// Compressing tracks into repeats and same-measure references.
#include <cstring>

#include "transform/track_compress.h"
#include "transform/transform_fixture.h"
#include "transform/undo_buffer.h"

using namespace quil;
using namespace quil::test;

namespace {

// Events as a save leaves them: measure ends and repeat starts carry 1.
ev fd() { return {0xFD, 1, 0, 0}; }
// The expected lists spell out the end event, because events_of returns it with the rest of the
// track.
ev fe() { return {0xFE, 0xFE, 0xFE, 0xFE}; }
// Puts n copies of the unit one after the other, so a row can show a run as its count and its
// unit.
evs times(int n, const evs &unit) {
  evs v;
  for (int i = 0; i < n; ++i) v.insert(v.end(), unit.begin(), unit.end());
  return v;
}
// Joins the parts in the order given, so that runs from times() and single events can stand in one
// row.
evs cat(std::initializer_list<evs> parts) {
  evs v;
  for (const evs &p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// The input has no end event, since lay adds one, but the wanted list must carry it.
struct comp_case {
  const char *name;
  evs in, want;
};

// A repeat costs two extra events, so it has to save more than that: three equal steps would
// become three events again and stay, while a unit of two played three times goes from six to
// four. One repeat counts to 254 at most, so 300 steps are split into 254 + 46.
TEST(RepeatCompress, Cases) {
  core_setup();
  const ev a = note(60, 12), b = note(62, 12), c = note(64, 24);
  const ev exc = timed(0x98, 0, 1, 2);
  const comp_case cases[] = {
      {"eight equal steps", cat({times(8, {a}), {mend()}}), {rep_start(), a, rep_end(8), fd(), fe()}},
      {"three equal steps stay", cat({times(3, {a}), {mend()}}), cat({times(3, {a}), {fd(), fe()}})},
      {"a unit of two events three times", cat({times(3, {a, b}), {c}}), {rep_start(), a, b, rep_end(3), c, fe()}},
      {"a unit of three events twice", times(2, {a, b, c}), {rep_start(), a, b, c, rep_end(2), fe()}},
      {"more than 254 are split", times(300, {a}),
       {rep_start(), a, rep_end(254), rep_start(), a, rep_end(46), fe()}},
      {"a step of 240 never repeats", times(6, {note(60, 240)}), cat({times(6, {note(60, 240)}), {fe()}})},
      {"a run stops at a structural event", cat({times(2, {a}), {comment()}, times(2, {a})}),
       cat({times(2, {a}), {{0xF6, 0, 0x43, 0x44}}, times(2, {a}), {fe()}})},
      {"an exclusive with its data is never part of a unit",
       cat({times(3, {a, exc}), {cont(3, 0xF7)}}), cat({times(3, {a, exc}), {cont(3, 0xF7), fe()}})},
  };
  for (const auto &k : cases) {
    lay(0, k.in);
    int n = repeat_comp(0);
    // The pass returns the new length in bytes, which must agree with the length stored for the
    // track.
    EXPECT_EQ(n, tr_len[0]) << k.name;
    EXPECT_EQ(events_of(0), k.want) << k.name;
  }
}

// References name measures by number from 0. In the row with same(1), measure 1 is itself a
// reference to measure 0, so the later reference is rewritten to same(0).
TEST(SameCompress, Cases) {
  core_setup();
  const ev a = note(60, 24), b = note(62, 24), c = note(64, 48);
  const comp_case cases[] = {
      {"measures 1 and 3 equal", {a, b, mend(), c, mend(), a, b, mend()},
       {a, b, fd(), c, fd(), same(0), fe()}},
      {"rests are made equal first", {a, {61, 24, 0, 64}, mend(), a, {65, 24, 30, 0}, mend()},
       {a, rest(24), fd(), same(0), fe()}},
      {"a measure closed by a reference", {a, same(0), a, same(0)}, {a, same(0), same(0), same(0), fe()}},
      {"a measure closed by a reference differs from one closed by a measure end", {a, same(0), a, mend()},
       {a, same(0), a, fd(), fe()}},
      {"the last measure without a measure end stays", {a, same(0), a}, {a, same(0), a, fe()}},
      {"a reference to a reference is led to the measure",
       {a, mend(), same(0), same(1), c, mend()}, {a, fd(), same(0), same(0), c, fd(), fe()}},
      {"a reference past the measures is left alone",
       {a, mend(), {0xFC, 0xF4, 1, 0}, c, mend()}, {a, fd(), {0xFC, 0xF4, 1, 0}, c, fd(), fe()}},
  };
  for (const auto &k : cases) {
    lay(0, k.in);
    EXPECT_EQ(same_meas_conv(0), 0) << k.name;
    evs got = events_of(0);
    // The offset bits of references are the file writer's business.
    for (ev &e : got)
      if (e[0] == 0xFC) e[2] &= 3, e[3] = 0;
    EXPECT_EQ(got, k.want) << k.name;
  }
}

TEST(SameCompress, ReportsAndKeepsUndo) {
  core_setup();
  lay(0, {note(60, 24), note(62, 24)});
  // The notes have no measure end between them, so there is nothing to compare and the result is
  // 1. A track of several measures without a match still returns 0.
  EXPECT_EQ(same_meas_conv(0), 1);  // a single measure: nothing to do
  EXPECT_EQ(events_of(0), with_end({note(60, 24), note(62, 24)}));
  lay(0, {note(60, 24), mend(), note(62, 24), mend()});
  // Drops what was printed so far, so the search below sees the next call's message only.
  take_output();
  EXPECT_EQ(same_meas_conv(0), 0);
  EXPECT_NE(take_output().find("No repeated measures."), std::string::npos);
  // This list already has its end event, which is why lay is told not to add one. The first
  // measure stays as the target, so two of the three are converted.
  evs before = with_end({note(60, 24), mend(), note(60, 24), mend(), note(60, 24), mend()});
  lay(0, before, false);
  EXPECT_EQ(same_meas_conv(0), 0);
  EXPECT_NE(take_output().find("   2 measures are converted."), std::string::npos);
  // Brings back the track from before the conversion, so same_meas_conv must have saved it before
  // changing anything.
  undobuf(1);
  EXPECT_EQ(events_of(0), before);
}

TEST(SameCompress, AMeasurePastTheFileOffsetLimitIsNotReferenced) {
  core_setup(128);
  // Distinct measures up to byte 65,496, then one measure twice.
  evs v;
  int key = 0;
  while (static_cast<int>(v.size()) * 4 < 65496) {
    // Pitch and step together are different for each key: key 127 gives pitch 127 with step 1, key
    // 128 pitch 0 with step 2. Steps stay far below the 200 used for the equal pair.
    v.push_back(note(key % 128, 1 + key / 128));
    v.push_back(mend());
    ++key;
  }
  // 65,496 / 4 is 16,374 events, so the first of the two equal measures starts at exactly that
  // byte.
  v.resize(65496 / 4);
  v.back() = mend();
  v.push_back(note(1, 200));
  v.push_back(mend());
  v.push_back(note(1, 200));
  v.push_back(mend());
  lay(0, v);
  same_meas_conv(0);
  int refs = 0;
  for (int p = 0; p < tr_len[0]; p += 4) refs += trk[0][p] == 0xFC;
  EXPECT_EQ(refs, 0);
}

}  // namespace
