// Exclusive messages: Roland data sets to device, base-address and parameter
// events; every other message to a channel exclusive with continuation events.
#include "midi/smf_import_state.h"

namespace quil::smfin {

namespace {

constexpr int EXCLUSIVE_MAX = 32767;

void roland(import_state *s, const u8 *m, int n) {
  if (m[1] != s->exc_no || m[2] != s->exc_id) {
    s->exc_no = m[1];
    s->exc_id = m[2];
    entry(s, 0xDF, 0, s->exc_no, s->exc_id);
  }
  int hi = m[4], mid = m[5], lo = m[6];
  int base_hi = -1, base_mid = -1;
  for (int k = 7; k <= n - 3; ++k) {
    if (hi != base_hi || mid != base_mid) {
      entry(s, 0xDD, 0, hi, mid);
      base_hi = hi;
      base_mid = mid;
    }
    entry(s, 0xDE, 0, lo, m[k]);
    // Addresses count in 7-bit digits.
    if (++lo > 127) {
      lo = 0;
      if (++mid > 127) {
        mid = 0;
        hi = (hi + 1) & 0x7F;
      }
    }
  }
}

// The message's bytes two to a continuation event, up to and including 0xF7.
// An odd last byte is paired with a 0xF7 marker, which a following 0xF7
// packet replaces.
void put_bytes(import_state *s, const u8 *m, int n) {
  int i = 0;
  if (s->exc_pad && n > 0) {
    s->note[s->len - 1] = m[0];
    s->exc_pad = false;
    if (m[i++] == 0xF7) s->exc_open = false;
  }
  while (i < n && s->exc_open) {
    int a = m[i];
    if (a == 0xF7) {
      entry(s, 0xF7, 0, 0xF7, 0xF7);
      s->exc_open = false;
    } else if (i + 1 >= n) {
      entry(s, 0xF7, 0, a, 0xF7);
      s->exc_pad = true;
    } else {
      int b = m[i + 1];
      entry(s, 0xF7, 0, a, b);
      if (b == 0xF7) s->exc_open = false;
    }
    i += 2;
  }
  s->exc_end = s->len;
}

}  // namespace

void exclusive(import_state *s, const smf_event &ev) {
  const u8 *m = ev.data;
  int n = ev.len;
  if (n > EXCLUSIVE_MAX) {
    warn("Exclusive message too long\n");
    return;
  }
  if (n >= 4 && m[0] == 0x41 && m[3] == 0x12) {
    if (n < 9) return;
    if (n <= 15 && m[n - 1] == 0xF7) {
      roland(s, m, n);
      return;
    }
  }
  bool follows = ev.status == 0xF7 && s->exc_open && s->exc_end == s->len && !s->full;
  if (!follows) {
    entry(s, 0x98, 0, 0, 0);
    s->exc_open = true;
    s->exc_pad = false;
  }
  put_bytes(s, m, n);
}

}  // namespace quil::smfin
