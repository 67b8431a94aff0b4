// The IOCS graphics calls and the core's graphics library over the backend.
#include "console/backend.h"
#include "console/iocs.h"
#include "core/settings.h"

namespace quil {

// Line styles are not drawn: every line is solid.
void line(int x0, int y0, int x1, int y1, int color, int) {
  if (isxwin) XQuil_gline(x0, y0, x1, y1, color);
}

void line_style(int x0, int y0, int x1, int y1, int color, int style) {
  if (isxwin) XQuil_gline_style(x0, y0, x1, y1, color, style);
}

void box(int x0, int y0, int x1, int y1, int color, int) {
  if (isxwin) XQuil_gbox(x0, y0, x1, y1, color);
}

void fill(int x0, int y0, int x1, int y1, int color) {
  if (isxwin) XQuil_gfill(x0, y0, x1, y1, color);
}

void g_print(int x, int y, const char *str, int color) {
  if (!isxwin) return;
  XQuil_gcolor(color);
  XQuil_gputs(x, y, str);
}

// Characters are always drawn at their normal size.
void symbol(int x, int y, const char *str, int, int, int, int color, int) { g_print(x, y, str, color); }

// The colour of a dot cannot be read back.
int point(int, int) { return isxwin ? XQuil_gpoint() : 0; }

void KNJCTRL() {}
void OnGraphic() {}

int _iocs_home(int, int, int y) {
  if (isxwin) XQuil_ghome(y >= 512);
  return 0;
}

int _iocs_gpalet(int index, int color) { return isxwin ? XQuil_gpalet(index, color) : 0; }

void _iocs_g_clr_on() {
  if (isxwin) XQuil_gclr();
}

int _iocs_window(int, int, int, int) { return 0; }
int _iocs_tgusemd(int, int) { return 0; }

}  // namespace quil
