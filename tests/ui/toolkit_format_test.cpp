// Number formatting and the Shift_JIS-aware string functions.
#include <gtest/gtest.h>

#include <string>

#include "core/text_util.h"
#include "ui/toolkit_format.h"

namespace quil {
namespace {

// A two-byte character whose trail byte is a letter or a blank in ASCII.
const std::string KA = "\x82\xA9";      // ka
const std::string TRAIL_H = "\x81\x48"; // full-width "?" : trail byte "H"
const std::string TRAIL_BLANK = "\x81\x20";

TEST(Format, Fstr) {
  struct {
    int value, width;
    const char *text;
  } rows[] = {
      {5, 3, "  5"},   {-12, 3, "-12"}, {12345, 3, "345"}, {1234, 3, "234"}, {0, 1, "0"},
      {7, 0, ""},      {-5, 1, "5"},    {192, 4, " 192"},  {5, 20, "                   5"},
      {-2147483647 - 1, 11, "-2147483648"},
  };
  for (const auto &r : rows) EXPECT_STREQ(fstr(r.value, r.width), r.text) << r.value << " in " << r.width;
  EXPECT_EQ(std::string(fstr(1, 100)).size(), static_cast<std::size_t>(FSTR_MAX));
}

TEST(Format, NstrAndHex) {
  EXPECT_STREQ(nstr(0), "0");
  EXPECT_STREQ(nstr(-48), "-48");
  struct {
    int value, width;
    const char *text;
  } rows[] = {{0x7F, 2, "7F"}, {0xABC, 2, "BC"}, {10, 4, "000A"}, {-1, 4, "FFFF"}, {0x12345678, 8, "12345678"},
              {0x1F, 12, "0000001F"}, {5, 0, ""}};
  for (const auto &r : rows) EXPECT_STREQ(hex_s(r.value, r.width), r.text) << r.value;
}

TEST(Format, SpaddPadsCutsAndKeepsPairs) {
  struct {
    std::string text;
    int n;
    std::string out;
  } rows[] = {
      {"ab", 5, "ab   "},
      {"abcdef", 3, "abc"},
      {"", 2, "  "},
      {"a" + KA + "b", 4, "a" + KA + "b"},
      {"a" + KA + "b", 2, "a "},       // the pair does not fit: a blank in its place
      {KA + KA, 3, KA + " "},
      {"x", -4, ""},
  };
  for (const auto &r : rows) EXPECT_EQ(spadd(r.text.c_str(), r.n), r.out) << r.text << " to " << r.n;
  EXPECT_EQ(std::string(spadd("a", 500)).size(), static_cast<std::size_t>(SPADD_MAX));
}

TEST(Strings, StrLast) {
  struct {
    std::string text;
    int last;
  } rows[] = {{"", 0}, {"A", 'A'}, {"ABC", 'C'}, {"A" + KA, 0x82A9}, {KA + "Z", 'Z'}, {KA, 0x82A9},
              {"\x82", 0x82}, {"Z" + TRAIL_H, 0x8148}};
  for (const auto &r : rows) EXPECT_EQ(str_last(r.text.c_str()), r.last) << r.text;
}

TEST(Strings, StrVal) {
  struct {
    std::string text;
    int value;
  } rows[] = {
      {"7FH", 127}, {"$7f", 127}, {" 12", 12}, {"1,2", 1}, {"-35", -35}, {"", 0}, {"   ", 0},
      {"$1F,3", 31}, {"1 FH", 1}, {"$A=5", 10}, {"12x", 12}, {"$G1", 1},
      {"5" + TRAIL_H, 5},  // a two-byte character ending in the byte "H" is not the hex mark
      {"$" + KA + "1", 1}, // its bytes are skipped whole
  };
  for (const auto &r : rows) {
    std::string t = r.text;
    EXPECT_EQ(str_val(t.data()), r.value) << r.text;
  }
  char t[] = "$ab";
  str_val(t);
  EXPECT_STREQ(t, "$AB");  // upper-cased in place
}

TEST(Strings, SpcutJstruprKnck) {
  struct {
    std::string in, out;
  } cuts[] = {{"ab  \t ", "ab"}, {"   ", ""}, {"", ""}, {"a b", "a b"},
              {"a" + TRAIL_BLANK, "a" + TRAIL_BLANK}, {KA + "  ", KA}};
  for (const auto &c : cuts) {
    std::string t = c.in;
    spcut(t.data());
    EXPECT_EQ(std::string(t.c_str()), c.out) << c.in;
  }
  // Trail bytes in a-z stay as they are.
  std::string t = "ab\x82\x61" "c";
  EXPECT_EQ(std::string(jstrupr(t.data())), "AB\x82\x61" "C");

  std::string k = "a" + KA + "b" + KA;
  bool want[] = {false, true, false, false, true, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(knck(k.c_str(), i), want[i]) << i;
}

TEST(Strings, StrSearchStepsByCharacters) {
  struct {
    std::string text, pattern;
    int at;
  } rows[] = {
      {"abcabc", "ca", 3}, {"abc", "x", 0}, {"abc", "", 1}, {"", "a", 0},
      {"\x82\x61" "a", "a", 3},  // the trail byte "a" of the pair is not a match
      {KA + "$<x", "$<", 3},
  };
  for (const auto &r : rows) EXPECT_EQ(str_search(r.text.c_str(), r.pattern.c_str()), r.at) << r.text;
}

}  // namespace
}  // namespace quil
