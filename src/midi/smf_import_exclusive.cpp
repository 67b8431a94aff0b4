// Exclusive messages: Roland data sets to device, base-address and parameter
// events; every other message to a channel exclusive with continuation events.
#include "midi/smf_import_state.h"

namespace quil::smfin {

namespace {

constexpr int EXCLUSIVE_MAX = 32767;

void roland(const u8 *m, int n) {
  if (m[1] != exc_no || m[2] != exc_id) {
    exc_no = m[1];
    exc_id = m[2];
    entry(0xDF, 0, exc_no, exc_id);
  }
  int hi = m[4], mid = m[5], lo = m[6];
  int base_hi = -1, base_mid = -1;
  for (int k = 7; k <= n - 3; ++k) {
    if (hi != base_hi || mid != base_mid) {
      entry(0xDD, 0, hi, mid);
      base_hi = hi;
      base_mid = mid;
    }
    entry(0xDE, 0, lo, m[k]);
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
void put_bytes(const u8 *m, int n) {
  int i = 0;
  if (exc_pad && n > 0) {
    note[len - 1] = m[0];
    exc_pad = false;
    if (m[i++] == 0xF7) exc_open = false;
  }
  while (i < n && exc_open) {
    int a = m[i];
    if (a == 0xF7) {
      entry(0xF7, 0, 0xF7, 0xF7);
      exc_open = false;
    } else if (i + 1 >= n) {
      entry(0xF7, 0, a, 0xF7);
      exc_pad = true;
    } else {
      int b = m[i + 1];
      entry(0xF7, 0, a, b);
      if (b == 0xF7) exc_open = false;
    }
    i += 2;
  }
  exc_end = len;
}

}  // namespace

void exclusive(const smf_event &ev) {
  const u8 *m = ev.data;
  int n = ev.len;
  if (n > EXCLUSIVE_MAX) {
    warn("Exclusive message too long\n");
    return;
  }
  if (n >= 4 && m[0] == 0x41 && m[3] == 0x12) {
    if (n < 9) return;
    if (n <= 15 && m[n - 1] == 0xF7) {
      roland(m, n);
      return;
    }
  }
  bool follows = ev.status == 0xF7 && exc_open && exc_end == len && !full;
  if (!follows) {
    entry(0x98, 0, 0, 0);
    exc_open = true;
    exc_pad = false;
  }
  put_bytes(m, n);
}

}  // namespace quil::smfin
