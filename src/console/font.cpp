/*
 * Holds the glyph tables, turns Shift_JIS bytes into table positions and fills the tables from one
 * file.
 */
#include "console/font.h"

#include <cstdio>
#include <cstring>

namespace quil {

u8 sFontData[FONT_HALF_BYTES];
u8 sKanjiData[FONT_KANJI_BYTES];
u8 sSmallData[FONT_SMALL_BYTES];

int sjis_glyph_row(int lead) {
  if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
  // Leads 0x81-0x9F take rows 0 to 30, so 0xE0 continues at 31 and 0xEF ends at 46.
  if (lead >= 0xE0 && lead <= 0xEF) return lead - 0xC1;
  return 32;
}

int sjis_glyph_col(int trail) {
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  // 0x7F is no trail byte: 0x7E is column 62 and 0x80 column 63.
  if (trail >= 0x80 && trail <= 0xFC) return trail - 0x41;
  return -1;
}

int XQuil_load_font(const char *path) {
  std::memset(sFontData, 0, sizeof sFontData);
  std::memset(sKanjiData, 0, sizeof sKanjiData);
  std::memset(sSmallData, 0, sizeof sSmallData);
  std::FILE *f = std::fopen(path, "rb");
  if (!f) {
    std::fputs("Warning: cannot open fontdata.bin\n", stderr);
    return -1;
  }
  // The tables lie back to back in the file, so a short read ends the chain.
  if (std::fread(sFontData, 1, sizeof sFontData, f) == sizeof sFontData &&
      std::fread(sKanjiData, 1, sizeof sKanjiData, f) == sizeof sKanjiData)
    std::fread(sSmallData, 1, sizeof sSmallData, f);
  std::fclose(f);
  return 0;
}

}  // namespace quil
