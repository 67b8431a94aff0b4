// mkfont: writes the screen font file fontdata.bin from a GNU Unifont .hex
// file. Layout: 160 half-width glyphs of 16 bytes (0x20-0x7E, then the
// half-width katakana 0xA0-0xDF from glyph 96), 47 x 188 full-width glyphs of
// 32 bytes in Shift_JIS order, then 95 small characters (0x20-0x7E) of 16
// bytes for the 0xF0 prefix. Bit 0 of every byte is the leftmost dot.
// Shift_JIS is mapped to Unicode as CP932 with iconv.
// Usage: mkfont unifont_jp.hex fontdata.bin
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using u8 = std::uint8_t;

struct glyph {
  int width = 0;  // 0 none, 8 or 16
  u8 rows[32]{};  // unifont order: bit 7 leftmost, 1 or 2 bytes per row
};

std::vector<glyph> g_glyphs(0x110000);

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool read_hex(const char *path) {
  std::FILE *f = std::fopen(path, "r");
  if (!f) return false;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    char *colon = std::strchr(line, ':');
    if (!colon) continue;
    unsigned long cp = std::strtoul(line, nullptr, 16);
    if (cp >= g_glyphs.size()) continue;
    std::size_t n = 0;
    while (hex(colon[1 + n]) >= 0) ++n;
    if (n != 32 && n != 64) continue;
    glyph &g = g_glyphs[cp];
    g.width = n == 32 ? 8 : 16;
    for (std::size_t i = 0; i < n / 2; ++i)
      g.rows[i] = static_cast<u8>(hex(colon[1 + 2 * i]) * 16 + hex(colon[2 + 2 * i]));
  }
  std::fclose(f);
  return true;
}

u8 reverse(u8 v) {
  u8 r = 0;
  for (int i = 0; i < 8; ++i)
    if (v & (0x80 >> i)) r = static_cast<u8>(r | (1 << i));
  return r;
}

// Unicode code point of one or two CP932 bytes, 0 when it has none.
unsigned long to_unicode(iconv_t cd, const u8 *bytes, std::size_t n) {
  char in[2] = {static_cast<char>(bytes[0]), static_cast<char>(n > 1 ? bytes[1] : 0)};
  char out[8];
  char *ip = in, *op = out;
  std::size_t il = n, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || ol != 4) return 0;
  const u8 *o = reinterpret_cast<const u8 *>(out);
  return o[0] | (o[1] << 8) | (o[2] << 16) | (static_cast<unsigned long>(o[3]) << 24);
}

void put_half(u8 *dst, unsigned long cp) {
  if (cp >= g_glyphs.size()) return;
  const glyph &g = g_glyphs[cp];
  if (g.width == 8)
    for (int r = 0; r < 16; ++r) dst[r] = reverse(g.rows[r]);
}

void put_full(u8 *dst, unsigned long cp) {
  if (cp == 0 || cp >= g_glyphs.size()) return;
  const glyph &g = g_glyphs[cp];
  for (int r = 0; r < 16; ++r) {
    if (g.width == 16) {
      dst[2 * r] = reverse(g.rows[2 * r]);
      dst[2 * r + 1] = reverse(g.rows[2 * r + 1]);
    } else if (g.width == 8) {  // a narrow glyph, centred in the wide cell
      unsigned v = static_cast<unsigned>(g.rows[r]) << 4;
      dst[2 * r] = reverse(static_cast<u8>(v >> 8));
      dst[2 * r + 1] = reverse(static_cast<u8>(v & 0xFF));
    }
  }
}

// A small character: the ASCII glyph at half height, in rows 4-11.
void put_small(u8 *dst, int c) {
  const glyph &g = g_glyphs[static_cast<unsigned long>(c)];
  if (g.width != 8) return;
  for (int r = 0; r < 8; ++r) dst[4 + r] = reverse(static_cast<u8>(g.rows[2 * r] | g.rows[2 * r + 1]));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fputs("usage: mkfont unifont.hex fontdata.bin\n", stderr);
    return 2;
  }
  if (!read_hex(argv[1])) {
    std::fprintf(stderr, "mkfont: cannot read %s\n", argv[1]);
    return 1;
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fputs("mkfont: iconv has no CP932\n", stderr);
    return 1;
  }
  std::vector<u8> half(160 * 16, 0), kanji(47 * 188 * 32, 0), small(95 * 16, 0);
  for (int i = 0; i < 95; ++i) put_half(&half[i * 16], 0x20 + i);
  for (int i = 96; i < 160; ++i) {
    u8 b = static_cast<u8>(0x40 + i);
    put_half(&half[i * 16], to_unicode(cd, &b, 1));
  }
  for (int row = 0; row < 47; ++row) {
    int lead = row <= 30 ? 0x81 + row : 0xC1 + row;
    for (int col = 0; col < 188; ++col) {
      int trail = col <= 62 ? 0x40 + col : 0x41 + col;
      u8 b[2] = {static_cast<u8>(lead), static_cast<u8>(trail)};
      put_full(&kanji[(row * 188 + col) * 32], to_unicode(cd, b, 2));
    }
  }
  for (int c = 0x20; c <= 0x7E; ++c) put_small(&small[(c - 0x20) * 16], c);
  // Glyph row 32 holds the small characters too, by trail byte (left half).
  for (int t = 0x40; t <= 0x7E; ++t) {
    u8 *g = &kanji[(32 * 188 + (t - 0x40)) * 32];
    for (int r = 0; r < 16; ++r) g[2 * r] = small[(t - 0x20) * 16 + r];
  }
  iconv_close(cd);

  std::string tmp = std::string(argv[2]) + ".tmp";
  std::FILE *out = std::fopen(tmp.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "mkfont: cannot write %s\n", tmp.c_str());
    return 1;
  }
  bool ok = std::fwrite(half.data(), 1, half.size(), out) == half.size() &&
            std::fwrite(kanji.data(), 1, kanji.size(), out) == kanji.size() &&
            std::fwrite(small.data(), 1, small.size(), out) == small.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), argv[2]) != 0) {
    std::remove(tmp.c_str());
    std::fprintf(stderr, "mkfont: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
