// The window backend: drawing into the in-memory planes under sLock, with
// the changed part recorded for the next redraw. Called by the IOCS layer.
#pragma once
#include "core/types.h"

namespace quil {

// Text plane.
void XQuil_tputs(const char *str);
void XQuil_tlocate(int x, int y);
int XQuil_tcolor(int attr);
void XQuil_tfill(int plane, int x0, int y0, int x1, int y1, int pattern);
void XQuil_trev(int x, int y, int w);
void XQuil_txxline(int plane, int x, int y, int len, int style);
void XQuil_txyline(int plane, int x, int y, int len, int style);
void XQuil_txbox(int plane, int x, int y, int w, int h, int style);
void XQuil_trascpy(int dst, int src, int count, int mode);
void XQuil_cls_al();
void XQuil_cls_ed();
void XQuil_cls_eol();
int XQuil_tpalet(int index, int color);
int XQuil_defchr(int size, int code, const u8 *pattern);
void XQuil_tg_copy(int side);
void XQuil_tg_copy2(int side);
void XQuil_curon();
void XQuil_curoff();
void XQuil_rev_area();

// Graphics plane (plane dots, inclusive corners).
void XQuil_gputs(int x, int y, const char *str);
void XQuil_gline(int x0, int y0, int x1, int y1, int color);
// A line drawn in a 16-dot style (0xFFFF solid, 0xAAAA every other dot).
void XQuil_gline_style(int x0, int y0, int x1, int y1, int color, int style);
void XQuil_gbox(int x0, int y0, int x1, int y1, int color);
void XQuil_gfill(int x0, int y0, int x1, int y1, int color);
void XQuil_gclr();
int XQuil_gpalet(int index, int color);
void XQuil_ghome(int lower);
int XQuil_gcolor(int color);
int XQuil_gpoint();

}  // namespace quil
