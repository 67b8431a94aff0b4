#include "transform/track_expand.h"

#include <cstring>
#include <vector>

#include "console/key_calls.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/track_shift.h"

namespace quil {

int repeat_ext(u8 *dst, int len) {
  // Output positions of the repeat starts still open; a track of n bytes
  // holds at most n / 4 of them.
  static std::vector<int> open;
  if (len > work_size) len = work_size;
  len &= ~(EVENT - 1);
  if (static_cast<int>(open.size()) < len / EVENT + 1) open.resize(static_cast<std::size_t>(len / EVENT + 1));
  const long long cap = TRACK_SIZE;
  int depth = 0;
  long long o = 0;
  int result = 0;
  for (int p = 0; p < len; p += EVENT) {
    const u8 *e = dat + p;
    if (e[0] == EV_REPEAT_END && depth > 0) {
      int s = open[static_cast<std::size_t>(--depth)];
      int n = e[1];
      if (n != 0 && n != 255) {
        // The body written after the start moves down over it and is
        // written n times in all.
        long long body = o - s - EVENT;
        if (s + n * body > cap) {
          result = -1;
          break;
        }
        u8 *b = dst + s;
        std::memmove(b, b + EVENT, static_cast<std::size_t>(body));
        for (int i = 1; i < n; ++i) std::memcpy(b + i * body, b, static_cast<std::size_t>(body));
        o = s + n * body;
        continue;
      }
    } else if (e[0] == EV_REPEAT_START) {
      open[static_cast<std::size_t>(depth++)] = static_cast<int>(o);
    }
    if (o + EVENT > cap) {
      result = -1;
      break;
    }
    std::memcpy(dst + o, e, EVENT);
    o += EVENT;
  }
  keyclr();
  return result < 0 ? -1 : static_cast<int>(o);
}

int trk_ext_sub(int t, u8 *dst) {
  int n = same_ext_sub(t, 0, trk_bytes(t), 0);
  // The same-measure stage stops short of its buffer's end only when it
  // wrote everything.
  int r = n + EVENT > work_size ? -1 : repeat_ext(dst, n);
  if (r < 0) {
    msg("Track buffer exhausted.");
    return 0;
  }
  return r;
}

}  // namespace quil
