// Fills, lines, reverse bands, row copies and clears of the text plane, and
// the copies of text into the graphics plane.
#include <cstring>

#include "console/backend.h"
#include "console/screen.h"

namespace quil {

namespace {

int plane_value(int plane, int pattern) {
  if (pattern == 0) return 0;
  return plane == 0 ? 1 : plane == 1 ? 2 : 3;
}

// Fills dots x0..x1, y0..y1 (inclusive, already clipped). Call with sLock held.
void fill_dots(int x0, int y0, int x1, int y1, int value) {
  for (int y = y0; y <= y1; ++y) std::memset(sTextVram + y * SCREEN_W + x0, value, static_cast<std::size_t>(x1 - x0 + 1));
  forget_text_cells(x0, y0, x1, y1);
  InvalTextInRect(x0, y0, x1 + 1, y1 + 1);
}

void hline(int x, int y, int len, int value) {
  if (y < 0 || y >= SCREEN_H || len <= 0) return;
  int x0 = x < 0 ? 0 : x, x1 = x + len - 1 > SCREEN_W - 1 ? SCREEN_W - 1 : x + len - 1;
  if (x0 > x1) return;
  std::memset(sTextVram + y * SCREEN_W + x0, value, static_cast<std::size_t>(x1 - x0 + 1));
  InvalTextInRect(x0, y, x1 + 1, y + 1);
}

void vline(int x, int y, int len, int value) {
  if (x < 0 || x >= SCREEN_W || len <= 0) return;
  int y0 = y < 0 ? 0 : y, y1 = y + len - 1 > SCREEN_H - 1 ? SCREEN_H - 1 : y + len - 1;
  if (y0 > y1) return;
  for (int yy = y0; yy <= y1; ++yy) sTextVram[yy * SCREEN_W + x] = static_cast<u8>(value);
  InvalTextInRect(x, y0, x + 1, y1 + 1);
}

void forget_cells(text_cell *cells, int cols, int rows, int x0, int y0, int x1, int y1) {
  // Cells whose centre (8c + 4, 16r + 8) lies inside the rectangle.
  int c0 = (x0 + 3) >> 3, c1 = (x1 - 4) >> 3;
  int r0 = (y0 + 7) >> 4, r1 = (y1 - 8) >> 4;
  if (x1 < 4) return;
  if (y1 < 8) return;
  if (c0 < 0) c0 = 0;
  if (r0 < 0) r0 = 0;
  if (c1 >= cols) c1 = cols - 1;
  if (r1 >= rows) r1 = rows - 1;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      if (c == c0 && c > 0 && cells[r * cols + c - 1].wide) cells[r * cols + c - 1] = {};
      cells[r * cols + c] = {};
    }
}

}  // namespace

void forget_text_cells(int x0, int y0, int x1, int y1) {
  forget_cells(&sTextCells[0][0], TEXT_COLS, TEXT_ROWS, x0, y0, x1, y1);
}

void forget_graph_cells(int x0, int y0, int x1, int y1) {
  forget_cells(&sGraphCells[0][0], GRAPH_COLS, GRAPH_ROWS, x0, y0, x1, y1);
}

void XQuil_tfill(int plane, int x0, int y0, int x1, int y1, int pattern) {
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > SCREEN_W - 1) x1 = SCREEN_W - 1;
  if (y1 > SCREEN_H - 1) y1 = SCREEN_H - 1;
  if (x0 > x1 || y0 > y1) return;
  std::lock_guard<std::mutex> hold(sLock);
  fill_dots(x0, y0, x1, y1, plane_value(plane, pattern));
}

void XQuil_txxline(int plane, int x, int y, int len, int style) {
  std::lock_guard<std::mutex> hold(sLock);
  hline(x, y, len, plane_value(plane, style));
}

void XQuil_txyline(int plane, int x, int y, int len, int style) {
  std::lock_guard<std::mutex> hold(sLock);
  vline(x, y, len, plane_value(plane, style));
}

void XQuil_txbox(int plane, int x, int y, int w, int h, int) {
  int v = plane_value(plane, 1);
  std::lock_guard<std::mutex> hold(sLock);
  hline(x, y, w, v);
  hline(x, y + h - 1, w, v);
  vline(x, y, h, v);
  vline(x + w - 1, y, h, v);
}

