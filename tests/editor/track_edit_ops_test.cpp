// The track editor's changes to a track in-process: insertion and deletion
// with the measure shift of their references, a full track, the reference
// check, the undo copy and the copy buffer.
#include <string>
#include <vector>

#include "console/screen.h"
#include "core/event_fixture.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "editor/track_editor.h"

using namespace quil;
using namespace quil::test;

namespace {

// A core without a window: messages go to the captured terminal output.
void setup(int track_kb = 64) {
  isxwin = 0;
  iswindowopened = 0;
  core_setup(track_kb);
  take_output();
}

std::vector<ev> events_of(int t) {
  std::vector<ev> out;
  for (int p = 0; p < tr_len[t]; p += 4) out.push_back(event_at(t, p));
  return out;
}

TEST(TrackEditOps, FullTrackRefusesAndKeepsEverything) {
  setup(1);  // tracks of 1 KB
  std::vector<ev> v(static_cast<std::size_t>(TRACK_SIZE / 4 - 1), note(60, 12));
  lay(0, v);  // notes and the end event fill the track
  std::vector<ev> before = events_of(0);
  take_output();
  const u8 e[4] = {0xFD, 0, 0, 0};
  EXPECT_EQ(ed_insert(4, e, 4), -1);
  EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos);
  EXPECT_EQ(events_of(0), before);
}

TEST(TrackEditOps, InsertAndDeleteShiftLaterReferences) {
  setup();
  // Measures: 1 [60 61], 2 [62], 3 = ref to 2 (index 1). A same-measure
  // event between the two notes of the first run adds two measures (the run
  // it closes and itself).
  lay(0, {note(60, 24), note(61, 24), mend(), note(62, 48), mend(), same(1)});
  const u8 fc[4] = {0xFC, 0, 0, 0};
  ASSERT_EQ(ed_insert(4, fc, 4), 0);
  std::vector<ev> got = events_of(0);
  EXPECT_EQ(got[6], same(3));  // measure 2 is measure 4 now
  // Deleting it again brings the reference back.
  ed_delete(4, 4);
  got = events_of(0);
  EXPECT_EQ(got[5], same(1));
  EXPECT_EQ(tr_len[0], 28);
}

TEST(TrackEditOps, ReferenceRules) {
  setup();
  lay(0, {note(60, 48), mend(), same(0), same(1), note(62, 48), same(5)});
  // Measure 1 may be referenced from measure 2; measure 2 is itself a
  // reference; measure 6 is not before the line.
  EXPECT_TRUE(same_ok(1, 2));
  EXPECT_FALSE(same_ok(2, 3));
  EXPECT_FALSE(same_ok(0, 3));
  EXPECT_FALSE(same_ok(3, 3));
  EXPECT_FALSE(same_ok(1025, 2000));
}

// Every reference that fails the check becomes a measure end; one that
// closed a run of ordinary events gets a second one for the empty measure
// it stood for, so the numbers of later measures stay.
struct check_case {
  const char *what;
  std::vector<ev> track;
  int from, len;  // the range checked; len -1: to the end
  std::vector<ev> want;
  int bad;
};

TEST(TrackEditOps, ReferenceCheckMendsEveryBadReference) {
  const check_case cases[] = {
      {"a reference to a reference and one to a later measure",
       {note(60, 48), mend(), same(0), same(1), note(62, 48), same(5)}, 0, -1,
       {note(60, 48), mend(), same(0), mend(), note(62, 48), mend(), mend()}, 2},
      {"four bad references, each after a run",
       {note(60, 48), mend(), note(61, 48), same(9), note(62, 48), same(9), note(63, 48), same(9), note(64, 48), same(9)},
       0, -1,
       {note(60, 48), mend(), note(61, 48), mend(), mend(), note(62, 48), mend(), mend(), note(63, 48), mend(), mend(),
        note(64, 48), mend(), mend()},
       4},
      {"later references keep their measures",
       {note(60, 48), mend(), note(61, 48), same(7), note(62, 48), same(0), same(1)}, 0, -1,
       {note(60, 48), mend(), note(61, 48), mend(), mend(), note(62, 48), same(0), same(1)}, 1},
      {"valid references stay", {note(60, 48), mend(), same(0), note(61, 48), mend(), same(2)}, 0, -1,
       {note(60, 48), mend(), same(0), note(61, 48), mend(), same(2)}, 0},
      {"only the range is checked", {note(60, 48), same(5), note(61, 48), same(5)}, 8, 8,
       {note(60, 48), same(5), note(61, 48), mend(), mend()}, 1},
  };
  for (const check_case &c : cases) {
    setup();
    lay(0, c.track);
    take_output();
    EXPECT_EQ(same_check(c.from, c.len < 0 ? tr_len[0] : c.len), c.bad) << c.what;
    std::vector<ev> want = c.want;
    want.push_back(end_ev());
    EXPECT_EQ(events_of(0), want) << c.what;
    std::string out = take_output();
    if (c.bad) {
      EXPECT_NE(out.find(std::to_string(c.bad) + " times of SAME MEAS is invalid"), std::string::npos) << c.what;
    }
  }
}

TEST(TrackEditOps, AReferencedMeasureMustStartWithinTheFileOffsets) {
  setup(128);
  // Measure 2 starts at byte 65500, past the 16-bit offset of an RCP file.
  std::vector<ev> v(16374, note(60, 1));
  v.push_back(mend());
  v.push_back(note(62, 48));
  v.push_back(mend());
  v.push_back(same(1));
  lay(0, v);
  EXPECT_FALSE(same_ok(2, 3));
  EXPECT_EQ(same_check(0, tr_len[0]), 1);
  EXPECT_EQ(event_at(0, tr_len[0] - 8), mend());
}

TEST(TrackEditOps, UndoTwiceRestoresTheChange) {
  setup();
  lay(0, {note(60, 48), note(62, 48)});
  undobuf(0);
  lay(0, {note(64, 48)});
  take_output();
  undobuf(1);
  EXPECT_EQ(events_of(0), (std::vector<ev>{note(60, 48), note(62, 48), end_ev()}));
  EXPECT_NE(take_output().find("UNDO !"), std::string::npos);
  undobuf(1);
  EXPECT_EQ(events_of(0), (std::vector<ev>{note(64, 48), end_ev()}));
  track = 1;
  undobuf(1);
  EXPECT_NE(take_output().find("UNDO buffer is empty."), std::string::npos);
}

TEST(TrackEditOps, CopyBufferExpandsOrCopiesUnchanged) {
  setup(1);
  lay(0, {note(60, 48), note(62, 48), mend(), same(0)});
  EXPECT_EQ(cpybuf_set(0, 12, 4), 12);  // the reference becomes its measure
  EXPECT_EQ(cpbuf[0], 60);
  EXPECT_EQ(cpbuf[8], 0xFD);
  // 120 references to a measure of two notes do not fit 1 KB expanded.
  std::vector<ev> v = {note(60, 48), note(62, 48), mend()};
  for (int i = 0; i < 120; ++i) v.push_back(same(0));
  lay(0, v);
  take_output();
  EXPECT_EQ(cpybuf_set(0, 12, 480), 480);
  EXPECT_NE(take_output().find("Copy buffer will be exhausted. Not extract."), std::string::npos);
  EXPECT_EQ(cpbuf[0], 0xFC);
}

}  // namespace
