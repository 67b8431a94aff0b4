// Reversing the time order of the copy buffer into a track.
#include <cstring>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"

namespace quil {

namespace {

// Events that travel with the data that follows them.
bool in_chain(u8 code) {
  return code == EV_COMMENT || code == EV_CONTINUE || code == EV_TR_EXCLU || code == EV_EXT_CMD;
}

}  // namespace

void dat_rev(int t, int dst, int len) {
  len &= ~(EVENT - 1);
  if (len < 2 * EVENT || len > TRACK_SIZE || dst < 0 || dst + len > tr_alc[t]) return;
  const u8 *src = cpbuf;
  u8 *out = trk[t] + dst;
  int o = 0;
  auto put = [&](int from, int to) {  // copies src[from, to) in order
    std::memcpy(out + o, src + from, static_cast<std::size_t>(to - from));
    o += to - from;
  };
  for (int i = len - EVENT; i >= 0;) {
    u8 code = src[i];
    int from = i;
    if (code == EV_CONTINUE || code == EV_COMMENT) {
      // A run of comments and exclusives with their data stays as it was.
      while (from > 0 && in_chain(src[from - EVENT])) from -= EVENT;
    } else if (code < 0xF0 && src[i + 1] > 0) {
      // A note with its chord members before it (ST 0) stays a chord.
      while (from > 0 && src[from - EVENT] < 0xF0 && src[from - EVENT + 1] == 0) from -= EVENT;
    }
    put(from, i + EVENT);
    if (code == EV_REPEAT_END) out[o - EVENT] = EV_REPEAT_START;
    else if (code == EV_REPEAT_START) out[o - EVENT] = EV_REPEAT_END;
    i = from - EVENT;
  }
  // Each reversed repeat takes its count from its former end, now the start
  // that matches it.
  for (int q = len - EVENT; q >= 0; q -= EVENT) {
    if (out[q] != EV_REPEAT_END) continue;
    int depth = 0;
    for (int r = q - EVENT; r >= 0; r -= EVENT) {
      if (out[r] == EV_REPEAT_END) {
        ++depth;
      } else if (out[r] == EV_REPEAT_START && depth-- == 0) {
        out[q + 1] = out[r + 1];
        break;
      }
    }
  }
}

}  // namespace quil
