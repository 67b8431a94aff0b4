// The user-definable glyphs (codes 0x7621-0x767E and 0x7721-0x777E).
#pragma once
#include "core/types.h"

namespace quil {

constexpr int GLYPH_FILE_MAX = 12288;

void fonread(u8 *buffer);
void fonload(const char *name);
void fonset(const u8 *buffer);

}  // namespace quil