void XQuil_trev(int x, int y, int w) {
  if (y * 16 < 0 || y * 16 > SCREEN_H - 1) return;
  int x0 = x * 8 > 0 ? x * 8 : 0;
  int x1 = (x + w) * 8 < SCREEN_W ? (x + w) * 8 : SCREEN_W;
  if (x0 >= x1) return;
  std::lock_guard<std::mutex> hold(sLock);
  for (int j = 0; j < 16; ++j) {
    u8 *line = sTextVram + (y * 16 + j) * SCREEN_W;
    for (int xx = x0; xx < x1; ++xx) line[xx] ^= 3;
  }
  InvalTextInRect(x0, y * 16, x1, y * 16 + 16);
}

void XQuil_trascpy(int dst, int src, int count, int mode) {
  constexpr int ROW = SCREEN_W * 16;
  int n = count / 4;
  bool blank = src >= 128;  // rasters below the visible plane read as blank
  int s0, d0;
  if (mode & 0x8000) {
    s0 = (src - 3) / 4 - (n - 1);
    d0 = (dst - 3) / 4 - (n - 1);
    int under = d0 < 0 ? -d0 : 0;
    if (!blank && s0 < 0 && -s0 > under) under = -s0;
    s0 += under;
    d0 += under;
    n -= under;
  } else {
    s0 = src / 4;
    d0 = dst / 4;
  }
  if (d0 < 0 || d0 > 31) return;
  if (n > 32 - d0) n = 32 - d0;
  if (!blank && n > 32 - s0) n = 32 - s0;
  if (n <= 0) return;
  std::lock_guard<std::mutex> hold(sLock);
  if (blank) {
    std::memset(sTextVram + d0 * ROW, 0, static_cast<std::size_t>(n) * ROW);
    std::memset(&sTextCells[d0][0], 0, sizeof(text_cell) * TEXT_COLS * n);
  } else {
    std::memmove(sTextVram + d0 * ROW, sTextVram + s0 * ROW, static_cast<std::size_t>(n) * ROW);
    std::memmove(&sTextCells[d0][0], &sTextCells[s0][0], sizeof(text_cell) * TEXT_COLS * n);
  }
  InvalTextInRect(0, d0 * 16, SCREEN_W, (d0 + n) * 16);
}

void XQuil_cls_al() {
  std::lock_guard<std::mutex> hold(sLock);
  fill_dots(0, 0, SCREEN_W - 1, SCREEN_H - 1, 0);
}

void XQuil_cls_eol() {
  int x = sCursorX * 8, y = sCursorY * 16;
  if (y < 0 || y > SCREEN_H - 16) return;
  if (x < 0) x = 0;
  if (x > SCREEN_W - 1) return;
  std::lock_guard<std::mutex> hold(sLock);
  fill_dots(x, y, SCREEN_W - 1, y + 15, 0);
}

void XQuil_cls_ed() {
  XQuil_cls_eol();
  int y = (sCursorY + 1) * 16;
  if (y < 0) y = 0;
  if (y > SCREEN_H - 1) return;
  std::lock_guard<std::mutex> hold(sLock);
  fill_dots(0, y, SCREEN_W - 1, SCREEN_H - 1, 0);
}

namespace {

// Copies text lines 96-479 of dots x0..x1-1 into graphics lines 608-991.
void text_to_graph(int x0, int x1) {
  std::lock_guard<std::mutex> hold(sLock);
  for (int y = 96; y < 480; ++y)
    std::memcpy(sGraphVram + (y + 512) * GRAPH_W + x0, sTextVram + y * SCREEN_W + x0,
                static_cast<std::size_t>(x1 - x0));
  for (int r = 6; r < 30; ++r)
    for (int c = x0 / 8; c < x1 / 8; ++c) sGraphCells[r + 32][c] = sTextCells[r][c];
  InvalGraphInRect(x0, 608, x1, 992);
}

}  // namespace

void XQuil_tg_copy(int side) { side ? text_to_graph(464, 752) : text_to_graph(16, 304); }
void XQuil_tg_copy2(int side) { side ? text_to_graph(304, 752) : text_to_graph(0, 224); }

void XQuil_curon() {}
void XQuil_curoff() {}
void XQuil_rev_area() {}

}  // namespace quil
