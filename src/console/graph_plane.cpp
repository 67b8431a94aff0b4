// Lines, boxes, fills, clearing, palette and home of the graphics plane.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/backend.h"
#include "console/screen.h"
#include "console/text_cells.h"

namespace quil {

namespace {

inline bool inside(int v) { return v >= 0 && v < GRAPH_W; }

// A dot on a cell's centre forgets the text recorded there, as a fill does.
inline void dot(int x, int y, u8 c) {
  if (!inside(x) || !inside(y)) return;
  sGraphVram[y * GRAPH_W + x] = c;
  if ((x & 7) == 4 && (y & 15) == 8) cells_forget(CELLS_GRAPH, x, y, x, y);
}

}  // namespace

void XQuil_gline(int x0, int y0, int x1, int y1, int color) { XQuil_gline_style(x0, y0, x1, y1, color, 0xFFFF); }

// The style's bit 15 - (c & 15) says whether the dot at running coordinate
// c is drawn, so the pattern is anchored to the plane and lines that join
// keep one rhythm.
void XQuil_gline_style(int x0, int y0, int x1, int y1, int color, int style) {
  int dx = std::abs(x1 - x0), sx = x1 >= x0 ? 1 : -1;
  int dy = std::abs(y1 - y0), sy = y1 >= y0 ? 1 : -1;
  u8 c = static_cast<u8>(color & 15);
  auto on = [style](int at) { return (style & (0x8000 >> (at & 15))) != 0; };
  std::lock_guard<std::mutex> hold(sLock);
  if (dx == 0 && dy == 0) {
    if (on(x0)) dot(x0, y0, c);
  } else if (dx > dy) {
    // Single-precision stepping: the increment is added dot by dot.
    float v = static_cast<float>(y0);
    float step = static_cast<float>(sy * dy) / static_cast<float>(dx);
    for (int i = 0; i <= dx; ++i) {
      int x = x0 + i * sx;
      if (on(x)) dot(x, static_cast<int>(std::floor(v + 0.5f)), c);
      v += step;
    }
  } else {
    float u = static_cast<float>(x0);
    float step = static_cast<float>(sx * dx) / static_cast<float>(dy);
    for (int i = 0; i <= dy; ++i) {
      int y = y0 + i * sy;
      if (on(y)) dot(static_cast<int>(std::floor(u + 0.5f)), y, c);
      u += step;
    }
  }
  int lx = x0 < x1 ? x0 : x1, ly = y0 < y1 ? y0 : y1;
  InvalGraphInRect(lx, ly, lx + dx + 1, ly + dy + 1);
}

void XQuil_gbox(int x0, int y0, int x1, int y1, int color) {
  u8 c = static_cast<u8>(color & 15);
  std::lock_guard<std::mutex> hold(sLock);
  int left = GRAPH_W, top = GRAPH_H, right = -1, bottom = -1;
  auto put = [&](int x, int y) {
    if (!inside(x) || !inside(y)) return;
    dot(x, y, c);
    if (x < left) left = x;
    if (x > right) right = x;
    if (y < top) top = y;
    if (y > bottom) bottom = y;
  };
  for (int x = x0; x <= x1; ++x) {
    if (!inside(x)) continue;
    put(x, y0);
    put(x, y1);
  }
  for (int y = y0; y <= y1; ++y) {
    if (!inside(y)) continue;
    put(x0, y);
    put(x1, y);
  }
  // The dots written are marked, whatever order the corners came in.
  if (right >= left) InvalGraphInRect(left, top, right + 1, bottom + 1);
}

void XQuil_gfill(int x0, int y0, int x1, int y1, int color) {
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > GRAPH_W - 1) x1 = GRAPH_W - 1;
  if (y1 > GRAPH_H - 1) y1 = GRAPH_H - 1;
  if (x1 < x0 || y1 < y0) return;
  u8 c = static_cast<u8>(color & 15);
  std::lock_guard<std::mutex> hold(sLock);
  for (int y = y0; y <= y1; ++y) std::memset(sGraphVram + y * GRAPH_W + x0, c, static_cast<std::size_t>(x1 - x0 + 1));
  cells_forget(CELLS_GRAPH, x0, y0, x1, y1);
  InvalGraphInRect(x0, y0, x1 + 1, y1 + 1);
}

void XQuil_gclr() {
  std::lock_guard<std::mutex> hold(sLock);
  std::memset(sGraphVram, 0, sizeof sGraphVram);
  cells_clear(CELLS_GRAPH);
  InvalGraphInRect(0, 0, GRAPH_W, GRAPH_H);
}

void XQuil_ghome(int lower) {
  std::lock_guard<std::mutex> hold(sLock);
  sGraphOrigin = lower ? 512 : 0;
  InvalGraphInRect(0, 0, GRAPH_W, GRAPH_H);
}

int XQuil_gcolor(int color) {
  int old = sGraphColor;
  sGraphColor = color;
  return old;
}

int XQuil_gpoint() { return 0; }

}  // namespace quil
