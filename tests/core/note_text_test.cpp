// Note names in their three forms and the reader of typed note names.
#include <gtest/gtest.h>

#include <string>

#include "core/note_text.h"

using namespace quil;

namespace {

int read(int ref, const char *text, int key) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s", text);
  return ctc(ref, buf, key);
}

TEST(NoteNames, ThreeForms) {
  EXPECT_EQ(std::string(keystr(0)), "C .");
  EXPECT_EQ(std::string(keystr(60)), "C 4");
  EXPECT_EQ(std::string(keystr(127)), "G 9");
  EXPECT_EQ(std::string(keystr(70)), "A#4");
  EXPECT_EQ(std::string(keystr1(70, 9)), "Bb4");   // F major flattens B
  EXPECT_EQ(std::string(keystr1(70, 0)), "A#4");
  EXPECT_EQ(std::string(keystr1(61, 13)), "Db4");  // Db major
  EXPECT_EQ(std::string(keystr2(70, 9)), "B 4");
  EXPECT_EQ(std::string(keystr2(66, 1)), "F 4");   // G major sharpens F
  EXPECT_EQ(std::string(keystr2(60, 7)), "B 3");   // C# major: B# is C of the octave above
}

TEST(NoteNames, ReadingTypedNames) {
  struct row {
    int ref;
    const char *text;
    int key;
    int want;
  } rows[] = {
      {60, "60", 0, 60},   {60, "3CH", 0, 60},   {60, "C4", 0, 60},    {60, "c4", 0, 60},
      {60, "F", 1, 66},    {60, "FN", 1, 65},    {60, "F=", 1, 65},    {60, "F-", 1, 64},
      {60, "EB", 0, 63},   {60, "E-", 0, 63},    {72, "D", 0, 74},     {60, "B4", 9, 70},
      {60, "C#4", 0, 61},  {60, "C.", 0, 0},     {60, "G9", 0, 127},   {60, "A9", 0, -1},
      {60, "C<", 0, 72},   {60, "C>", 0, 48},    {200, "C", 0, 60},    {60, "", 0, -1},
      {60, "200", 0, -1},  {60, "$3C", 0, 60},   {60, "7FH", 0, 127},  {60, "BB3", 0, 58},
      // A flat written with B: C flat is B of the octave below, as B sharp
      // is C of the octave above.
      {60, "CB4", 0, 59},  {60, "B#4", 0, 72},  {60, "CB", 5, 59},  {60, "CB.", 0, -1},
  };
  for (const row &r : rows) EXPECT_EQ(read(r.ref, r.text, r.key), r.want) << r.text << " key " << r.key;
  // A negative reference only tells a note letter from a number.
  EXPECT_EQ(read(-1, "D4", 0), 1);
  EXPECT_EQ(read(-1, "64", 0), 0);
  EXPECT_EQ(read(-1, "CB", 0), 1);
}

TEST(NoteNames, StaffAccidentals) {
  struct row {
    int key, octave, pc;
    int want, octave_after, pc_after;
  } rows[] = {
      {0, 4, 1, 1, 4, 1},      // C major, C#: a sharp
      {0, 4, 0, 0, 4, 0},      // C major, C: none
      {1, 4, 6, 0, 4, 5},      // G major, F#: on the F line, no sign
      {1, 4, 5, -1, 4, 5},     // G major, F: a natural sign
      {9, 4, 10, 0, 4, 11},    // F major, Bb: on the B line, no sign
      {9, 4, 11, -1, 4, 11},   // F major, B: a natural sign
      {7, 4, 1, 0, 4, 0},      // C# major, C#: on the C line
      {14, 4, 6, 0, 4, 7},     // Gb major, Gb: on the G line
      {14, 4, 10, 0, 4, 11},   // Gb major, Bb: on the B line
      {14, 4, 0, -1, 4, 0},    // Gb major, C: a natural sign
      {0x12, 4, 3, 1, 4, 3},   // D minor's row is D major's: D# needs a sharp
      {0, 4, 13, 1, 4, 1},     // a pitch class past B counts from C
  };
  for (const row &r : rows) {
    int octave = r.octave, pc = r.pc;
    EXPECT_EQ(key_shift(r.key, &octave, &pc), r.want) << "key " << r.key << " pc " << r.pc;
    EXPECT_EQ(octave, r.octave_after) << "key " << r.key << " pc " << r.pc;
    EXPECT_EQ(pc, r.pc_after) << "key " << r.key << " pc " << r.pc;
  }
}

TEST(NoteNames, DisplayFormReadsBack) {
  // Every note typed in its entry form reads back as itself in every key,
  // except the naturals the key alters (they need an explicit natural).
  for (int key = 0; key < 16; ++key) {
    for (int n = 12; n < 120; ++n) {
      if (key_shi[key][n % 12] != 0) continue;
      char buf[8];
      std::snprintf(buf, sizeof buf, "%s", keystr2(n, key));
      EXPECT_EQ(ctc(60, buf, key), n) << "note " << n << " key " << key << " text " << keystr2(n, key);
    }
  }
}

TEST(ChannelText, ReadsPortsAndNumbers) {
  struct row {
    int old;
    const char *text;
    int want;
  } rows[] = {{1, "A1", 1}, {1, "b16", 32}, {5, "B", 21}, {20, "3", 19}, {3, "3", 3}, {3, "0", 0}, {3, "40", 0}};
  for (const row &r : rows) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s", r.text);
    EXPECT_EQ(strch(r.old, buf), r.want) << r.text;
  }
}

TEST(ProgramText, NumberWithoutToneList) {
  // Channel byte 0 has no part: the bare program number, 18 characters.
  EXPECT_EQ(std::string(prog_name(0, 0, 5, 0)), std::string("    5") + std::string(13, ' '));
  EXPECT_EQ(std::string(prog_name(0, 3, 5, 2)), std::string("    5     3") + std::string(7, ' '));
  EXPECT_EQ(std::string(prog_name(0, 0, 5, 1)), std::string("         5") + std::string(8, ' '));
  EXPECT_EQ(std::string(prog_name(0, 0, -1, 0)), std::string("  OFF") + std::string(13, ' '));
}

}  // namespace
