// The record of what each cell of the text and graphics planes shows as
// text (sTextCells, sGraphCells of screen.h), kept beside the planes so that
// a host can read the screen without the font. Every drawing call keeps it:
// a string records its characters, fills and lines forget the cells whose
// centre they cover, row copies move the rows. Call with sLock held.
#pragma once
#include "core/types.h"

namespace quil {

enum cell_plane { CELLS_TEXT, CELLS_GRAPH };

// The character (b1 alone, or b1 b2 for two bytes; wide for a 16-dot glyph)
// whose glyph starts at dot (x, y); graphics text may start at any dot and
// is placed at the nearest cell. A character that shows nothing (invisible,
// or a text-plane blank) empties the cell.
void cells_put(cell_plane p, int x, int y, u8 b1, u8 b2, bool wide, bool visible);
// Forgets the cells whose centre (8c + 4, 16r + 8) lies in the dots
// x0..x1, y0..y1 (inclusive).
void cells_forget(cell_plane p, int x0, int y0, int x1, int y1);
void cells_clear(cell_plane p);
// Text rows: n rows copied from row src to row dst, or emptied from dst on.
void cells_copy_rows(int dst, int src, int n);
void cells_clear_rows(int dst, int n);
// Text rows 6-29, columns c0 .. c1 - 1, copied to graphics rows 38-61.
void cells_text_to_graph(int c0, int c1);

}  // namespace quil
