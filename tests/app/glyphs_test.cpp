// The user glyph file: its glyphs are installed for the 188 definable codes
// and drawn where the song's texts use them.
#include <gtest/gtest.h>

#include <string>

#include "app/glyphs.h"
#include "console/iocs.h"
#include "console/screen.h"
#include "core/settings.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

// Whether the text dot (x, y) is set.
bool dot(int x, int y) { return sTextVram[y * SCREEN_W + x] != 0; }

TEST(Glyphs, TheGlyphFileIsDrawn) {
  core_setup();
  XQuil_reset_screen();
  isxwin = 1;
  iswindowopened = 1;
  // Glyph 0 (code 7621H, Shift_JIS EB9FH) a bar at its left edge, glyph
  // 94 (code 7721H, Shift_JIS EC40H) a bar at its right edge: 16 rows of
  // two bytes, the leftmost dot in bit 7.
  std::string file(188 * 32, '\0');
  for (int r = 0; r < 16; ++r) {
    file[static_cast<std::size_t>(2 * r)] = '\x80';
    file[static_cast<std::size_t>(94 * 32 + 2 * r + 1)] = '\x01';
  }
  temp_dir d;
  d.write("user.fon", file);
  fonload(d.file("user.fon").c_str());
  _iocs_b_putmes(3, 0, 2, 4, "\xEB\x9F\xEC\x40");
  for (int y = 32; y < 48; ++y) {
    EXPECT_TRUE(dot(0, y)) << y;
    EXPECT_FALSE(dot(1, y)) << y;
    EXPECT_FALSE(dot(30, y)) << y;
    EXPECT_TRUE(dot(31, y)) << y;
  }
}

}  // namespace
}  // namespace quil::test
