// The emulated X68000 console calls (IOCS and DOS families) that the core
// draws and reads through, and the core's own drawing routines built on them.
// Positions are columns and rows unless dots are stated.
#pragma once
#include "console/dos_calls.h"
#include "console/key_calls.h"
#include "core/types.h"

namespace quil {

// Console state of the IOCS layer.
extern int iocs_current_console_width;
extern int iocs_current_console_height;
extern int iocs_console_xtop;
extern int iocs_console_ytop;
extern int iocs_current_text_x;
extern int iocs_current_text_y;
extern int iocs_current_color;

// The track editor's split-screen mode: reverse bands move 56 columns right.
extern int edit_scr;

// Parameter blocks of the text-plane calls (widths and heights, not corners).
struct txfillptr {
  s16 plane, x, y, w, h, pattern;
};
struct tlineptr {
  s16 plane, x, y, len, style;
};
struct tboxptr {
  s16 plane, x, y, w, h, style;
};

int _iocs_b_print(const char *text);
int _iocs_b_locate(int x, int y);
int _iocs_b_color(int attr);
int _iocs_b_consol(int x, int y, int w, int h);
int _iocs_b_putmes(int attr, int x, int y, int len, const char *str);
void _iocs_b_clr_al();
void _iocs_b_clr_ed();
int _iocs_tpalet(int index, int color);
int _iocs_defchr(int size, int code, const u8 *pattern);
int _iocs_fntget(int size, int code, u8 *pattern);
int _iocs_crtmod(int mode);
void _iocs_txfill(const txfillptr *block);
void _iocs_txxline(const tlineptr *block);
void _iocs_txyline(const tlineptr *block);
void _iocs_txbox(const tboxptr *block);
void _iocs_txrascpy(int rasters, int count, int mode);
int _dos_c_cls_al();
int _dos_c_cls_ed();
int _dos_c_window();
int _dos_c_curon();
int _dos_c_curoff();

int txerase(int x, int y, int w, int h);
void txxline(int x, int y, int len, int plane, int style);
void txyline(int x, int y, int len, int plane, int style);
void tcur(int x, int y, int w, int plane);
void tcury(int x, int y, int rows, int plane);
void txcur(int x, int y, int w, int rows, int plane);
void tg_copy(int side);
void tg_copy2(int side);
void H_PRINT(const char *s1, const char *s2, const char *s3);
void H_PRINT2(const char *s1, const char *s2, const char *s3);
void H_INIT();
void rev_area();

// Graphics: the core's library routines (plane dots, inclusive corners).
void line(int x0, int y0, int x1, int y1, int color, int style);
// A line that draws its style: the dot at running coordinate c (x along a
// flat line, y along a steep one) is set when bit 15 - (c & 15) of style is.
void line_style(int x0, int y0, int x1, int y1, int color, int style);
void box(int x0, int y0, int x1, int y1, int color, int style);
void fill(int x0, int y0, int x1, int y1, int color);
void g_print(int x, int y, const char *str, int color);
void symbol(int x, int y, const char *str, int xmag, int ymag, int a6, int color, int a8);
int point(int x, int y);
void KNJCTRL();
void OnGraphic();

int _iocs_home(int plane, int x, int y);
int _iocs_gpalet(int index, int color);
void _iocs_g_clr_on();
int _iocs_window(int x0, int y0, int x1, int y1);
int _iocs_tgusemd(int a, int b);

}  // namespace quil
