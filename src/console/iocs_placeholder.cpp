// Stand-ins for the console calls until the emulated text and graphics screen
// exists: printing goes to the terminal, as it does before a screen is open;
// drawing, lamps, glyphs and function keys have no effect yet.
#include <cstring>

#include "console/host_api.h"
#include "console/iocs.h"

namespace quil {

int _iocs_b_print(const char *text) {
  host_terminal_out(text);
  return 0;
}
int _iocs_b_locate(int, int) { return 0; }
void _iocs_b_clr_al() {}
void _iocs_b_clr_ed() {}
int _iocs_crtmod(int) { return 0; }
void _iocs_g_clr_on() {}
int _iocs_ledmod(int, int) { return 0; }
int _iocs_defchr(int, int, const u8 *) { return 0; }
int _iocs_fntget(int, int, u8 *) { return 0; }
int _dos_c_curon() { return 0; }
int _dos_c_curoff() { return 0; }
int _dos_c_fnkmod(int) { return 0; }
int _dos_fnckeyst(int, const u8 *) { return 0; }
int _dos_fnckeygt(int, u8 *) { return 0; }

}  // namespace quil
