/*
 * Keeps a text plane and a graphics plane of one byte per dot and mixes them through their
 * palettes into sCompositeBitmap. Drawing code marks what it changed with the two Inval calls,
 * which grow one rectangle per plane. XQuil_redraw then joins both rectangles, recomputes that
 * part of the bitmap and clears the marks. The Inval calls take no lock themselves, while the
 * redraw uses the same rectangles under sLock, so callers on another thread must hold it.
 */
#include "console/screen.h"

#include <cstring>

#include "console/key_buffer.h"
#include "console/text_cells.h"
#include "core/no_coverage.h"

namespace quil {

u8 sTextVram[SCREEN_W * SCREEN_H];
u8 sGraphVram[GRAPH_W * GRAPH_H];
rgba sCompositeBitmap[SCREEN_W * SCREEN_H];
rgba sTextPalette[4];
rgba sGraphPalette[16];
int sGraphOrigin = 0;
int sTextColor = 3;
int sGraphColor = 15;
int sCursorX = 0, sCursorY = 0;
inval_rect sTextInvalRect, sGraphInvalRect;
std::mutex sLock;
int iswindowopened = 0;
text_cell sTextCells[TEXT_ROWS][TEXT_COLS];
text_cell sGraphCells[GRAPH_ROWS][GRAPH_COLS];

namespace {

const rgba initial_text[4] = {{0, 0, 0, 0}, {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}};
// Bit 0 of the index is blue, bit 1 red and bit 2 green. Colour 0 has alpha 0, so it adds nothing
// when planes are mixed.
const rgba initial_graph[8] = {{0, 0, 0, 0},       {0, 0, 255, 255},   {255, 0, 0, 255},
                               {255, 0, 255, 255}, {0, 255, 0, 255},   {0, 255, 255, 255},
                               {255, 255, 0, 255}, {255, 255, 255, 255}};

void set_initial_palettes() {
  std::memcpy(sTextPalette, initial_text, sizeof sTextPalette);
  // The eight colours repeat: entry 9 equals entry 1.
  for (int i = 0; i < 16; ++i) sGraphPalette[i] = initial_graph[i & 7];
}

// The palettes hold their initial values before anything draws.
const bool s_palettes_set = (set_initial_palettes(), true);

// Widens 5 bits to 8: 1 gives 15 and 31 gives 255, with 0 kept at full black. Shifting right by 3
// gets the old value back, which color_to_word relies on.
u8 component_in(int v) { return v == 0 ? 0 : static_cast<u8>(v * 8 + 7); }

// The smallest rectangle holding r and a (an empty one adds nothing).
void rect_union(inval_rect &r, const inval_rect &a) {
  if (a.empty()) return;
  if (r.empty()) {
    r = a;
    return;
  }
  // The far edges are taken before x and y move, since they depend on the old origin: x 10, w 10
  // joined with x 5, w 5 gives x 5, w 15.
  float rx1 = r.x + r.w > a.x + a.w ? r.x + r.w : a.x + a.w;
  float ry1 = r.y + r.h > a.y + a.h ? r.y + r.h : a.y + a.h;
  if (a.x < r.x) r.x = a.x;
  if (a.y < r.y) r.y = a.y;
  r.w = rx1 - r.x;
  r.h = ry1 - r.y;
}

void unite(inval_rect &r, int x0, int y0, int x1, int y1) {
  // Corners are 16-bit values, as the drawing calls pass them.
  float ax = static_cast<s16>(x0), ay = static_cast<s16>(y0);
  inval_rect a{ax, ay, static_cast<float>(static_cast<s16>(x1)) - ax, static_cast<float>(static_cast<s16>(y1)) - ay};
  if (a.empty()) return;
  // Drawing counts as activity, so the idle test of a headless host starts over; an empty
  // rectangle returns before this.
  XQuil_core_active();
  rect_union(r, a);
}

// Only the graphics row is range-checked here, so callers must pass a rectangle already clipped to
// the screen.
QUIL_NO_COVERAGE void composite(int x0, int y0, int x1, int y1) {
  // Every graphics dot colour over every text dot colour, so that a dot
  // takes one look-up.
  rgba mix[16 * 4];
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 4; ++j) {
      rgba p = sGraphPalette[i], q = sTextPalette[j];
      // Components are ORed, so neither plane hides the other. With the initial palettes, graphics
      // 9 (blue) and text 2 (cyan) use entry 38 and give cyan.
      mix[i * 4 + j] = {static_cast<u8>(p.r | q.r), static_cast<u8>(p.g | q.g), static_cast<u8>(p.b | q.b),
                        static_cast<u8>(p.a | q.a)};
    }
  for (int y = y0; y < y1; ++y) {
    int gy = y + sGraphOrigin;
    const u8 *t = sTextVram + y * SCREEN_W;
    rgba *out = sCompositeBitmap + y * SCREEN_W;
    if (gy >= 0 && gy < GRAPH_H) {
      const u8 *g = sGraphVram + gy * GRAPH_W;
      for (int x = x0; x < x1; ++x) out[x] = mix[(g[x] & 15) << 2 | (t[x] & 3)];
    } else {
      // No graphics dot here: the text colour alone.
      for (int x = x0; x < x1; ++x) out[x] = sTextPalette[t[x] & 3];
    }
  }
}

}  // namespace

