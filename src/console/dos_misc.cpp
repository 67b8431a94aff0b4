// Memory, processor mode, the absent mouse, inert panel displays and the
// number formatting of the X68000 library.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/dos_calls.h"

namespace quil {

void *_dos_malloc(int size) {
  // malloc(0) may return null, so size 0 asks for one byte; a negative size fails without an
  // allocation.
  void *p = size >= 0 ? std::malloc(size ? static_cast<std::size_t>(size) : 1) : nullptr;
  // Failure is the value 0x82000000 and not null, so a null test does not detect it.
  return p ? p : reinterpret_cast<void *>(DOS_NO_MEMORY);
}

int _dos_setblock(void *, int) { return -1; }
int _dos_super(int) { return 1; }

void *memcpy_l(void *dst, const void *src, int n) {
  // Overlapping blocks are allowed. A negative n would become a huge size_t, hence the test.
  if (n > 0) std::memmove(dst, src, static_cast<std::size_t>(n));
  return dst;
}

int _iocs_ms_init() { return 0; }
int _iocs_ms_curon() { return 0; }
int _iocs_ms_curof() { return 0; }
int _iocs_ms_limit(int, int, int, int) { return 0; }
int _iocs_ms_getdt() { return 0; }
int mspos(int *, int *) { return 0; }

int b_striS(char *buf, int size, int value) {
  // Without room the number is only measured and buf is not touched.
  if (size <= 0) return std::snprintf(nullptr, 0, "%d", value);
  int n = std::snprintf(buf, static_cast<std::size_t>(size), "%d", value);
  if (n < 0) buf[0] = 0;
  return n;
}

void scpanel_dsp() {}
void scinst_dsp() {}

}  // namespace quil
