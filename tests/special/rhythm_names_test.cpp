// What the rhythm assignment takes from elsewhere: the module's names of
// rhythm keys on the sound-test channel, and the rewrite of rhythm tracks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/module_data.h"
#include "core/song_store.h"
#include "special/rhythm_assign.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

// Checks two lookups driven by the rhythm key assignment: the name a sound module gives a key, and
// the replacement of old keys by new ones in the tracks. The fixture fills global tables with a
// few known names; each naming case then points the sound-test channel at a part and asks for a
// key. The rewrite test builds three small tracks, passes the old keys as an argument and the new
// ones through rhyno, and compares the tracks afterwards. Because these tables are globals, SetUp
// must run core_setup before filling them.
struct RhythmNames : ::testing::Test {
  void SetUp() override {
    core_setup();
    std::memset(gs_bank, 0, sizeof gs_bank);
    std::memset(gs_mode, 0, sizeof gs_mode);
    mdlflag = 1;
    cminit();
    // Part 8 names keys from the tone list of part 20 for set 0 and of
    // part 21 for set 8 (a lower set falls back).
    gs_mode[8] = 0xC2;
    gs_bank[8 * 128 + 0] = 20;
    gs_bank[8 * 128 + 8] = 21;
    std::snprintf(tim_name[3000], 15, "%s", "");
    tim_top[19] = 3001;
    std::snprintf(tim_name[3001], 15, "Kick");
    tim_name[3001][14] = 36;
    std::memset(tim_name[3002], 0, 15);
    // CM-64 rhythm part: key 36 on user timbre 3, key 38 on rhythm tone 2.
    cm6[304 + 4 * (36 - 24)] = 3;
    // Both kinds of timbre resolve to name 128 + value: 3 gives 131, the user timbre, and 65 gives
    // 193, which is 192 + 1, the rhythm tone.
    cm6[304 + 4 * (38 - 24)] = 65;
    std::snprintf(tim_name[128 + 3], 15, "MyKick");
    std::snprintf(tim_name[192 + 1], 15, "Acou SD");
  }
  void TearDown() override {
    std::memset(gs_bank, 0, sizeof gs_bank);
    std::memset(gs_mode, 0, sizeof gs_mode);
    tim_top[19] = 0;
    // The naming cases leave parts assigned to the channels they used, so the assignments of
    // channels 1 to 32 are cleared for later tests.
    for (int ch = 1; ch <= 32; ++ch) tim_asin[ch] = 0;
    mdlflag = 0;
  }
};

TEST_F(RhythmNames, NamesOfTheSoundTestChannelsPart) {
  struct name_case {
    const char *what;
    int channel, part, set, key;
    bool named;
    const char *want;
  };
  const name_case cases[] = {
      {"drum set part", 10, 8, 255, 36, true, "Kick"},
      {"a lower drum set", 10, 8, 9, 36, true, "Kick"},
      {"drum set part, a key it does not name", 10, 8, 255, 37, true, ""},
      {"CM-64 rhythm part, user timbre", 3, 2, 255, 36, true, "MyKick"},
      {"CM-64 rhythm part, rhythm tone", 3, 2, 255, 38, true, "Acou SD"},
      {"CM-64 rhythm part, key without a timbre", 3, 2, 255, 24, true, ""},
      {"CM-64 rhythm part, key below 24", 3, 2, 255, 23, true, ""},
      {"CM-64 rhythm part, key above 108", 3, 2, 255, 109, true, ""},
      {"a key of 128 or more", 10, 8, 255, 200, true, ""},
      {"a melodic part names nothing", 1, 5, 255, 36, false, "old"},
      {"channel off", 0, 8, 255, 36, false, "old"},
  };
  for (const name_case &c : cases) {
    SCOPED_TRACE(c.what);
    rhy_stest[0] = static_cast<u8>(c.channel);
    rhy_stest[1] = static_cast<u8>(c.set);
    if (c.channel >= 1) tim_asin[c.channel] = static_cast<u8>(c.part);
    char out[15];
    // The preset text tells two outcomes apart: a key without a name returns true and empties the
    // buffer, while a part that names nothing returns false and leaves "old" in place.
    std::snprintf(out, sizeof out, "old");
    EXPECT_EQ(rhythm_module_name(c.key, out), c.named);
    EXPECT_STREQ(out, c.want);
  }
}

