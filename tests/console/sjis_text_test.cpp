// Shift_JIS (CP932) to and from UTF-8 for text fields and the screen text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/sjis_text.h"

namespace quil {
namespace {

TEST(SjisText, FromUtf8) {
  struct row {
    const char *utf8;
    int cap;
    int result;
    const char *sjis;  // the buffer afterwards
  } rows[] = {
      {"abc", 4, 3, "abc"},
      {"abc", 3, SJIS_TOO_LONG, "unchanged"},
      {"\xe6\x97\xa5\xe6\x9c\xac", 5, 4, "\x93\xfa\x96\x7b"},          // two kanji: 4 bytes
      {"\xe6\x97\xa5\xe6\x9c\xac", 4, SJIS_TOO_LONG, "unchanged"},
      {"\xef\xbe\x83", 2, 1, "\xc3"},                                  // half-width katakana
      {"\xf0\x9f\x98\x80", 20, SJIS_NOT_REPRESENTABLE, "unchanged"},    // no Shift_JIS form
      {"\xff\xfe", 20, SJIS_NOT_REPRESENTABLE, "unchanged"},            // not UTF-8
      {"", 1, 0, ""},
  };
  for (const row &r : rows) {
    char buf[32] = "unchanged";
    EXPECT_EQ(utf8_to_sjis(r.utf8, buf, static_cast<std::size_t>(r.cap)), r.result) << r.utf8;
    EXPECT_STREQ(buf, r.sjis) << r.utf8;
  }
  // A field of 20 bytes takes 19 characters and refuses 20.
  char field[20];
  EXPECT_EQ(utf8_to_sjis(std::string(19, 'x').c_str(), field, sizeof field), 19);
  EXPECT_EQ(utf8_to_sjis(std::string(20, 'x').c_str(), field, sizeof field), SJIS_TOO_LONG);
}

TEST(SjisText, ToUtf8) {
  struct row {
    std::string sjis;
    const char *utf8;
  } rows[] = {
      {"A b", "A b"},
      {"\x81\x40", "\xe3\x80\x80"},             // the full-width space
      {"\xb1", "\xef\xbd\xb1"},                 // half-width katakana
      {"\x93\xfa\x96\x7b!", "\xe6\x97\xa5\xe6\x9c\xac!"},
      {"\xeb\x9f", "?"},                        // the user glyph area has no Unicode form
      {"\x82", "?"},                            // a lone lead byte
      {"\x01", "\x01"},
  };
  for (const row &r : rows) {
    char out[32];
    sjis_to_utf8(r.sjis.data(), r.sjis.size(), out, sizeof out);
    EXPECT_STREQ(out, r.utf8) << r.sjis;
  }
  char tiny[3];
  EXPECT_EQ(sjis_to_utf8("\x81\x40", 2, tiny, sizeof tiny), 0) << "a character that does not fit is left out";
  EXPECT_STREQ(tiny, "");
}

}  // namespace
}  // namespace quil
