// The module data images: their defaults, the sent flags of the user
// timbres and the tone texts of patches and rhythm keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/module_data.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

struct ModuleData : ::testing::Test {
  void SetUp() override {
    core_setup();
    mdlflag = 0;
  }
  void TearDown() override { mdlflag = 0; }
};

std::vector<u8> bytes(int offset, int n) { return std::vector<u8>(cm6 + offset, cm6 + offset + n); }

TEST_F(ModuleData, Cm64DefaultsAreTheModulesSevenBitTables) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    std::memset(cm6, 0xEE, CM6_SIZE);
    std::snprintf(tim_name[130], 15, "old name");
    mdlflag = kind;
    cminit();
    int high = 0;
    for (int i = 0; i < CM6_SIZE; ++i) high += cm6[i] > 127;
    EXPECT_EQ(high, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(cm6), 13), "RERU DI ROVAR");
    EXPECT_EQ(bytes(64, 64), std::vector<u8>(64, ' '));
    EXPECT_EQ(bytes(128, 23), (std::vector<u8>{74, 0, 5, 3, 3, 10, 6, 4, 3, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}));
    EXPECT_EQ(bytes(22578, 17), (std::vector<u8>{64, 1, 5, 5, 2, 8, 21, 0, 0, 0, 10, 11, 12, 13, 14, 15, 100}));
    // Part 3 of the LA temporary area, and the 16 bytes after the eight parts.
    std::vector<u8> part = bytes(160 + 16 * 2, 16);
    EXPECT_EQ(std::vector<u8>(part.begin() + 2, part.begin() + 9), (std::vector<u8>{24, 50, 12, 0, 1, 0, 80}));
    EXPECT_EQ(bytes(160 + 128, 16), std::vector<u8>(16, 0));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(cm6 + 644), 10), "Slap Bass1");
    EXPECT_EQ(bytes(2612 + 8 * 70, 8), (std::vector<u8>{1, 6, 24, 50, 12, 0, 1, 0}));
    // PCM patches: on a CM-64 the internal tones of the table, then the card.
    std::vector<u8> rest = {12, 50, 12, 0, 127, 0, 1, 15, 64, 64, 50, 0, 0, 0, 2, 4, 12};
    struct pcm_case {
      int patch, bank, number;
    };
    const pcm_case cm64_cases[] = {{0, 0, 0}, {5, 0, 6}, {63, 0, 83}, {64, 1, 0}, {127, 1, 63}};
    const pcm_case other_cases[] = {{0, 0, 0}, {5, 0, 5}, {63, 0, 63}, {64, 0, 64}, {127, 0, 127}};
    for (const pcm_case &c : kind == 1 ? cm64_cases : other_cases) {
      std::vector<u8> want = {static_cast<u8>(c.bank), static_cast<u8>(c.number)};
      want.insert(want.end(), rest.begin(), rest.end());
      EXPECT_EQ(bytes(20146 + 19 * c.patch, 19), want) << c.patch;
    }
    // Rhythm keys: level 100 and reverb on; key 35 has a sound, key 24 none.
    EXPECT_EQ(cm6[304 + 4 * (24 - 24)], 127);
    EXPECT_GE(cm6[304 + 4 * (35 - 24)], 64);
    for (int k = 0; k < 85; ++k) {
      EXPECT_EQ(cm6[304 + 4 * k + 1], 100);
      EXPECT_LE(cm6[304 + 4 * k + 2], 14);
      EXPECT_EQ(cm6[304 + 4 * k + 3], 1);
    }
    EXPECT_EQ(bytes(3636, 16384), std::vector<u8>(16384, 0));
    EXPECT_EQ(tim_name[130][0], 0);
  }
}

// One entry back to its default gives what the whole initialisation gives.
TEST_F(ModuleData, OneEntryBackToItsDefault) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    mdlflag = kind;
    cminit();
    std::vector<u8> want(cm6, cm6 + CM6_SIZE);
    struct area {
      int offset, size, count;
      void (*reset)(int);
    };
    const area areas[] = {{2612, 8, 128, cm6_la_default}, {20146, 19, 128, cm6_pcm_default},
                          {304, 4, 85, cm6_rhythm_default}};
    for (const area &a : areas) {
      std::memset(cm6 + a.offset, 0x55, static_cast<std::size_t>(a.size * a.count));
      for (int i = 0; i < a.count; ++i) a.reset(i);
      a.reset(-1);
      a.reset(a.count);
    }
    EXPECT_TRUE(std::vector<u8>(cm6, cm6 + CM6_SIZE) == want);
  }
}

