// The file image of the SMF writer: header, first track, track chunks.
#include <gtest/gtest.h>

#include "midi/smf_writer.h"
#include "rcp_convert_song.h"

namespace quil::test {
namespace {

const std::string CONDUCTOR_END = "00 FF 2F 00";
const std::string TEMPO_120 = "FF 51 03 07 A1 20";

TEST(RcpConvertNumbers, VariableLengthNumbers) {
  struct {
    u32 n;
    std::string hex;
  } cases[] = {{0, "00"},          {0x7F, "7F"},          {0x80, "81 00"},
               {0x3FFF, "FF 7F"},  {0x4000, "81 80 00"},  {0x200000, "81 80 80 00"},
               {0x0FFFFFFF, "FF FF FF 7F"}};
  for (auto &c : cases) {
    u8 out[4];
    int n = smf_number_conversion(c.n, out);
    EXPECT_EQ(hex(std::vector<u8>(out, out + n)), c.hex) << c.n;
  }
  u8 out[4];
  EXPECT_EQ(smf_number_conversion(0x10000000, out), 0);
}

TEST(RcpConvertFile, SongWithEveryTrackOffHasOnlyTheFirstTrack) {
  smf_file f;
  std::string smf = convert(rcp_song().image(), &f);
  EXPECT_EQ(hex(smf.substr(0, 14)), "4D 54 68 64 00 00 00 06 00 01 00 01 00 30");
  ASSERT_EQ(f.tracks.size(), 1u);
  EXPECT_EQ(chunk_hex(f, 0), "00 FF 03 00 00 FF 59 02 00 00 00 " + TEMPO_120 + " " + CONDUCTOR_END);
}

TEST(RcpConvertFile, FirstTrackLayout) {
  struct {
    std::string title;
    int key, tempo, tbase_lo, tbase_hi;
    std::string chunk;
    int division;
  } cases[] = {
      {"My Song", 0x09, 90, 0xE0, 0x01,
       "00 FF 03 07 " + hex(std::string("My Song")) + " 00 FF 59 02 FF 00 00 FF 51 03 0A 2C 2A " +
           CONDUCTOR_END,
       480},
      {std::string(64, 'x'), 0x10, 1, 48, 0,
       "00 FF 03 40 " + hex(std::string(64, 'x')) + " 00 FF 59 02 00 01 00 FF 51 03 FF FF FF " +
           CONDUCTOR_END,
       48},
      {"", 0x1F, 255, 96, 0, "00 FF 03 00 00 FF 59 02 F9 01 00 FF 51 03 03 97 1E " + CONDUCTOR_END,
       96},
  };
  for (auto &c : cases) {
    rcp_song song;
    song.title(c.title).set(0x1C4, c.key).set(0x1C1, c.tempo).set(0x1C0, c.tbase_lo).set(0x1E7, c.tbase_hi);
    smf_file f;
    convert(song.image(), &f);
    EXPECT_EQ(f.division, c.division) << c.title;
    EXPECT_EQ(chunk_hex(f, 0), c.chunk) << c.title;
  }
}

}  // namespace
}  // namespace quil::test
