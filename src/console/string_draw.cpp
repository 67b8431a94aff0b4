// Drawing strings into the text plane and the graphics plane.
#include <cstdio>
#include <cstring>

#include "console/backend.h"
#include "console/font.h"
#include "console/host_api.h"
#include "console/screen.h"
#include "console/text_cells.h"

namespace quil {

namespace {

struct target {
  u8 *plane;
  int w, h;  // plane size in dots
  cell_plane cells;
  bool graph;
};

// Draws one glyph of 8 or 16 dots width; every dot is clipped to the plane.
void draw_glyph(const target &t, int x, int y, const u8 *glyph, int bytes_per_row, int width,
                int c, int rev) {
  for (int j = 0; j < 16; ++j) {
    int yy = y + j;
    if (yy < 0 || yy >= t.h) continue;
    u8 *line = t.plane + yy * t.w;
    for (int half = 0; half * 8 < width; ++half) {
      int bits = glyph[j * bytes_per_row + half];
      for (int k = 0; k < 8; ++k) {
        int xx = x + half * 8 + k;
        if (xx < 0 || xx >= t.w) continue;
        int bit = (bits >> k) & 1;
        if (t.graph) {
          if (bit) line[xx] = static_cast<u8>(c);
        } else {
          line[xx] = static_cast<u8>((bit ^ rev) * c);
        }
      }
    }
  }
}

// One character of a string: its glyph and what the cell record keeps.
struct glyph_info {
  const u8 *glyph;
  int bytes = 1;   // bytes per glyph row
  int width = 8;   // dots
  u8 b1 = 0, b2 = 0;
  bool wide = false;
  bool last = false;  // a lead byte ends the string: nothing follows it
};

// Decodes the character at *s, moving *s past it, for a glyph at dot x.
// A two-byte character at the plane's right edge shows its left half.
glyph_info decode(const target &t, const u8 *&s, int x) {
  glyph_info g;
  u8 b = *s++;
  g.b1 = b;
  if (b >= 0x20 && b <= 0x7E) {
    g.glyph = sFontData + (b - 0x20) * 16;
  } else if (b >= 0xA0 && b <= 0xDF) {
    g.glyph = sFontData + (b - 0x40) * 16;
  } else if (*s == 0) {
    g.glyph = sFontData;  // a lead byte at the end: a half-width blank
    g.b1 = ' ';
    g.last = true;
  } else {
    u8 tr = *s++;
    g.b2 = tr;
    if (b == 0xF0 && tr >= 0x20 && tr <= 0x7E) {
      g.glyph = sSmallData + (tr - 0x20) * 16;
    } else {
      int col = sjis_glyph_col(tr);
      int index = col < 0 ? 0 : sjis_glyph_row(b) * 188 + col;
      g.glyph = sKanjiData + index * 32;
      g.bytes = 2;
      g.width = t.w - x >= 16 ? 16 : 8;
      g.wide = g.width == 16;
      if (col < 0) {  // shown as the full-width space
        g.b1 = 0x81;
        g.b2 = 0x40;
      }
    }
  }
  return g;
}

// The dots a string has drawn, for the changed rectangle.
struct drawn_span {
  int minx, maxx, y0, maxy;
  bool any = false;
  drawn_span(int x, int y) : minx(x), maxx(x), y0(y), maxy(y) {}
  void add(int x, int width, int y) {
    any = true;
    if (x < minx) minx = x;
    if (x + width > maxx) maxx = x + width;
    if (y > maxy) maxy = y;
  }
};

void put_string(const target &t, const u8 *s, int &x, int &y, int c, int rev) {
  int wrap_x = t.w - 8, last_y = t.h - 16;
  drawn_span span(x, y);
  std::lock_guard<std::mutex> hold(sLock);
  while (*s) {
    glyph_info g = decode(t, s, x);
    draw_glyph(t, x, y, g.glyph, g.bytes, g.width, c, rev);
    cells_put(t.cells, x, y, g.b1, g.b2, g.wide, t.graph || c != 0);
    span.add(x, g.width, y);
    // Past the right edge the text goes on at the left of the next row,
    // on the last row at the left of that row.
    x += g.width;
    if (x > wrap_x) {
      x = 0;
      if (y + 16 <= last_y) y += 16;
    }
    if (g.last) break;
  }
  if (x < span.minx) span.minx = x;
  if (!span.any) return;
  if (t.graph) InvalGraphInRect(span.minx, span.y0, span.maxx, span.maxy + 16);
  else InvalTextInRect(span.minx, span.y0, span.maxx, span.maxy + 16);
}

const target text_target{sTextVram, SCREEN_W, SCREEN_H, CELLS_TEXT, false};
const target graph_target{sGraphVram, GRAPH_W, GRAPH_H, CELLS_GRAPH, true};

u8 reverse_bits(u8 v) {
  u8 r = 0;
  for (int i = 0; i < 8; ++i)
    if (v & (1 << i)) r = static_cast<u8>(r | (0x80 >> i));
  return r;
}

}  // namespace

void XQuil_tputs(const char *str) {
  int x = sCursorX * 8, y = sCursorY * 16;
  put_string(text_target, reinterpret_cast<const u8 *>(str), x, y, sTextColor & 3, (sTextColor >> 3) & 1);
  sCursorX = x / 8;
  sCursorY = y / 16;
}

void XQuil_gputs(int x, int y, const char *str) {
  put_string(graph_target, reinterpret_cast<const u8 *>(str), x, y, sGraphColor & 15, 0);
}

void XQuil_tlocate(int x, int y) {
  sCursorX = x;
  sCursorY = y;
}

int XQuil_tcolor(int attr) {
  int old = sTextColor;
  sTextColor = attr;
  return old;
}

int XQuil_defchr(int, int code, const u8 *pattern) {
  int sjis = code;
  int h = (code >> 8) & 0xFF, l = code & 0xFF;
  if ((code >= 0x7621 && code <= 0x767E) || (code >= 0x7721 && code <= 0x777E)) {
    int lead = (h & 1) ? (h + 1) / 2 + 0x70 : h / 2 + 0x70;
    if (lead > 0x9F) lead += 0x40;
    int trail = (h & 1) ? l + 0x1F : l + 0x7D;
    if (trail >= 0x7F) ++trail;
    sjis = (lead << 8) | trail;
  }
  if (!((sjis >= 0xEB9F && sjis <= 0xEBFC) || (sjis >= 0xEC40 && sjis <= 0xEC9E))) {
    char text[64];
    std::snprintf(text, sizeof text, "Non-definable character code %04X [%04X]\n", sjis & 0xFFFF,
                  code & 0xFFFF);
    host_terminal_out(text);
    return -1;
  }
  int index = sjis_glyph_row(sjis >> 8) * 188 + sjis_glyph_col(sjis & 0xFF);
  std::lock_guard<std::mutex> hold(sLock);
  u8 *g = sKanjiData + index * 32;
  for (int i = 0; i < 32; ++i) g[i] = reverse_bits(pattern[i]);
  return 0;
}

namespace {
int set_palette(rgba *entry, int color) {
  int old = color_to_word(*entry);
  *entry = color_from_word(color);
  return old;
}
}  // namespace

int XQuil_tpalet(int index, int color) {
  std::lock_guard<std::mutex> hold(sLock);
  int old = set_palette(&sTextPalette[index & 3], color);
  InvalTextInRect(0, 0, SCREEN_W, SCREEN_H);
  return old;
}

int XQuil_gpalet(int index, int color) {
  std::lock_guard<std::mutex> hold(sLock);
  int old = set_palette(&sGraphPalette[index & 15], color);
  InvalGraphInRect(0, 0, GRAPH_W, GRAPH_H);
  return old;
}

}  // namespace quil
