// mkglyphs: compiles text-art glyph sources into the user glyph file.
//
//   mkglyphs OUTPUT SOURCE...
//
// The output holds the 188 user-definable 16x16 glyphs, 32 bytes each (16
// rows of two bytes, leftmost dot in the high bit): codes 0x7621-0x767E from
// offset 0, codes 0x7721-0x777E from offset 3008. Glyphs no source draws are
// blank.
//
// A source is text. Blank lines and lines starting with "*" are ignored.
// "glyph 7621" (the code in hexadecimal) starts a glyph; up to 16 rows of up
// to 16 dots follow, "#" for a set dot and "." for a clear one. Missing rows
// and dots are clear.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int GLYPHS = 188;
constexpr int GLYPH_BYTES = 32;
unsigned char out[GLYPHS * GLYPH_BYTES];

int glyph_index(long code) {
  if (code >= 0x7621 && code <= 0x767E) return static_cast<int>(code - 0x7621);
  if (code >= 0x7721 && code <= 0x777E) return static_cast<int>(code - 0x7721 + 94);
  return -1;
}

int fail(const char *file, int line, const char *what) {
  std::fprintf(stderr, "mkglyphs: %s:%d: %s\n", file, line, what);
  return 1;
}

int compile(const char *file) {
  std::FILE *f = std::fopen(file, "r");
  if (!f) {
    std::fprintf(stderr, "mkglyphs: cannot open %s\n", file);
    return 1;
  }
  char buf[256];
  int line = 0, glyph = -1, row = 0;
  int status = 0;
  while (status == 0 && std::fgets(buf, sizeof buf, f)) {
    ++line;
    std::string text(buf);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty() || text[0] == '*') continue;
    if (text.compare(0, 6, "glyph ") == 0) {
      char *end = nullptr;
      long code = std::strtol(text.c_str() + 6, &end, 16);
      glyph = glyph_index(code);
      if (glyph < 0 || *end) {
        status = fail(file, line, "not a user-definable code (7621-767E, 7721-777E)");
        break;
      }
      std::memset(out + glyph * GLYPH_BYTES, 0, GLYPH_BYTES);
      row = 0;
      continue;
    }
    if (glyph < 0) {
      status = fail(file, line, "dots before the first \"glyph\" line");
    } else if (row >= 16) {
      status = fail(file, line, "more than 16 rows");
    } else if (text.size() > 16) {
      status = fail(file, line, "more than 16 dots in a row");
    } else {
      unsigned bits = 0;
      for (std::size_t x = 0; x < text.size(); ++x) {
        if (text[x] == '#') bits |= 0x8000u >> x;
        else if (text[x] != '.') status = fail(file, line, "dots are \"#\" or \".\"");
      }
      out[glyph * GLYPH_BYTES + 2 * row] = static_cast<unsigned char>(bits >> 8);
      out[glyph * GLYPH_BYTES + 2 * row + 1] = static_cast<unsigned char>(bits);
      ++row;
    }
  }
  std::fclose(f);
  return status;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fputs("usage: mkglyphs OUTPUT [SOURCE...]\n", stderr);
    return 2;
  }
  for (int i = 2; i < argc; ++i)
    if (compile(argv[i]) != 0) return 1;
  std::FILE *f = std::fopen(argv[1], "wb");
  if (!f) {
    std::fprintf(stderr, "mkglyphs: cannot write %s\n", argv[1]);
    return 1;
  }
  bool ok = std::fwrite(out, 1, sizeof out, f) == sizeof out;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "mkglyphs: cannot write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
