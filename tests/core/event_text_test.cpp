// Text forms of channels and keys, controller names and typed short names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config_tables.h"
#include "core/event_text.h"

using namespace quil;

namespace {

// Channels 1 to 16 print as A and 17 to 32 as B with 16 taken off, so 26 gives B10. The number
// fills two columns, which puts a blank in "A 1". Zero, negatives and anything above 32 read OFF.
TEST(EventText, ChannelText) {
  const struct {
    int ch;
    const char *text;
  } rows[] = {{0, "OFF"},  {1, "A 1"},  {9, "A 9"},  {10, "A10"}, {16, "A16"}, {17, "B 1"},
              {26, "B10"}, {32, "B16"}, {33, "OFF"}, {255, "OFF"}, {-1, "OFF"}};
  for (const auto &r : rows) EXPECT_STREQ(chstr(r.ch), r.text) << r.ch;
}

TEST(EventText, KeyNames) {
  // The index counts sharps from 0 to 7, then flats from 8 to 15 as index minus 8, so entry 10 is
  // Bb with two flats. Entries 0 and 8 both mean no accidentals, which is why C appears twice.
  const char *major[16] = {"C", "G", "D", "A", "E", "B", "F#", "C#",
                           "C", "F", "Bb", "Eb", "Ab", "Db", "Gb", "Cb"};
  const char *minor[16] = {"A", "E", "B", "F#", "C#", "G#", "D#", "A#",
                           "A", "D", "G", "C", "F", "Bb", "Eb", "Ab"};
  // Keys 16 to 31 are the minor half, so key 19 looks up minor[3], F#.
  for (int k = 0; k < 32; ++k) {
    std::string name = k < 16 ? major[k] : minor[k - 16];
    std::string slot = key_name[k];
    ASSERT_EQ(slot.size(), 3u) << k;
    // One-letter names are centred, two-letter names left-aligned.
    EXPECT_EQ(slot, name.size() == 1 ? " " + name + " " : name + " ") << k;
  }
  // Key 0x21 is 33 and gives the same text as key 1, 32 less.
  const struct {
    int key;
    const char *text;
  } rows[] = {{0, " C MAJOR     "},  {1, " G MAJOR(# 1)"},  {7, "C# MAJOR(# 7)"},
              {8, " C MAJOR     "},  {10, "Bb MAJOR(b 2)"}, {15, "Cb MAJOR(b 7)"},
              {16, " A minor     "}, {19, "F# minor(# 3)"}, {24, " A minor     "},
              {31, "Ab minor(b 7)"}, {0x21, " G MAJOR(# 1)"}};
  for (const auto &r : rows) {
    EXPECT_STREQ(scale_str(r.key), r.text) << r.key;
    // The width stays at 13 even without accidentals: three for the name, five for the mode and
    // five for the count or blanks.
    EXPECT_EQ(std::strlen(scale_str(r.key)), 13u);
  }
}

TEST(EventText, ControllerNames) {
  // ctrl_type depends on this global, so it is set before the general names are compared.
  mdlflag = 0;
  const struct {
    int ctrl;
    const char *name;
  } rows[] = {{0, "BANK MSB"},  {1, "MODULAT "},  {7, "VOLUME  "},  {10, "PANPOT  "},
              {12, "CONTROL "}, {32, "BANK LSB"}, {64, "HOLD1   "}, {74, "Cutoff F"},
              {92, "CONTROL "}, {94, "DELAY   "}, {100, "RPN  LSB"}, {120, "SOND OFF"},
              {127, "POLY Mod"}, {128, "CONTROL "}, {255, "CONTROL "}, {3, "CONTROL "}};
  for (const auto &r : rows) {
    EXPECT_STREQ(ctrl_type(r.ctrl), r.name) << r.ctrl;
    EXPECT_EQ(std::strlen(ctrl_type(r.ctrl)), 8u);
  }
  // Only some names change with this setting: 12 goes from CONTROL to Efect1CT and 94 from DELAY
  // to Efect2SW, while 7 stays VOLUME.
  mdlflag = 0x14;  // the Korg 05R/W in the low four bits
  EXPECT_STREQ(ctrl_type(12), "Efect1CT");
  EXPECT_STREQ(ctrl_type(13), "Efect2CT");
  EXPECT_STREQ(ctrl_type(92), "Efect1SW");
  EXPECT_STREQ(ctrl_type(94), "Efect2SW");
  EXPECT_STREQ(ctrl_type(7), "VOLUME  ");
  // Put back because the special controller list test also calls ctrl_type and expects the general
  // names.
  mdlflag = 0;
}

TEST(EventText, ShortNames) {
  // A code of 0 means the text is not recognised, and a value of -1 means that no usable number
  // came with it. Two-letter names win over their first letter: "PT" is controller 5, while "P"
  // alone is 0xEE. Case does not matter.
  const struct {
    const char *text;
    int code, value;
  } rows[] = {
      {"@", 0xEB, 0},     {"@@", 0xEB, 32},   {"@l", 0xEB, 32},   {"d", 0xEB, 1},
      {"V", 0xEB, 7},     {"N", 0xEB, 10},    {"NM", 0xEB, 99},   {"nl", 0xEB, 98},
      {"E", 0xEB, 11},    {"EM", 0xEB, 6},    {"EL", 0xEB, 38},   {"H", 0xEB, 64},
      {"A", 0xEB, 121},   {"AT", 0xEB, 73},   {"F1", 0xEB, 91},   {"F5", 0xEB, 95},
      {"F6", 0, -1},      {"PT", 0xEB, 5},    {"PO", 0xEB, 65},   {"PC", 0xEB, 84},
      {"P", 0xEE, -1},    {"SS", 0xEB, 66},   {"ST", 0xEB, 67},   {"S0", 0xC0, -1},
      {"S4", 0xDC, -1},   {"S9", 0xC9, -1},   {"SA", 0xCA, -1},   {"sf", 0xCF, -1},
      {"SG", 0, -1},      {"RM", 0xEB, 101},  {"RL", 0xEB, 100},  {"RS", 0xEB, 71},
      {"RT", 0xEB, 72},   {"R", 0xDE, -1},    {"BR", 0xEB, 2},    {"B", 0xDD, -1},
      {"CO", 0xEB, 74},   {"C", 0xEA, -1},    {"L74", 0xEB, 74},  {"L", 0xEB, -1},
      {"L300", 0xEB, -1}, {"74", 0xEB, 74},   {"200", 0xEB, -1},  {"0", 0xEB, 0},
      {"U0", 0x90, -1},   {"u7", 0x97, -1},   {"U8", 0, -1},      {"X", 0x98, -1},
      {"I", 0xDF, -1},    {"G@5", 0xE2, 5},   {"GM12", 0xE2, 12}, {"G@", 0xE2, -1},
      {"G", 0xEC, -1},    {"G5", 0xEC, 5},    {"g100", 0xEC, 100}, {"M", 0xE6, -1},
      {"T", 0xE7, -1},    {"K", 0xED, -1},    {"Q", 0, -1},       {"", 0, -1},
      // A leading "/" is passed over for the letters; numbers are read from
      // the text as typed.
      {"/G5", 0xEC, 0},   {"/NL", 0xEB, 98},  {"/V", 0xEB, 7},
  };
  for (const auto &r : rows) {
    char text[16];
    std::strcpy(text, r.text);
    // No row expects 12345, so a call that leaves value unwritten fails, even for unrecognised
    // text.
    int value = 12345;
    EXPECT_EQ(spc_code(text, &value), r.code) << r.text;
    EXPECT_EQ(value, r.value) << r.text;
    EXPECT_STREQ(text, r.text) << "the text is left as it was";
  }
}

TEST(EventText, SpecialControllerListMapsToItsCodes) {
  for (int i = 0; i < SPC_ENTRIES; ++i) {
    const spc_entry &e = spc_list[i];
    // Entry 13 has an empty name, so it is left out of the width and code checks.
    if (i == 13) {
      EXPECT_STREQ(e.name, "");
      continue;
    }
    EXPECT_EQ(std::strlen(e.name), 8u) << i;
    int value = 0;
    // The entry's own short name goes through the parser, which ties the list to spc_code. An
    // entry with value -1 names no particular controller, so its name is not compared below.
    int code = spc_code(e.code, &value);
    EXPECT_NE(code, 0) << e.code;
    // Controller entries show the name of the controller they imply.
    if (code == 0xEB && value >= 0 && i != 22 && i != 23) {
      EXPECT_STREQ(ctrl_type(value), e.name) << e.code;
    }
  }
  // These two fix the position of entries in the list, which the loop above would not notice if
  // they moved.
  EXPECT_STREQ(spc_list[0].desc, "PROGRAM CHANGE");
  EXPECT_STREQ(spc_list[20].desc, "Non Registerd Parameter MSB");
}

}  // namespace
