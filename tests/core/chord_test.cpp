// Chord types built on a root, and inversions that take the lowest and
// highest notes by value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chord.h"

using namespace quil;

namespace {

std::vector<int> build(int root, int type) {
  u8 notes[CHORD_NOTES];
  int n = chord_build(root, type, notes);
  return std::vector<int>(notes, notes + n);
}

TEST(Chords, EveryTypeOnC4) {
  struct row {
    const char *name;
    std::vector<int> notes;
  } rows[CHORD_TYPES] = {
      {" MAJOR  ", {60, 64, 67}},         {" 7      ", {60, 64, 67, 70}},     {" maj7   ", {60, 64, 67, 71}},
      {" 6      ", {60, 64, 67, 69}},     {" maj9   ", {60, 64, 67, 71, 74}}, {" 9      ", {60, 64, 67, 70, 74}},
      {" 7(b9)  ", {60, 64, 67, 70, 73}}, {" 7(#9)  ", {60, 64, 67, 70, 75}}, {" dim    ", {60, 63, 66, 69}},
      {" dim7   ", {60, 63, 66, 69}},     {" 7(b5)  ", {60, 64, 66, 70}},     {" m7(b5) ", {60, 63, 66, 70}},
      {" aug    ", {60, 64, 68}},         {" aug7   ", {60, 64, 68, 70}},     {" 7sus4  ", {60, 65, 67, 70}},
      {" 69     ", {60, 64, 67, 69, 74}}, {" m9     ", {60, 63, 67, 70, 74}}, {" m6     ", {60, 63, 67, 69}},
      {" m7     ", {60, 63, 67, 70}},     {" m      ", {60, 63, 67}},
  };
  for (int t = 0; t < CHORD_TYPES; ++t) {
    EXPECT_EQ(std::string(chord_name[t]), rows[t].name) << t;
    EXPECT_EQ(build(60, t), rows[t].notes) << rows[t].name;
  }
}

TEST(Chords, NotesAboveTheRangeAreLeftOut) {
  EXPECT_EQ(build(124, 0), std::vector<int>{124});
  EXPECT_EQ(build(120, 4), (std::vector<int>{120, 124, 127}));
  EXPECT_EQ(build(127, 19), std::vector<int>{127});
  EXPECT_EQ(build(0, 0), (std::vector<int>{0, 4, 7}));
  EXPECT_TRUE(build(128, 0).empty());
  EXPECT_TRUE(build(60, CHORD_TYPES).empty());
}

TEST(Chords, InversionsTakeTheLowestAndHighestByValue) {
  struct step {
    bool up;
    bool done;
    std::vector<int> after;
  };
  struct row {
    int root, type;
    std::vector<step> steps;
  } rows[] = {
      // 7 on C4: up, up, then down brings the last move back.
      {60, 1, {{true, true, {64, 67, 70, 72}}, {true, true, {67, 70, 72, 76}}, {false, true, {64, 67, 70, 72}}}},
      // maj9: after one inversion up the top of the list (72) is not the
      // highest note (74); down takes 74.
      {60, 4, {{true, true, {64, 67, 71, 74, 72}}, {false, true, {62, 64, 67, 71, 72}}}},
      // 9: after four inversions up the lowest note (72) is second in the
      // list; the fifth takes it, not the first (74).
      {60, 5, {{true, true, {64, 67, 70, 74, 72}}, {true, true, {67, 70, 74, 72, 76}}, {true, true, {70, 74, 72, 76, 79}},
               {true, true, {74, 72, 76, 79, 82}}, {true, true, {74, 76, 79, 82, 84}}}},
      // Down from the root position, then up takes the new lowest note.
      {60, 0, {{false, true, {55, 60, 64}}, {true, true, {60, 64, 67}}}},
      // Bounds: a lowest note above 115 does not go up; a highest below 12
      // does not go down.
      {116, 19, {{true, false, {116, 119, 123}}}},
      {115, 19, {{true, true, {118, 122, 127}}}},
      {0, 12, {{false, false, {0, 4, 8}}}},
      {4, 12, {{false, true, {0, 4, 8}}}},
  };
  for (const row &r : rows) {
    u8 notes[CHORD_NOTES];
    int n = chord_build(r.root, r.type, notes);
    for (const step &s : r.steps) {
      EXPECT_EQ(s.up ? chord_up(notes, n) : chord_down(notes, n), s.done) << r.root << "/" << r.type;
      EXPECT_EQ(std::vector<int>(notes, notes + n), s.after) << r.root << "/" << r.type;
    }
  }
}

}  // namespace
