// The configuration and definition files shipped in data/conf load cleanly
// and give the settings and names a user expects.
#include <fstream>
#include <iterator>
#include <string>

#include "config_fixture.h"
#include "core/work_area.h"

namespace quil::test {
namespace {

std::string shipped(const std::string &name) { return std::string(QUIL_SOURCE_DIR) + "/data/conf/" + name; }

// Counts the named tones of a zero-based part slot (4 is part 5). tim_top holds the first named
// record, and 0 means the part has no list, which gives 0. Unnamed tones take no record, so the
// count ends at an empty record, such as the one that opens the next list, and not at a gap in the
// tone numbers.
int named_records(int slot) {
  int n = 0;
  for (int r = tim_top[slot]; r > 0 && r < TONE_RECORDS && tim_name[r][0]; ++r) ++n;
  return n;
}

TEST_F(ConfigTest, ShippedConfigurationKeepsTheDefaults) {
  ASSERT_EQ(defload(shipped("quil2.cnf").c_str(), 2), 0);
  EXPECT_EQ(cnfflag, 0u);
  EXPECT_EQ(cmdflag, 0u);
  EXPECT_EQ(tm_lag, 8000);
  EXPECT_EQ(vis_reso, 100);
  EXPECT_EQ(inpmode, 0);
  const u8 stgt[30] = {192, 144, 96, 72, 48, 36, 24, 18, 12, 6,  188, 140, 92, 68, 45,
                       34,  22,  16, 10, 5,  1,  15, 29, 43, 57, 71,  85,  99, 113, 127};
  EXPECT_EQ(0, std::memcmp(stgt_def, stgt, 30));
  // Steps of 14 run from 0 to 126, so the last entry stays inside the MIDI range 0-127.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rhy_vel[i], 14 * i);
  const u8 met[10] = {16, 0, 64, 2, 117, 64, 2, 127, 0, 0};
  EXPECT_EQ(0, std::memcmp(rec_met, met, 10));
  EXPECT_STREQ(mplay[1], "rcp -pbs");
  EXPECT_STREQ(player_name, "");
  EXPECT_STREQ(midi_port_name, "");
  EXPECT_STREQ(def_path, "");
  EXPECT_STREQ(def_file, "");
}

TEST_F(ConfigTest, ShippedGsDefinition) {
  ASSERT_EQ(defload(shipped("quil2.def").c_str(), 0), 0);
  EXPECT_STREQ(module, "GS / General MIDI");
  EXPECT_EQ(mdlflag, 2);
  EXPECT_EQ(rcd->module_type, 1);
  EXPECT_EQ(rcd->mute_mode, 2);
  EXPECT_EQ(rcd->init_mode, 2);
  EXPECT_STREQ(tim_head[4], "General MIDI");
  EXPECT_STREQ(tim_sym[4], "GM");
  EXPECT_EQ(named_records(4), 128);
  // 512 is 4 * 128, tone 0 of part 5, so the number added is the zero-based program.
  EXPECT_STREQ(tim_names(512 + 0), "Grand Piano");
  EXPECT_STREQ(tim_names(512 + 40), "Violin");
  EXPECT_STREQ(tim_names(512 + 73), "Flute");
  EXPECT_STREQ(tim_names(512 + 127), "Gunshot");
  EXPECT_STREQ(tim_head[5], "GM Drums");
  EXPECT_STREQ(tim_names(5 * 128 + 0), "Standard Kit");
  EXPECT_STREQ(tim_names(5 * 128 + 1), "");
  EXPECT_STREQ(tim_names(5 * 128 + 25), "Analog Kit");
  EXPECT_STREQ(tim_names(5 * 128 + 56), "SFX Kit");
  // The index is a channel counted from 1 with B1 at 17, so 10 and 26 are A10 and B10. The value
  // is a part number counted from 1: 6 means tim_head[5], the drum part.
  EXPECT_EQ(tim_asin2[1], 5);
  EXPECT_EQ(tim_asin2[10], 6);
  EXPECT_EQ(tim_asin2[26], 6);
  EXPECT_EQ(tim_asin2[32], 5);
  EXPECT_EQ(rhy_stest[0], 10);
  EXPECT_EQ(rhy_stest[1], 255);
  EXPECT_EQ(rhy_stest[4], 127);
  EXPECT_STREQ(defrhyna[1], "Bass Drum");
  // Each rhythm entry owns two numbers, so entry i has its note at 2 * i: entry 1 at index 2,
  // entry 31 at index 62.
  EXPECT_EQ(defrhyno[2], 36);
  EXPECT_STREQ(defrhyna[31], "Claves");
  EXPECT_EQ(defrhyno[62], 75);
  // The 0x41 before F7 is the Roland checksum: 40 + 00 + 7F + 00 is 0xBF, 63 modulo 128, and 128 -
  // 63 is 65. The closing 0xFF is the table's end mark and not part of the message.
  const u8 gs_reset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7, 0xFF};
  EXPECT_EQ(0, std::memcmp(init_exc_data, gs_reset, sizeof gs_reset));
  EXPECT_STREQ(def_user_exc_memo[0], "GS Reset");
  EXPECT_STREQ(def_user_exc_memo[7], "Chorus Level");
  EXPECT_EQ(def_user_exc_data[1][4], 0xF7);  // GM System On: 7E 7F 09 01 F7
}

TEST_F(ConfigTest, ShippedGeneralMidiDefinition) {
  ASSERT_EQ(defload(shipped("deffile/gm.def").c_str(), 0), 0);
  EXPECT_STREQ(module, "General MIDI");
  EXPECT_EQ(mdlflag, 0);
  EXPECT_EQ(rcd->mute_mode, 0);
  EXPECT_EQ(rcd->init_mode, 0);
  EXPECT_EQ(named_records(4), 128);
  EXPECT_STREQ(tim_names(5 * 128 + 0), "Standard Kit");
  const u8 gm_on[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0xFF};
  EXPECT_EQ(0, std::memcmp(init_exc_data, gm_on, sizeof gm_on));
  EXPECT_STREQ(defrhyna[0], "Acoustic BD");
}

TEST(ConfigShipped, GlyphFileHoldsEveryUserGlyph) {
  // The 188 glyphs of 32 bytes that start-up installs (what they show is
  // the glyph file's own business; the start-up test checks they show).
  std::ifstream f(std::string(QUIL_BIN_DIR) + "/../share/quil/conf/quil2.fon", std::ios::binary);
  ASSERT_TRUE(f.good());
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 188u * 32u);
  // The note values the function keys' presets show beside their step
  // times (Shift_JIS 0xEBBF-0xEBC7 and 0xEBC9) are drawn.
  for (int code : {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4B}) {
    // Glyphs are stored from code 0x21 up, 32 bytes each: code 0x41 is glyph 32 and starts at byte
    // 1024.
    std::string g = bytes.substr(static_cast<std::size_t>(code - 0x21) * 32, 32);
    EXPECT_NE(g, std::string(32, '\0')) << std::hex << "glyph 76" << code;
  }
}

}  // namespace
}  // namespace quil::test
