// The bytes of an exclusive as it is sent: the template values of a track or
// user exclusive turned into message bytes one by one.
#pragma once
#include "core/types.h"

namespace quil {

// The checksum that makes the low seven bits of sum plus it zero.
inline int exc_checksum(int sum) { return (128 - sum % 128) % 128; }

// 0x80 and 0x81 stand for the event's gate and velocity, 0x82 for the
// channel (0-15), 0x83 restarts the checksum sum and writes nothing, 0x84
// writes the checksum; F7 is written and ends the message; other values are
// written as they are. Every byte written but the closing F7 is added to the
// sum. A value that finds out full ends the message with over set (the
// caller drops it).
struct exc_fill {
  u8 *out;
  int cap;
  int n = 0;
  int sum = 0;
  int g = 0, v = 0, ch = 0;
  bool over = false;

  // Takes one value; true once the message has ended.
  bool take(int value) {
    if (value == 0x83) {
      sum = 0;
      return false;
    }
    int b;
    switch (value) {
      case 0x80: b = g; break;
      case 0x81: b = v; break;
      case 0x82: b = ch; break;
      case 0x84: b = exc_checksum(sum); break;
      default: b = value; break;
    }
    if (n == cap) {
      over = true;
      return true;
    }
    out[n++] = static_cast<u8>(b);
    if (value == 0xF7) return true;
    sum += b;
    return false;
  }
};

}  // namespace quil
