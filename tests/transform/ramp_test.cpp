// Ramps of controller and bend values between two events, glides of notes,
// the split of a step time and bends typed as note names.
#include <string>
#include <vector>

#include "console/host_requests.h"
#include "core/event_fixture.h"
#include "core/settings.h"
#include "transform/ramp.h"

using namespace quil;
using namespace quil::test;

namespace {

// Writes ramps and glides into small tracks and checks every event, after a test of the step split
// alone, and finally reads bends typed as text. A ramp is planned from two neighbouring events and
// written in place of the first, while the second stays as its end. A glide first collects its
// keys, then replaces the first note with them. Bend values are kept in two 7-bit bytes, the low
// one first, so 8192 is stored as 0 and 64.
ev pitch(int st, int v) { return {0xEE, static_cast<u8>(st), static_cast<u8>(v & 0x7F), static_cast<u8>(v >> 7)}; }
ev control(int st, int c, int v) { return timed(0xEB, st, c, v); }
ev rol(int st, int a, int v) { return timed(0xDE, st, a, v); }

TEST(Bunkatsu, PartsAddUpAndDifferByOne) {
  // Each wanted part is the difference of two running totals rounded down: 10 in 4 reaches 2, 5, 7
  // and 10, which gives 2, 3, 2, 3. The remainder is thus spread over the parts, and the last
  // total is exact.
  struct row {
    int total, count;
    std::vector<int> want;
  } rows[] = {
      {10, 3, {3, 3, 4}}, {48, 4, {12, 12, 12, 12}}, {5, 2, {2, 3}}, {7, 7, {1, 1, 1, 1, 1, 1, 1}},
      {0, 3, {0, 0, 0}},  {255, 1, {255}},            {10, 4, {2, 3, 2, 3}},
  };
  for (const row &r : rows) {
    std::vector<int> got(r.want.size());
    bunkatsu(r.total, r.count, got.data());
    EXPECT_EQ(got, r.want) << r.total << " / " << r.count;
  }
}

struct ramp_case {
  const char *name;
  std::vector<ev> track;  // the ramp goes from the first event to the second
  int count;
  std::vector<ev> want;  // the track afterwards, end event left out; empty: no ramp
  int end = -1;          // the end value planned, when checked
};

class Ramp : public ::testing::TestWithParam<ramp_case> {
 protected:
  void SetUp() override { core_setup(); }
};

TEST_P(Ramp, EventsWritten) {
  const ramp_case &c = GetParam();
  lay(0, c.track);
  std::vector<ev> before = track_events(0);
  ramp r;
  // A pair that makes no ramp is refused by the plan, so ramp_write is reached only with a filled
  // r.
  bool ok = ramp_plan(trk[0], trk[0] + 4, &r);
  if (c.want.empty()) {
    EXPECT_FALSE(ok);
    return;
  }
  ASSERT_TRUE(ok);
  if (c.end >= 0) {
    EXPECT_EQ(r.end, c.end);
  }
  ASSERT_EQ(ramp_write(0, r, c.count), 0);
  std::vector<ev> want = c.want;
  want.push_back(end_ev());
  EXPECT_EQ(track_events(0), want);
}

// 48 in 4 parts is 12, and the volumes are 0, 25, 50, 75; the 100 is the second event itself.
// Downward, 100 / 3 and 200 / 3 are cut to 33 and 66, leaving 67 and 34. Two semitones are 1365,
// so one down is -682.5, floored to -683, and half of that is cut toward zero to -341. A distance
// of 8192 is stepped as 8191, with its middle at 4095.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Ramp,
    ::testing::Values(
        ramp_case{"volume_0_to_100_in_4",
                  {control(48, 7, 0), control(24, 7, 100)},
                  4,
                  {control(12, 7, 0), control(12, 7, 25), control(12, 7, 50), control(12, 7, 75), control(24, 7, 100)}},
        ramp_case{"controller_down_rounds_toward_zero",
                  {control(10, 11, 100), control(0, 11, 0)},
                  3,
                  {control(3, 11, 100), control(3, 11, 67), control(4, 11, 34), control(0, 11, 0)}},
        ramp_case{"rol_para_keeps_its_address",
                  {rol(30, 0x10, 10), rol(5, 0x20, 40)},
                  3,
                  {rol(10, 0x10, 10), rol(10, 0x10, 20), rol(10, 0x10, 30), rol(5, 0x20, 40)}},
        // A whole tone up ends at 8192 + 1365; the note sounds from the
        // start of the ramp, its step time given to the bends.
        ramp_case{"whole_tone_keeps_the_note_in_front",
                  {note(60, 48, 40, 90), note(62, 48)},
                  4,
                  {note(60, 0, 40, 90), pitch(12, 8192), pitch(12, 8192 + 1365 / 4), pitch(12, 8192 + 2 * 1365 / 4),
                   pitch(12, 8192 + 3 * 1365 / 4), note(62, 48)},
                  9557},
        ramp_case{"semitone_down_is_floored",
                  {note(61, 10), note(60, 10)},
                  2,
                  {note(61, 0), pitch(5, 8192), pitch(5, 8192 - 341), note(60, 10)},
                  8192 - 683},
        ramp_case{"pitch_to_pitch",
                  {pitch(8, 16000), pitch(0, 8192)},
                  2,
                  {pitch(4, 16000), pitch(4, 16000 - 3904), pitch(0, 8192)}},
        ramp_case{"pitch_to_a_note_returns_to_the_centre",
                  {pitch(6, 4096), note(60, 10)},
                  2,
                  {pitch(3, 4096), pitch(3, 6144), note(60, 10)},
                  8192},
        ramp_case{"difference_of_8192_steps_through_8191",
                  {pitch(2, 0), pitch(0, 8192)},
                  2,
                  {pitch(1, 0), pitch(1, 4095), pitch(0, 8192)}},
        ramp_case{"more_than_a_range_apart_is_refused", {note(60, 48), note(73, 48)}, 2, {}},
        ramp_case{"bend_range_past_8192_is_refused", {pitch(4, 0), pitch(0, 16383)}, 2, {}},
        ramp_case{"two_controllers_make_no_ramp", {control(8, 7, 0), control(0, 10, 64)}, 2, {}},
        ramp_case{"mode_messages_make_no_ramp", {control(8, 120, 0), control(0, 120, 64)}, 2, {}},
        ramp_case{"controller_and_note_make_no_ramp", {control(8, 7, 0), note(60, 8)}, 2, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Ramp, FullTrackChangesNothing) {
  core_setup(1);
  // One event less than the buffer holds; the end event fills it, so a ramp of four finds no room.
  std::vector<ev> v(static_cast<std::size_t>(TRACK_SIZE / 4 - 1), control(48, 7, 0));
  lay(0, v);
  std::vector<ev> before = track_events(0);
  ramp r;
  ASSERT_TRUE(ramp_plan(trk[0], trk[0] + 4, &r));
  // The refusal has to come before any event is moved, or the track would differ from the copy.
  EXPECT_EQ(ramp_write(0, r, 4), -1);
  EXPECT_EQ(track_events(0), before);
}

struct glide_case {
  const char *name;
  int from, to, st, mode;
  std::vector<ev> want;  // the notes written, the end note after them left out
};

class Glide : public ::testing::TestWithParam<glide_case> {};

TEST_P(Glide, NotesWritten) {
  const glide_case &c = GetParam();
  core_setup();
  lay(0, {note(c.from, c.st, 9, 70), note(c.to, 20)});
  // One place for each of the 128 note numbers.
  u8 notes[128];
  // The end key is not among the collected notes, because its own note already follows in the
  // track.
  int n = glide_notes(c.from, c.to, c.mode, notes);
  ASSERT_EQ(glide_write(0, notes, n), 0);
  std::vector<ev> want = c.want;
  want.push_back(note(c.to, 20));
  want.push_back(end_ev());
  EXPECT_EQ(track_events(0), want);
}

// The white keys from 60 up to 65 are 60, 62 and 64, and a step of 10 becomes 3, 3, 4; five
// semitones get 2 each. From 61 the first white key is 62, so two notes share the 8. Gate 9 and
// velocity 70 are carried over from the first note.
INSTANTIATE_TEST_SUITE_P(
    Modes, Glide,
    ::testing::Values(
        glide_case{"white_keys_up", 60, 65, 10, 1, {note(60, 3, 9, 70), note(62, 3, 9, 70), note(64, 4, 9, 70)}},
        glide_case{"every_semitone_up", 60, 65, 10, 2,
                   {note(60, 2, 9, 70), note(61, 2, 9, 70), note(62, 2, 9, 70), note(63, 2, 9, 70), note(64, 2, 9, 70)}},
        glide_case{"every_semitone_down", 64, 61, 9, 2, {note(64, 3, 9, 70), note(63, 3, 9, 70), note(62, 3, 9, 70)}},
        // White keys only: a start on a black key is not played.
        glide_case{"black_start_dropped", 61, 65, 8, 1, {note(62, 4, 9, 70), note(64, 4, 9, 70)}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BendText, NumbersAndNoteNames) {
  core_setup();
  // A rest (gate 0) between the note and the PITCH line names no pitch.
  lay(0, {note(60, 48), note(72, 48, 0, 64), pitch(0, 8192)});
  // Position 8 is the third event: the search goes back past the silent 72 to the 60, and at
  // position 0 the note there counts itself. D4 is two semitones up, 1365; B3 is half of that
  // down, floored to -683; C5 is 6 * 1365 = 8190. C6 and the large typed numbers are held at 8192
  // or -8192. A9 would be key 129, above 127, and is an error.
  struct row {
    const char *text;
    int pos;
    int want;
    int es;
  } rows[] = {
      {"", 8, 0, 0},        {"100", 8, 100, 0},    {"-300", 8, -300, 0}, {"-9000", 8, -8192, 0},
      {"9000", 8, 8192, 0}, {"D4", 8, 1365, 0},    {"B3", 8, -683, 0},   {"C5", 8, 8190, 0},
      {"C6", 8, 8192, 0},   {"D4", 0, 1365, 0},    {"A9", 8, -1, 1},
  };
  for (const row &r : rows) {
    char text[16];
    std::snprintf(text, sizeof text, "%s", r.text);
    // Cleared for each row, so that an error left by one row is not taken for an error of the
    // next.
    es = 0;
    EXPECT_EQ(bendc2(r.pos, text), r.want) << r.text;
    EXPECT_EQ(es, r.es) << r.text;
  }
  // No note before the line.
  lay(0, {pitch(0, 8192), note(60, 48)});
  // The only note comes after the line and the search runs backward, so E4 has nothing to be
  // measured from.
  char text[8] = "E4";
  EXPECT_EQ(bendc2(0, text), -1);
  EXPECT_EQ(es, 1);
}

}  // namespace