rgba color_from_word(int word) {
  // Green is in bits 11-15, red in 6-10 and blue in 1-5: 0x07C0 is pure red. Bit 0 is ignored, and
  // color_to_word writes it as 0.
  int g = (word >> 11) & 31, r = (word >> 6) & 31, b = (word >> 1) & 31;
  return {component_in(r), component_in(g), component_in(b), 255};
}

int color_to_word(rgba c) { return ((c.g >> 3) << 11) | ((c.r >> 3) << 6) | ((c.b >> 3) << 1); }

void InvalTextInRect(int x0, int y0, int x1, int y1) { unite(sTextInvalRect, x0, y0, x1, y1); }

void InvalGraphInRect(int x0, int y0, int x1, int y1) {
  // Marks are kept in screen coordinates: with an origin of 100, graphics row 120 marks screen row
  // 20.
  unite(sGraphInvalRect, x0, y0 - sGraphOrigin, x1, y1 - sGraphOrigin);
}

void XQuil_initialize() {
  {
    std::lock_guard<std::mutex> hold(sLock);
    sTextInvalRect = {};
    sGraphInvalRect = {};
  }
  // XQuil_key_reset locks sLock itself, and a std::mutex cannot be locked twice by one thread, so
  // the block above has to release it first.
  XQuil_key_reset();
}

void XQuil_init_window() { iswindowopened = 1; }
void XQuil_close_window() {}

void XQuil_reset_screen() {
  std::lock_guard<std::mutex> hold(sLock);
  std::memset(sTextVram, 0, sizeof sTextVram);
  std::memset(sGraphVram, 0, sizeof sGraphVram);
  // Zero is also what the cleared planes mix to with the initial palettes, so no redraw needs to
  // be marked.
  std::memset(sCompositeBitmap, 0, sizeof sCompositeBitmap);
  cells_clear(CELLS_TEXT);
  cells_clear(CELLS_GRAPH);
  set_initial_palettes();
  sGraphOrigin = 0;
  sTextColor = 3;
  sGraphColor = 15;
  sCursorX = sCursorY = 0;
  sTextInvalRect = {};
  sGraphInvalRect = {};
}

bool XQuil_redraw(int *rx0, int *ry0, int *rx1, int *ry1) {
  std::lock_guard<std::mutex> hold(sLock);
  inval_rect u = sTextInvalRect;
  rect_union(u, sGraphInvalRect);
  if (u.empty()) return false;
  // Clips to the screen: x -5 with w 20 becomes columns 0 to 14, returned as 0 and 15.
  int x0 = u.x > 0 ? static_cast<int>(u.x) : 0;
  int y0 = u.y > 0 ? static_cast<int>(u.y) : 0;
  float fx1 = u.x + u.w, fy1 = u.y + u.h;
  int x1 = fx1 < SCREEN_W ? static_cast<int>(fx1) : SCREEN_W;
  int y1 = fy1 < SCREEN_H ? static_cast<int>(fy1) : SCREEN_H;
  if (x0 < x1 && y0 < y1) composite(x0, y0, x1, y1);
  // The marks go even when clipping left nothing to draw. The outputs are then still written but
  // the result is false; with no marks at all they stay untouched.
  sTextInvalRect = {};
  sGraphInvalRect = {};
  if (rx0) *rx0 = x0;
  if (ry0) *ry0 = y0;
  if (rx1) *rx1 = x1;
  if (ry1) *ry1 = y1;
  return x0 < x1 && y0 < y1;
}

void XQuil_redraw_all() {
  std::lock_guard<std::mutex> hold(sLock);
  // Ignores the marks, so changes that mark nothing, such as a new palette entry, also reach the
  // bitmap.
  composite(0, 0, SCREEN_W, SCREEN_H);
  sTextInvalRect = {};
  sGraphInvalRect = {};
}

}  // namespace quil
