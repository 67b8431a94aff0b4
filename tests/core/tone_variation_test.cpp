// The bank fallback of bank-mapped parts, and the program text that uses it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/config_tables.h"
#include "core/note_text.h"
#include "core/song_store.h"
#include "core/tone_variation.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

// Tone lists: part 7 (the capital tones), part 15 (a variation part that
// names program 1 only), part 8 (drum kits) and the drum set list of slot
// 22.
struct Variation : ::testing::Test {
  int next = 3000;
  // Each list is a zero entry, the tones and another zero entry, and tim_top takes the index of
  // the first tone. next stays on the closing entry, so the following list clears and shares it:
  // part 7 opens at 3000 with tones at 3001 and 3002, part 15 opens at 3003 with its tone at 3004.
  void list(int part, std::initializer_list<std::pair<int, const char *>> tones) {
    std::memset(tim_name[next++], 0, 15);
    tim_top[part - 1] = static_cast<u16>(next);
    for (auto &[prog, name] : tones) {
      std::snprintf(tim_name[next], 15, "%s", name);
      // The last of the 15 bytes is the program number, so a name and its terminator must fit in
      // the first 14.
      tim_name[next++][14] = static_cast<char>(prog);
    }
    std::memset(tim_name[next], 0, 15);
  }
  void SetUp() override {
    core_setup();
    std::memset(gs_bank, 0, sizeof gs_bank);
    std::memset(gs_mode, 0, sizeof gs_mode);
    list(7, {{0, "Piano 1"}, {1, "Piano 2"}});
    list(15, {{1, "Piano 2w"}});
    list(8, {{0, "Drum Kit"}});
    list(23, {{0, "Standard"}, {8, "Room"}, {25, "TR-808"}});
    // The index is part * 128 + bank, and the value is the part whose list names the tones. Bank 8
    // leads to part 15, which lacks program 0, so that name has to come from bank 0.
    gs_bank[7 * 128 + 0] = 7;
    gs_bank[7 * 128 + 8] = 15;
    gs_bank[8 * 128 + 0] = 8;
    gs_mode[7] = 0x81;
    gs_mode[8] = 0xC2;
    std::snprintf(tim_sym[6], 8, "GS");
    std::snprintf(tim_sym[14], 8, "VAR");
  }
  void TearDown() override {
    std::memset(gs_bank, 0, sizeof gs_bank);
    std::memset(gs_mode, 0, sizeof gs_mode);
    std::memset(tim_top, 0, sizeof tim_top);
    std::memset(tim_sym, 0, sizeof tim_sym);
    tim_asin[1] = 0;
  }
};

// A # marks a name found in a lower bank. Drum set 26 must give Room at 8 and not the nearer
// TR-808 at 25, because the search goes down in eights.
TEST_F(Variation, LowerBanksNameWhatTheBankAskedForDoesNot) {
  struct variation_case {
    const char *name;
    int mode7;  // gs_mode word of part 7
    int bank, program, part;
    const char *out;
    int result;
  };
  const variation_case cases[] = {
      {"the bank asked for names it", 0x81, 8, 1, 7, ":Piano 2w", 8},
      {"a lower bank names it", 0x81, 8, 0, 7, "#Piano 1", 0},
      {"from 17 by one, then by 16", 0x81, 17, 0, 7, "#Piano 1", 0},
      {"the bank from the second byte", 0x85, 8 << 8, 0, 7, "#Piano 1", 0},
      {"bank 0 itself", 0x81, 0, 0, 7, ":Piano 1", 0},
      {"no fallback allowed", 0x80, 8, 0, 7, ":", 8},
      {"programs above 119 fall back no further", 0x81, 8, 120, 7, ":", 8},
      {"banks above 63 fall back no further", 0x81, 70, 0, 7, ":", 70},
      {"no bank names it", 0x81, 8, 5, 7, ":", -16},
      {"a part without a bank table uses its own list", 0, 8, 1, 7, ":Piano 2", 0},
      {"a drum kit bank", 0x81, 40, 0, 8, "#Drum Kit", 0},
      {"drum kit banks above 48 fall back no further", 0x81, 50, 0, 8, ":", 50},
      {"a drum set", 0x81, 25, 0, 24, ":TR-808", 25},
      {"a drum set falls back by eight", 0x81, 26, 0, 24, "#Room", 8},
      {"a part with no fallback rule", 0x81, 8, 0, 5, "", -1},
  };
  for (const variation_case &c : cases) {
    SCOPED_TRACE(c.name);
    gs_mode[7] = static_cast<u16>(c.mode7);
    char out[32];
    // Filled without a terminator, so the comparison holds only if varia ends the text itself,
    // even when it is empty.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(varia(out, c.bank, c.program, c.part), c.result);
    EXPECT_STREQ(out, c.out);
  }
}

TEST_F(Variation, ProgramTextShowsTheToneAndSymbolOfTheBankUsed) {
  tim_asin[1] = 7;
  struct text_case {
    int bank, program, mode;
    std::string want;
  };
  const text_case cases[] = {
      {8, 1, 1, "VAR  :Piano 2w"},
      {8, 0, 1, "GS   #Piano 1"},
      {8, 1, 0, " Piano 2w"},
      {8, 0, 0, "#Piano 1"},
  };
  for (const text_case &c : cases) {
    // The text is padded to 18 characters; a longer want would wrap the unsigned count and make
    // the string constructor throw.
    std::string want = c.want + std::string(18 - c.want.size(), ' ');
    EXPECT_EQ(std::string(prog_name(1, c.bank, c.program, c.mode)), want);
  }
}

}  // namespace
}  // namespace quil::test