TEST_F(ModuleData, GsDefaultsAreSevenBitBlocks) {
  std::memset(gsd, 0xEE, GSD_SIZE);
  gsinit();
  int high = 0;
  for (int i = 0; i < GSD_SIZE; ++i) high += gsd[i] > 127;
  EXPECT_EQ(high, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(gsd), 13), "RERU DI ROVAR");
  EXPECT_EQ(std::string(reinterpret_cast<char *>(gsd) + 16, 14), "GS CONTROL 1.0");
  // The 16 part blocks differ only in their part number (and part 10's
  // rhythm use).
  for (int p = 0; p < 16; ++p) EXPECT_EQ(gsd[64 + 122 * p], p);
  // Voice reserve.
  EXPECT_EQ(std::vector<u8>(gsd + 2016, gsd + 2032),
            (std::vector<u8>{2, 2, 2, 2, 2, 2, 2, 2, 2, 6, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ModuleData, TimbresThatNeedNoSending) {
  cminit();
  auto timbre = [](int t) { return cm6 + 3636 + 256 * t; };
  // 0: empty. 1: named, selected by an LA patch. 2: named, selected by a
  // rhythm key. 3: named, selected by nobody. 4: blank name but its check
  // bytes do not match. 5: selected by a patch of another group.
  std::memcpy(timbre(1), "Timbre 1  ", 10);
  std::memcpy(timbre(2), "Timbre 2  ", 10);
  std::memcpy(timbre(3), "Timbre 3  ", 10);
  timbre(4)[0] = ' ';
  timbre(4)[10] = 5;
  std::memcpy(timbre(5), "Timbre 5  ", 10);
  // No patch or key selects a user timbre by default; then 1 and 2 are.
  cm6[2612 + 8 * 7] = 2, cm6[2612 + 8 * 7 + 1] = 1;
  cm6[304 + 4 * 20] = 2;
  cm6[2612 + 8 * 8] = 1, cm6[2612 + 8 * 8 + 1] = 5;
  trns_check();
  const int want[] = {1, 1, 1, 0, 0, 0};
  for (int t = 0; t < 6; ++t) EXPECT_EQ(tim_sent[t], want[t]) << t;
  EXPECT_EQ(tim_sent[63], 1);
}

TEST_F(ModuleData, ToneTextsOfPatchesAndRhythmKeys) {
  cminit();
  std::snprintf(tim_name[4], 15, "AcouPiano5");       // preset A, tone 5
  std::snprintf(tim_name[64 + 2], 15, "Fretless 3");  // preset B, tone 3
  std::snprintf(tim_name[128 + 9], 15, "My Timbre");  // user timbre 10
  std::snprintf(tim_name[192 + 1], 15, "Acou SD");    // rhythm tone 2
  std::snprintf(tim_name[256 + 99], 15, "PCM Tone 100");
  std::snprintf(tim_name[384 + 127], 15, "Card Tone 128");
  struct text_case {
    int kind, index;
    u8 b0, b1;  // the entry's tone bytes
    const char *want;
  };
  const text_case cases[] = {
      {0, 0, 0, 4, "A05 AcouPiano5"},
      {0, 1, 1, 2, "B03 Fretless 3"},
      {0, 2, 2, 9, "I10 My Timbre "},
      {0, 3, 3, 1, "R02 Acou SD   "},
      {0, 4, 0, 20, "A21           "},
      {1, 0, 0, 99, "I00 PCM Tone 100"},
      {1, 1, 1, 127, "C28 Card Tone 128"},
      {2, 0, 9, 0, "I10 My Timbre "},
      {2, 1, 65, 0, "R02 Acou SD   "},
      // Bytes out of their range (from a file) and a rhythm key without a
      // timbre.
      {0, 5, 4, 1, "?             "},
      {0, 6, 0, 64, "?             "},
      {1, 2, 2, 0, "?             "},
      {1, 3, 0, 128, "?             "},
      {2, 2, 127, 0, "--- none      "},
      {2, 3, 128, 0, "?             "},
  };
  for (const text_case &c : cases) {
    SCOPED_TRACE(c.want);
    u8 *e = c.kind == 0 ? cm6 + 2612 + 8 * c.index : c.kind == 1 ? cm6 + 20146 + 19 * c.index : cm6 + 304 + 4 * c.index;
    e[0] = c.b0;
    if (c.kind != 2) e[1] = c.b1;
    EXPECT_STREQ(cm6_tone_name(c.kind, c.index), c.want);
  }
}

}  // namespace
}  // namespace quil::test
