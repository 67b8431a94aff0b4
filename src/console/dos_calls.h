// The DOS call layer: directory search, current directory, memory, function
// keys, the centisecond clock, the (absent) mouse and a few formatting
// routines of the X68000 library, mapped onto the host.
#pragma once
#include <cstddef>
#include <ctime>

#include "console/dos_file.h"
#include "core/types.h"

namespace quil {

// Search record of _dos_files/_dos_nfiles. The fields in front of atr keep
// the shape of the X68000 record and are not filled.
struct filbuf {
  u8 searchatr, driveno;
  u32 dirsec;
  u16 dirlft, dirpos;
  char filename[8], ext[3];
  u8 atr;        // 0x10 directory, 0x21 anything else
  u16 time;      // time word
  u16 date;      // date word
  u32 filelen;   // size (low 32 bits)
  char name[23]; // at most 22 bytes and a NUL
};

constexpr int DOS_NO_FILES = -3;

int _dos_files(filbuf *record, const char *pattern);
int _dos_nfiles(filbuf *record);

// Time and date words of a local time: hour, minute, seconds / 2; and
// (year - 1900) mod 128, month from 0, day.
u16 dos_time_word(const std::tm &t);
u16 dos_date_word(const std::tm &t);

void _dos_rename(const char *old_name, const char *new_name);
void _dos_delete(const char *name);
void _dos_chdir(const char *path);
// The current directory without its leading "/"; -1 when it cannot be
// determined or does not fit 256 bytes (the buffer is then not written).
int _dos_curdir(int drive, char *buf);
int _dos_curdrv();
int _dos_drvctrl(int mode, int drive);
int dskf(int drive);

constexpr std::uintptr_t DOS_NO_MEMORY = 0x82000000u;
void *_dos_malloc(int size);
int _dos_setblock(void *block, int size);
int _dos_super(int stack);
void *memcpy_l(void *dst, const void *src, int n);

// Function-key definitions: F1-F10, SHIFT+F1-F10, and the twelve editing keys
// ROLL UP, ROLL DOWN, INS, DEL, UP, LEFT, RIGHT, DOWN, CLR, HELP, HOME, UNDO.
extern u8 fnc_func[320];
extern u8 fnc_sfunc[320];
extern u8 fnc_key[72];
int _dos_fnckeyst(int mode, const u8 *buf);
int _dos_fnckeygt(int mode, u8 *buf);
int _dos_c_fnkmod(int mode);

// Hundredths of a second from a monotonic clock, modulo ONTIME_WRAP; take
// differences modulo ONTIME_WRAP.
constexpr u32 ONTIME_WRAP = 8640000;
u32 _iocs_ontime();

int _iocs_ms_init();
int _iocs_ms_curon();
int _iocs_ms_curof();
int _iocs_ms_limit(int x0, int y0, int x1, int y1);
int _iocs_ms_getdt();
int mspos(int *px, int *py);

int b_striS(char *buf, int size, int value);
const char *tmasc(int time);
const char *dtasc(int date);

void scpanel_dsp();
void scinst_dsp();

}  // namespace quil