// The explicit length keeps zero bytes, such as the gate or velocity of a rest, from ending the
// string early.
std::string notes(int t) { return std::string(reinterpret_cast<char *>(trk[t]), static_cast<std::size_t>(tr_len[t])); }

void set_track(int t, bool rhythm, const std::vector<int> &codes) {
  trrhy[t] = rhythm ? 0x80 : 0;
  // One extra event is reserved for the track end, so four notes take 20 bytes. A failed ASSERT
  // here leaves only this helper, not the calling test.
  ASSERT_EQ(size_change(t, 4 * static_cast<int>(codes.size() + 1)), 0);
  int n = 0;
  for (int c : codes) {
    u8 *e = trk[t] + 4 * n++;
    e[0] = static_cast<u8>(c);
    e[1] = 12;
    e[2] = 1;
    e[3] = 100;
  }
  u8 *e = trk[t] + 4 * n++;
  e[0] = e[1] = e[2] = e[3] = 0xFE;
  tr_len[t] = 4 * n;
}

std::vector<int> codes(int t) {
  std::vector<int> v;
  // The bound leaves out the closing event: with a length of 20, p stops at 12.
  for (int p = 0; p + 4 < tr_len[t]; p += 4) v.push_back(trk[t][p]);
  return v;
}

TEST_F(RhythmNames, RewriteMapsOldKeysToNewOnes) {
  struct rewrite_case {
    const char *what;
    std::vector<std::pair<int, int>> keys;  // entry: before, now
    std::vector<int> want;                  // of the rhythm track 36, 38, 40, 42
    int changed;
  };
  const rewrite_case cases[] = {
      {"one key", {{38, 40}}, {36, 40, 40, 42}, 1},
      {"two keys swapped, each note once", {{38, 40}, {40, 38}}, {36, 40, 38, 42}, 2},
      {"a chain is not followed", {{36, 38}, {38, 40}, {40, 42}}, {38, 40, 42, 42}, 3},
      {"the first entry of an old key counts", {{38, 0}, {38, 50}}, {36, 38, 40, 42}, 0},
      {"a new key of 128 or more", {{38, 200}}, {36, 38, 40, 42}, 0},
      {"unchanged keys", {{36, 36}, {42, 42}}, {36, 38, 40, 42}, 0},
  };
  for (const rewrite_case &c : cases) {
    SCOPED_TRACE(c.what);
    u8 before[32] = {};
    // Only the key byte of each two-byte entry is reset, so no new key from the previous case
    // remains.
    for (int i = 0; i < 32; ++i) rhyno[2 * i] = 0;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      before[i] = static_cast<u8>(c.keys[i].first);
      rhyno[2 * i] = static_cast<u8>(c.keys[i].second);
    }
    set_track(0, true, {36, 38, 40, 42});
    set_track(1, false, {36, 38, 40, 42});
    // Rests are never notes to rewrite.
    set_track(2, true, {38, 38});
    // The first note loses its gate and the second its velocity; either zero makes a rest, so both
    // must keep key 38 even when a case maps it.
    trk[2][2] = 0;
    trk[2][4 + 3] = 0;
    std::string melodic = notes(1), rests = notes(2);
    // The result counts the notes changed, not the entries: tracks 1 and 2 must add nothing to it.
    EXPECT_EQ(rhythm_rewrite(before), c.changed);
    EXPECT_EQ(codes(0), c.want);
    EXPECT_EQ(notes(1), melodic);
    EXPECT_EQ(notes(2), rests);
  }
}

}  // namespace
}  // namespace quil::test
