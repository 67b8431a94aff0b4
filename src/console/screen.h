// The emulated X68000 screen: text plane, graphics plane, palettes, the
// changed rectangles and the composite bitmap the host presents. The core
// thread draws, the host's interface thread composites; sLock guards both.
#pragma once
#include <mutex>

#include "core/types.h"

namespace quil {

constexpr int SCREEN_W = 768;
constexpr int SCREEN_H = 512;
constexpr int GRAPH_W = 1024;
constexpr int GRAPH_H = 1024;
constexpr int TEXT_COLS = 96;
constexpr int TEXT_ROWS = 32;
constexpr int GRAPH_COLS = GRAPH_W / 8;   // cells of the graphics plane, for the text record
constexpr int GRAPH_ROWS = GRAPH_H / 16;

// A rectangle in screen dots; width or height <= 0 is empty.
struct inval_rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

// One colour as it lies in memory: R, G, B, A.
struct rgba {
  u8 r, g, b, a;
};

extern u8 sTextVram[SCREEN_W * SCREEN_H];   // colour code 0-3 per dot
extern u8 sGraphVram[GRAPH_W * GRAPH_H];    // palette index per dot (low 4 bits)
extern rgba sCompositeBitmap[SCREEN_W * SCREEN_H];
extern rgba sTextPalette[4];
extern rgba sGraphPalette[16];
extern int sGraphOrigin;  // graphics line shown at the top of the screen: 0 or 512
extern int sTextColor;    // text attribute
extern int sGraphColor;   // colour of strings drawn into the graphics plane
extern int sCursorX, sCursorY;
extern inval_rect sTextInvalRect, sGraphInvalRect;
extern std::mutex sLock;
extern int iswindowopened;

// What each cell shows as text, kept beside the planes so that a headless host
// can read the screen: the bytes of the character whose glyph starts there
// (b1 alone for half-width, b1 b2 for two-byte characters; 0 for nothing).
struct text_cell {
  u8 b1, b2;
  u8 wide;  // 1: a 16-dot glyph starts here and covers the next cell too
};
extern text_cell sTextCells[TEXT_ROWS][TEXT_COLS];
extern text_cell sGraphCells[GRAPH_ROWS][GRAPH_COLS];

// X68000 colour word (GGGGGRRRRRBBBBBI) to RGBA and back.
rgba color_from_word(int word);
int color_to_word(rgba c);

// Marks a rectangle changed; corners in dots, right and bottom exclusive.
// The graphics form takes plane dots. Call with sLock held.
void InvalTextInRect(int x0, int y0, int x1, int y1);
void InvalGraphInRect(int x0, int y0, int x1, int y1);

// Empties both changed rectangles and the key buffer (host start-up).
void XQuil_initialize();
// Opens the screen (sets iswindowopened).
void XQuil_init_window();
void XQuil_close_window();

// Puts the palettes, origin, colours and planes back to their initial state
// (the host's view creation; tests use it between cases).
void XQuil_reset_screen();

// The redraw: composites the union of the changed rectangles into
// sCompositeBitmap and empties them. Returns false when nothing changed;
// otherwise the repainted dots are x0 <= x < x1, y0 <= y < y1.
bool XQuil_redraw(int *x0, int *y0, int *x1, int *y1);
// Composites the whole screen whatever changed.
void XQuil_redraw_all();

}  // namespace quil
