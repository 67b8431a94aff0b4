/*
 * Keeps the 188 user glyphs as one flat array of 32-byte patterns and defines them on the console.
 * fonload reads its file through the shared buffer dat, so dat and work_size must be set up first.
 */
#include "app/glyphs.h"

#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/process.h"
#include "core/settings.h"
#include "files/paths.h"

namespace quil {

namespace {
constexpr int GLYPHS_PER_ROW = 94;
constexpr int GLYPH_BYTES = 32;

// The second base is lowered by 94 because i keeps counting: i = 93 gives 0x767E, i = 94 gives
// 0x7721.
int glyph_code(int i) { return (i < GLYPHS_PER_ROW ? 0x7621 : 0x7721 - GLYPHS_PER_ROW) + i; }
}  // namespace

void fonread(u8 *buffer) {
  for (int i = 0; i < 2 * GLYPHS_PER_ROW; ++i) {
    u8 *g = buffer + i * GLYPH_BYTES;
    _iocs_fntget(8, glyph_code(i), g);  // yields nothing on this console
    std::memset(g, 0, GLYPH_BYTES);
  }
}

void fonset(const u8 *buffer) {
  for (int i = 0; i < 2 * GLYPHS_PER_ROW; ++i) _iocs_defchr(8, glyph_code(i), buffer + i * GLYPH_BYTES);
}

void fonload(const char *name) {
  std::FILE *f = std::fopen(name, "rb");
  if (!f) {
    char alt[PATH_SIZE * 2];
    std::snprintf(alt, sizeof alt, "%s/%s", s_quil_default_path, path_last(name));
    f = std::fopen(alt, "rb");
  }
  if (!f) {
    _iocs_b_print(name);
    _iocs_b_print(": File not found.\n");
    Exit(1);
  }
  std::size_t cap = static_cast<std::size_t>(work_size < GLYPH_FILE_MAX ? work_size : GLYPH_FILE_MAX);
  // Leaves the glyphs past the end of a short file blank instead of showing what dat held before.
  std::memset(dat, 0, cap);
  std::fread(dat, 1, cap, f);
  std::fclose(f);
  fonset(dat);
}

}  // namespace quil
