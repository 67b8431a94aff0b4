/*
 * Keeps the character record of both planes in step with what is drawn, erased or moved. grid()
 * picks the array and its size, so placing and forgetting share their code between the planes. A
 * wide character is recorded in its left cell only and its right cell stays empty, which is why
 * changes to a cell also look at its neighbour.
 */
#include "console/text_cells.h"

#include <cstring>

#include "console/screen.h"

namespace quil {

namespace {

struct cell_grid {
  text_cell *cells;
  int cols, rows;
};

cell_grid grid(cell_plane p) {
  if (p == CELLS_GRAPH) return {&sGraphCells[0][0], GRAPH_COLS, GRAPH_ROWS};
  return {&sTextCells[0][0], TEXT_COLS, TEXT_ROWS};
}

}  // namespace

void cells_put(cell_plane p, int x, int y, u8 b1, u8 b2, bool wide, bool visible) {
  bool graph = p == CELLS_GRAPH;
  cell_grid g = grid(p);
  // Graphics text is rounded to the nearest cell: x = 11 gives column 1, x = 12 column 2.
  int col = graph ? (x + 4) >> 3 : x >> 3;
  int row = graph ? (y + 8) >> 4 : y >> 4;
  if (x < 0 || y < 0 || col >= g.cols || row >= g.rows) return;
  text_cell *line = g.cells + row * g.cols;
  // The new glyph covers the right half of the wide one before it, so that character is no longer
  // readable.
  if (col > 0 && line[col - 1].wide) line[col - 1] = {' ', 0, 0};
  if (!visible || (b1 == ' ' && !graph)) {
    line[col] = {};
  } else {
    line[col] = {b1, b2, static_cast<u8>(wide ? 1 : 0)};
  }
  if (wide && col + 1 < g.cols) line[col + 1] = {};
}

void cells_forget(cell_plane p, int x0, int y0, int x1, int y1) {
  cell_grid g = grid(p);
  // Rounds inwards to cell centres: x0 = 4 still takes column 0, x0 = 5 starts at column 1.
  int c0 = (x0 + 3) >> 3, c1 = (x1 - 4) >> 3;
  int r0 = (y0 + 7) >> 4, r1 = (y1 - 8) >> 4;
  if (x1 < 4 || y1 < 8) return;
  if (c0 < 0) c0 = 0;
  if (r0 < 0) r0 = 0;
  if (c1 >= g.cols) c1 = g.cols - 1;
  if (r1 >= g.rows) r1 = g.rows - 1;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      text_cell *cell = g.cells + r * g.cols + c;
      if (c == c0 && c > 0 && cell[-1].wide) cell[-1] = {};
      *cell = {};
    }
}

void cells_clear(cell_plane p) {
  cell_grid g = grid(p);
  std::memset(static_cast<void *>(g.cells), 0, sizeof(text_cell) * static_cast<std::size_t>(g.cols * g.rows));
}

void cells_copy_rows(int dst, int src, int n) {
  std::memmove(&sTextCells[dst][0], &sTextCells[src][0], sizeof(text_cell) * TEXT_COLS * static_cast<std::size_t>(n));
}

void cells_clear_rows(int dst, int n) {
  std::memset(static_cast<void *>(&sTextCells[dst][0]), 0, sizeof(text_cell) * TEXT_COLS * static_cast<std::size_t>(n));
}

void cells_text_to_graph(int c0, int c1) {
  for (int r = 6; r < 30; ++r)
    for (int c = c0; c < c1; ++c) sGraphCells[r + 32][c] = sTextCells[r][c];
}

}  // namespace quil
