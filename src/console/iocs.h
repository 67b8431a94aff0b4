// The emulated X68000 console calls (IOCS and DOS families) that the core
// draws and reads through.
#pragma once
#include "core/types.h"

namespace quil {

int _iocs_b_print(const char *text);
int _iocs_b_locate(int x, int y);
void _iocs_b_clr_al();
void _iocs_b_clr_ed();
int _iocs_crtmod(int mode);
void _iocs_g_clr_on();
int _iocs_ledmod(int led, int on);
int _iocs_defchr(int size, int code, const u8 *pattern);
int _iocs_fntget(int size, int code, u8 *pattern);
int _dos_c_curon();
int _dos_c_curoff();
int _dos_c_fnkmod(int mode);
int _dos_fnckeyst(int mode, const u8 *buf);
int _dos_fnckeygt(int mode, u8 *buf);

}  // namespace quil
