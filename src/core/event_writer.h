// Four-byte track events appended to a buffer of fixed size.
#pragma once
#include "core/types.h"

namespace quil {

struct event_writer {
  u8 *buf;
  int len;
  int cap;  // bytes

  // Appends one event; false (nothing written) when it does not fit.
  bool put(int code, int b1, int b2 = 0, int b3 = 0) {
    if (len + 4 > cap) return false;
    u8 *e = buf + len;
    e[0] = static_cast<u8>(code);
    e[1] = static_cast<u8>(b1);
    e[2] = static_cast<u8>(b2);
    e[3] = static_cast<u8>(b3);
    len += 4;
    return true;
  }
  // Rests of at most 240 steps each for `steps`; false when they do not fit.
  bool rests(long long steps) {
    for (; steps > 0; steps -= 240)
      if (!put(0, steps > 240 ? 240 : static_cast<int>(steps))) return false;
    return true;
  }
};

}  // namespace quil
