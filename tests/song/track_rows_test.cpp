// The track rows' mode cells: each mode's colour must stand out from the row
// background (colour 0) with the default palette, drawn plainly or reversed.
#include <gtest/gtest.h>

#include "core/config_tables.h"
#include "song/track_rows.h"

namespace quil::test {
namespace {

TEST(TrackRows, EveryModeIsVisibleWithTheDefaultPalette) {
  cnfinit();
  // Colour words: GGGGGRRRRRBBBBBI; the intensity bit shows nothing.
  const int background = palet_dat[0] & ~1;
  for (int mode = 0; mode < 4; ++mode) {
    const int c = palet_dat[trmod_color(mode)] & ~1;
    EXPECT_NE(c, background) << trmod_text(mode);
    EXPECT_NE(c, 0) << trmod_text(mode) << " is black";
  }
}

}  // namespace
}  // namespace quil::test
