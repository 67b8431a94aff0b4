// A bounded event writer: the output buffers of the transformations, which
// refuse every event that would pass their capacity.
#pragma once
#include <cstring>

#include "core/song_store.h"
#include "core/types.h"

namespace quil {

struct event_out {
  u8 *buf;
  int cap;           // bytes the buffer may hold
  int len = 0;
  bool full = false;  // an event did not fit
  event_out(u8 *b, int c) : buf(b), cap(c) {}
  // Appends one event; false (and full) when it does not fit.
  bool put(const u8 *e) {
    if (len + EVENT > cap) {
      full = true;
      return false;
    }
    std::memcpy(buf + len, e, EVENT);
    len += EVENT;
    return true;
  }
  bool put(u8 code, u8 b1, u8 b2, u8 b3) {
    const u8 e[4] = {code, b1, b2, b3};
    return put(e);
  }
  u8 *at(int pos) { return buf + pos; }
};

}  // namespace quil
