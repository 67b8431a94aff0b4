/*
 * Shows the key signature and reads keys until RETURN or ESC, holding bit 4 of the key byte in m
 * and the low four bits in n.
 */
#include "ui/scale_select.h"

#include "console/iocs.h"
#include "console/key_calls.h"
#include "core/event_text.h"

namespace quil {

int scale_sel(int x, int y, int key) {
  int n = key & 0x0F, m = key & 0x10;
  for (;;) {
    _iocs_b_locate(x, y);
    _iocs_b_print(scale_str(m + n));
    key_wait();
    int code = _iocs_b_keyinp();
    int c = code & 0xFF, k = (code >> 8) & 0xFF;
    // A digit keeps bit 3: from n = 3, '-' gives 11 and then '5' gives 13.
    if (c == ' ') m = 16 - m;
    else if (c == '#' || c == '+') n &= 7;
    else if (c == '-' || c == 'B' || c == 'b') n |= 8;
    else if (c >= '0' && c <= '7') n = (c - '0') + (n & 8);
    else if (k == 0x38 && c == 0) { if (n < 15) ++n; }
    else if (k == 0x39 && c == 0) { if (n > 0) --n; }
    else if (c == 13) return m + n;
    else if (c == 27) return -1;
  }
}

}  // namespace quil
