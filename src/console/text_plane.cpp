// Fills, lines, reverse bands, row copies and clears of the text plane, and
// the copies of text into the graphics plane.
#include <cstring>

#include "console/backend.h"
#include "console/screen.h"
#include "console/text_cells.h"

namespace quil {

namespace {

// Any pattern other than 0 counts as solid. The result is the complete colour code of a dot, so
// drawing in plane 0 replaces a 2 or 3 with 1 instead of merging bits.
int plane_value(int plane, int pattern) {
  if (pattern == 0) return 0;
  return plane == 0 ? 1 : plane == 1 ? 2 : 3;
}

// Fills dots x0..x1, y0..y1 (inclusive, already clipped). Call with sLock held.
void fill_dots(int x0, int y0, int x1, int y1, int value) {
  for (int y = y0; y <= y1; ++y) std::memset(sTextVram + y * SCREEN_W + x0, value, static_cast<std::size_t>(x1 - x0 + 1));
  cells_forget(CELLS_TEXT, x0, y0, x1, y1);
  InvalTextInRect(x0, y0, x1 + 1, y1 + 1);
}

void hline(int x, int y, int len, int value) {
  if (y < 0 || y >= SCREEN_H || len <= 0) return;
  // Clips both ends to the screen: x = -5 with len = 10 leaves dots 0 to 4. A line wholly outside
  // gives x0 > x1.
  int x0 = x < 0 ? 0 : x, x1 = x + len - 1 > SCREEN_W - 1 ? SCREEN_W - 1 : x + len - 1;
  if (x0 > x1) return;
  std::memset(sTextVram + y * SCREEN_W + x0, value, static_cast<std::size_t>(x1 - x0 + 1));
  // A line one dot high erases characters from the record only when it runs through their centre:
  // y = 24 empties cells of row 1, y = 20 none.
  cells_forget(CELLS_TEXT, x0, y, x1, y);
  InvalTextInRect(x0, y, x1 + 1, y + 1);
}

void vline(int x, int y, int len, int value) {
  if (x < 0 || x >= SCREEN_W || len <= 0) return;
  int y0 = y < 0 ? 0 : y, y1 = y + len - 1 > SCREEN_H - 1 ? SCREEN_H - 1 : y + len - 1;
  if (y0 > y1) return;
  for (int yy = y0; yy <= y1; ++yy) sTextVram[yy * SCREEN_W + x] = static_cast<u8>(value);
  cells_forget(CELLS_TEXT, x, y0, x, y1);
  InvalTextInRect(x, y0, x + 1, y1 + 1);
}

}  // namespace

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
  // Taken once for all four sides; hline and vline expect the lock to be held and do not take it.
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
    // Swaps 0 with 3 and 1 with 2, so a second call over the same cells restores them. The cell
    // record stays as it is because the characters do not change.
    for (int xx = x0; xx < x1; ++xx) line[xx] ^= 3;
  }
  InvalTextInRect(x0, y * 16, x1, y * 16 + 16);
}

void XQuil_trascpy(int dst, int src, int count, int mode) {
  constexpr int ROW = SCREEN_W * 16;
  // Counts and positions come in units of 4 dots, four to a text row, so a remainder of less than
  // a row is dropped.
  int n = count / 4;
  bool blank = src >= 128;  // rasters below the visible plane read as blank
  int s0, d0;
  // In this mode src and dst name the last unit of their blocks. With src = 123, dst = 127 and
  // count = 124, n is 31, s0 is 0 and d0 is 1: rows 0-30 move down to 1-31.
  if (mode & 0x8000) {
    s0 = (src - 3) / 4 - (n - 1);
    d0 = (dst - 3) / 4 - (n - 1);
    // Rows that would lie above the screen are cut from the start of both blocks alike, so the
    // remaining rows keep their pairing. With d0 = -2 and n = 4, two rows remain, beginning at row
    // 0.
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
    cells_clear_rows(d0, n);
  } else {
    // Source and destination overlap when scrolling, so this has to be memmove; the cell rows move
    // with the dots to keep the record matching.
    std::memmove(sTextVram + d0 * ROW, sTextVram + s0 * ROW, static_cast<std::size_t>(n) * ROW);
    cells_copy_rows(d0, s0, n);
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
  // Must come before the lock below: it takes sLock itself, and a std::mutex cannot be locked
  // twice by one thread.
  XQuil_cls_eol();
  int y = (sCursorY + 1) * 16;
  if (y < 0) y = 0;
  // With the cursor on the last row y is 512, and nothing is left below it to clear.
  if (y > SCREEN_H - 1) return;
  std::lock_guard<std::mutex> hold(sLock);
  fill_dots(0, y, SCREEN_W - 1, SCREEN_H - 1, 0);
}

namespace {

// Copies text lines 96-479 of dots x0..x1-1 into graphics lines 608-991.
void text_to_graph(int x0, int x1) {
  std::lock_guard<std::mutex> hold(sLock);
  // The copy is opaque: colour codes 0-3 become palette indices 0-3, and blank text dots overwrite
  // the graphics with 0.
  for (int y = 96; y < 480; ++y)
    std::memcpy(sGraphVram + (y + 512) * GRAPH_W + x0, sTextVram + y * SCREEN_W + x0,
                static_cast<std::size_t>(x1 - x0));
  // The callers pass multiples of 8, so these divisions are exact; dots 464 to 751 are columns 58
  // to 93.
  cells_text_to_graph(x0 / 8, x1 / 8);
  InvalGraphInRect(x0, 608, x1, 992);
}

}  // namespace

void XQuil_tg_copy(int side) { side ? text_to_graph(464, 752) : text_to_graph(16, 304); }
void XQuil_tg_copy2(int side) { side ? text_to_graph(304, 752) : text_to_graph(0, 224); }

void XQuil_curon() {}
void XQuil_curoff() {}
void XQuil_rev_area() {}

}  // namespace quil
