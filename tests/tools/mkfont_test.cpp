// The screen font tool: a small Unifont file in, the glyph tables out, each
// glyph at its Shift_JIS place with bit 0 as the leftmost dot.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "console/font.h"
#include "support/core_env.h"

namespace quil {
namespace {

using test::temp_dir;

std::string read_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(Mkfont, GlyphsLandAtTheirShiftJisPlaces) {
  temp_dir d;
  // 'A' and '7' half-width, half-width katakana A (U+FF71), the kanji for
  // "day" (U+65E5, Shift_JIS 93FA), and a narrow glyph in a wide place
  // (U+00A7, Shift_JIS 8198).
  std::string rows16 = "80402010080402010102040810204080";
  d.write("font.hex",
          "0041:" + rows16 + "\n"
          "0037:FF00FF00FF00FF00FF00FF00FF00FF00\n"
          "FF71:01010101010101010101010101010101\n"
          "65E5:" + std::string(60, '0') + "8001\n"
          "00A7:000000000000000000000000000000FF\n"
          "garbage line\n");
  auto r = test::run_program("mkfont", {d.file("font.hex"), d.file("fontdata.bin")});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string f = read_file(d.file("fontdata.bin"));
  ASSERT_EQ(f.size(), static_cast<std::size_t>(FONT_FILE_BYTES));
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(f[at]); };

  std::size_t a = (0x41 - 0x20) * 16;
  EXPECT_EQ(byte(a), 0x01) << "0x80 reversed: the leftmost dot is bit 0";
  EXPECT_EQ(byte(a + 1), 0x02);
  EXPECT_EQ(byte(a + 15), 0x01);
  std::size_t kana = (0xB1 - 0x40) * 16;
  EXPECT_EQ(byte(kana), 0x80);

  std::size_t day = FONT_HALF_BYTES + (std::size_t(sjis_glyph_row(0x93)) * 188 + sjis_glyph_col(0xFA)) * 32;
  EXPECT_EQ(byte(day + 30), 0x01);
  EXPECT_EQ(byte(day + 31), 0x80);
  EXPECT_EQ(byte(day + 29), 0x00);
  std::size_t section = FONT_HALF_BYTES + (std::size_t(sjis_glyph_row(0x81)) * 188 + sjis_glyph_col(0x98)) * 32;
  EXPECT_EQ(byte(section + 30), 0xF0) << "a narrow glyph is centred: dots 4-11";
  EXPECT_EQ(byte(section + 31), 0x0F);

  // The small '7': the glyph at half height in rows 4-11, in its own table
  // and in glyph row 32 (left half) for trail bytes 0x40-0x7E.
  std::size_t small = FONT_HALF_BYTES + FONT_KANJI_BYTES + ('7' - 0x20) * 16;
  for (int row = 0; row < 16; ++row) EXPECT_EQ(byte(small + row), row >= 4 && row < 12 ? 0xFF : 0) << row;
  std::size_t small_a = FONT_HALF_BYTES + FONT_KANJI_BYTES + ('A' - 0x20) * 16;
  std::size_t row32_a = FONT_HALF_BYTES + (32 * 188 + sjis_glyph_col('A')) * 32;
  for (int row = 0; row < 16; ++row) EXPECT_EQ(byte(row32_a + 2 * row), byte(small_a + row)) << row;
  EXPECT_EQ(byte(small_a + 4), 0x03) << "rows 0 and 1 of 'A' merged";
}

TEST(Mkfont, FailuresAreReported) {
  temp_dir d;
  auto missing = test::run_program("mkfont", {d.file("none.hex"), d.file("out.bin")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("cannot read"), std::string::npos) << missing.out;
  d.write("f.hex", "0041:00000000000000000000000000000000\n");
  auto unwritable = test::run_program("mkfont", {d.file("f.hex"), d.file("no/dir/out.bin")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(test::run_program("mkfont", {}).status, 2);
}

}  // namespace
}  // namespace quil
