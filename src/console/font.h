// The screen font: 160 half-width glyphs, 8,836 full-width glyphs indexed by
// Shift_JIS position, and the small characters written with the 0xF0 prefix.
// In every glyph byte bit 0 is the leftmost dot.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int FONT_HALF_BYTES = 160 * 16;         // sFontData
constexpr int FONT_KANJI_COUNT = 47 * 188;
constexpr int FONT_KANJI_BYTES = FONT_KANJI_COUNT * 32;  // sKanjiData
constexpr int FONT_SMALL_COUNT = 95;               // small characters 0x20-0x7E
constexpr int FONT_SMALL_BYTES = FONT_SMALL_COUNT * 16;
// fontdata.bin: the half-width table, the full-width table, then the small
// table (a file without it leaves the small characters blank).
constexpr int FONT_FILE_BYTES = FONT_HALF_BYTES + FONT_KANJI_BYTES + FONT_SMALL_BYTES;

extern u8 sFontData[FONT_HALF_BYTES];
extern u8 sKanjiData[FONT_KANJI_BYTES];
extern u8 sSmallData[FONT_SMALL_BYTES];

// Full-width glyph index of a two-byte character (lead row 32 for leads
// outside the Shift_JIS ranges); -1 for a trail byte outside them.
int sjis_glyph_row(int lead);
int sjis_glyph_col(int trail);

// Reads the font file before the core starts. A missing file logs
// "Warning: cannot open fontdata.bin\n" and leaves blank glyphs; a short file
// leaves the missing glyphs blank. Returns 0 when the file was read.
int XQuil_load_font(const char *path);

}  // namespace quil
