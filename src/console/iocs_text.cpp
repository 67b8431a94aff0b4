// The IOCS text calls: console bookkeeping (window, print position,
// attribute) over the window backend, and the core's text routines.
#include <cstring>

#include "console/backend.h"
#include "console/host_api.h"
#include "console/iocs.h"
#include "console/screen.h"
#include "core/settings.h"

namespace quil {

// Size in cells. The print position below counts from the console's top left corner, and xtop and
// ytop are added when it goes to the backend.
int iocs_current_console_width = 96;
int iocs_current_console_height = 32;
int iocs_console_xtop = 0;
int iocs_console_ytop = 0;
int iocs_current_text_x = 0;
int iocs_current_text_y = 0;
int iocs_current_color = 15;
int edit_scr = 0;

namespace {

// Moves the print position on by n bytes, wrapping at the console width.
void advance(int n) {
  int w = iocs_current_console_width, h = iocs_current_console_height;
  n += iocs_current_text_x;
  // With width 96, 10 bytes printed from column 90 reach 100 and leave the position at column 4 of
  // the next row.
  if (n >= w) {
    iocs_current_text_x = n % w;
    ++iocs_current_text_y;
  } else {
    iocs_current_text_x = n;
  }
  // The position stays on the bottom row; nothing is scrolled here.
  if (iocs_current_text_y > h - 1) iocs_current_text_y = h - 1;
}

// Column in the high half, row in the low: column 3, row 5 gives 0x30005. The mask keeps a
// negative row from overwriting the column.
int position() { return (iocs_current_text_x << 16) | (iocs_current_text_y & 0xFFFF); }

}  // namespace

int _iocs_b_print(const char *text) {
  // Two flags count here: iswindowopened chooses between terminal and console, isxwin whether the
  // backend draws. The position advances even when nothing is drawn.
  if (!iswindowopened) {
    host_terminal_out(text);
    return 0;
  }
  if (isxwin) XQuil_tputs(text);
  advance(static_cast<int>(std::strlen(text)));
  return position();
}

int _iocs_b_locate(int x, int y) {
  int old = position();
  // An x of -1 only asks for the position and moves nothing.
  if (x != -1) {
    iocs_current_text_x = x;
    iocs_current_text_y = y;
    if (isxwin) XQuil_tlocate(x + iocs_console_xtop, y + iocs_console_ytop);
  }
  return old;
}

// Returns the former attribute, so a caller can put it back.
int _iocs_b_color(int attr) {
  int old = iocs_current_color;
  iocs_current_color = attr;
  if (isxwin) XQuil_tcolor(attr);
  return old;
}

int _iocs_b_consol(int x, int y, int w, int h) {
  // w and h are the last column and row, so 95 means 96 columns. The minimum of 1 also keeps the
  // modulo in advance from dividing by zero.
  iocs_current_console_width = w + 1 >= 1 ? w + 1 : 1;
  iocs_current_console_height = h + 1 >= 1 ? h + 1 : 1;
  // x and y come in dots, and a cell is 8 by 16: x 16, y 32 is column 2, row 2.
  iocs_console_xtop = x / 8;
  iocs_console_ytop = y / 16;
  iocs_current_text_x = iocs_current_text_y = 0;
  return (w << 16) | (h & 0xFFFF);
}

// Prints at screen cells, without the console offset, and ignores the length. The stored print
// position and attribute do not change; the backend's colour and cursor are put back afterwards.
int _iocs_b_putmes(int attr, int x, int y, int, const char *str) {
  if (!isxwin) return 0;
  int old = XQuil_tcolor(attr);
  XQuil_tlocate(x, y);
  XQuil_tputs(str);
  XQuil_tcolor(old);
  XQuil_tlocate(iocs_current_text_x + iocs_console_xtop, iocs_current_text_y + iocs_console_ytop);
  return 0;
}

void _iocs_b_clr_al() {
  if (isxwin) XQuil_cls_al();
  // The position goes home even when no window is there to clear.
  iocs_current_text_x = iocs_current_text_y = 0;
}

void _iocs_b_clr_ed() {
  if (isxwin) XQuil_cls_ed();
}

int _iocs_tpalet(int index, int color) { return isxwin ? XQuil_tpalet(index, color) : 0; }

int _iocs_defchr(int size, int code, const u8 *pattern) {
  return isxwin ? XQuil_defchr(size, code, pattern) : 0;
}

// Glyphs cannot be read back: the buffer is left as it was.
int _iocs_fntget(int, int, u8 *) { return 0; }

int _iocs_crtmod(int mode) {
  // Modes from 256 up change nothing. Below that, 17 closes the window and every other mode opens
  // it and then clears the text.
  if (mode >= 256 || !isxwin) return 0;
  if (mode == 17) {
    XQuil_close_window();
    return 0;
  }
  XQuil_init_window();
  _iocs_b_clr_al();
  return 0;
}

void _iocs_txfill(const txfillptr *b) {
  // The block holds a width and height, the backend takes inclusive corners: x 8 with w 16 fills
  // dots 8 to 23.
  if (isxwin) XQuil_tfill(b->plane, b->x, b->y, b->x + b->w - 1, b->y + b->h - 1, b->pattern);
}

void _iocs_txxline(const tlineptr *b) {
  if (isxwin) XQuil_txxline(b->plane, b->x, b->y, b->len, b->style);
}

void _iocs_txyline(const tlineptr *b) {
  if (isxwin) XQuil_txyline(b->plane, b->x, b->y, b->len, b->style);
}

void _iocs_txbox(const tboxptr *b) {
  if (isxwin) XQuil_txbox(b->plane, b->x, b->y, b->w, b->h, b->style);
}

void _iocs_txrascpy(int rasters, int count, int mode) {
  // Two raster numbers share one argument: 0x0102 passes 2 first, then 1.
  if (isxwin) XQuil_trascpy(rasters & 0xFF, (rasters >> 8) & 0xFF, count, mode);
}

int _dos_c_cls_al() {
  _iocs_b_clr_al();
  return 0;
}

int _dos_c_cls_ed() {
  _iocs_b_clr_ed();
  return 0;
}

int _dos_c_window() {
  if (isxwin) XQuil_tlocate(0, 0);
  return 0;
}

int _dos_c_curon() {
  if (isxwin) XQuil_curon();
  return 0;
}

int _dos_c_curoff() {
  if (isxwin) XQuil_curoff();
  return 0;
}

int txerase(int x, int y, int w, int h) {
  // Plane 0 with pattern 0. The fields are 16 bits wide, so coordinates have to fit that range.
  txfillptr b{0, static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(w), static_cast<s16>(h), 0};
  _iocs_txfill(&b);
  return 0;
}

void txxline(int x, int y, int len, int plane, int style) {
  // The plane is the fourth argument here but the first field of the block.
  tlineptr b{static_cast<s16>(plane), static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(len),
             static_cast<s16>(style)};
  _iocs_txxline(&b);
}

void txyline(int x, int y, int len, int plane, int style) {
  tlineptr b{static_cast<s16>(plane), static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(len),
             static_cast<s16>(style)};
  _iocs_txyline(&b);
}

// Reverses the band row by row and ignores the plane. In the split editor column 3 becomes 59; a
// row count of zero or less does nothing.
void txcur(int x, int y, int w, int rows, int) {
  if (!isxwin) return;
  // Only the right half of the split editor moves the bands; the rhythm
  // editor (edit_scr 2) uses the whole width.
  for (int r = y; r < y + rows; ++r) XQuil_trev(edit_scr == 1 ? x + 56 : x, r, w);
}

void tcur(int x, int y, int w, int plane) { txcur(x, y, w, 1, plane); }
void tcury(int x, int y, int rows, int plane) { txcur(x, y, 1, rows, plane); }

void tg_copy(int side) {
  if (isxwin) XQuil_tg_copy(side);
}

void tg_copy2(int side) {
  if (isxwin) XQuil_tg_copy2(side);
}

namespace {

// Prints three parts in colours 3, 2 and 1 from the print position, taken as
// screen cells.
void print_parts(const char *s1, const char *s2, const char *s3, bool clear_row) {
  // Read once at the start, since advance changes both at the end.
  int col = iocs_current_text_x, row = iocs_current_text_y;
  if (isxwin) {
    // Clears the full screen width over the 16 dot lines of the row: row 2 covers 32 to 47.
    if (clear_row) XQuil_tfill(3, 0, row * 16, SCREEN_W - 1, row * 16 + 15, 0);
    XQuil_tlocate(col, row);
  }
  const char *parts[3] = {s1, s2, s3};
  const int colors[3] = {3, 2, 1};
  int total = 0;
  for (int i = 0; i < 3; ++i) {
    // A null or empty part is skipped, and the next one follows directly with its own colour.
    if (!parts[i] || !parts[i][0]) continue;
    // Counted before the window test, so the position ends in the same place whether or not
    // anything is drawn.
    total += static_cast<int>(std::strlen(parts[i]));
    if (!isxwin) continue;
    int old = XQuil_tcolor(colors[i]);
    XQuil_tputs(parts[i]);
    XQuil_tcolor(old);
  }
  advance(total);
}

}  // namespace

// Wipes the row first, so a shorter line leaves no rest of a longer one; H_PRINT2 prints over what
// is there.
void H_PRINT(const char *s1, const char *s2, const char *s3) { print_parts(s1, s2, s3, true); }
void H_PRINT2(const char *s1, const char *s2, const char *s3) { print_parts(s1, s2, s3, false); }
void H_INIT() {}
void rev_area() {
  if (isxwin) XQuil_rev_area();
}

}  // namespace quil
