// Labels and numbers in the graphics plane, text fields on the text screen,
// the text screen's scroll origin and the console window of the editors.
// Columns are text cells (8 dots); y values are graphics-plane dots.
#pragma once

namespace quil {

// Vertical scroll origin of the screen in dots (0 or 512), set by home2.
extern int scyp;

// Label: when bg >= 0 the rectangle (col*8-1, y-1)-(col*8+width*8, y+15) is
// filled with bg; then text is drawn at (col*8, y) in fg.
void sdis(int col, int y, const char *text, int width, int fg, int bg);
// The same with the rectangle starting at y.
void sdis2(int col, int y, const char *text, int width, int fg, int bg);
// Small characters: the rectangle is 8 dots high and each character is drawn
// as a small glyph.
void sdis3(int col, int y, const char *text, int width, int fg, int bg);
// text as small glyphs at dot (x, y).
void g_print2(int x, int y, const char *text, int color);
// sdis, sdis2, sdis3 of fstr(value, width).
void vdis(int col, int y, int value, int width, int fg, int bg);
void vdis2(int col, int y, int value, int width, int fg, int bg);
void vdis3(int col, int y, int value, int width, int fg, int bg);

// Prints spadd(text, width) at console cell (col, row), in colour when it is
// >= 0, then selects colour 3 again.
void tdis(int col, int row, const char *text, int width, int color);
// Scrolls the screen so that dot row y is at the top; records y in scyp.
void home2(int y);
// Console window: the right-hand 40 columns when the split-screen editor is
// active (edit_scr 1) and flag is set, else the full width; rows 0-30.
void cons_md(int flag);
// Clears the graphics, or the text, of the editor half not in use.
void noed_cls();
void noed_cls_t();
// Text palette entries 1-3, and graphics palette entries 0-15, on or off.
void tpl(int on);
void dpl(int on);

}  // namespace quil
