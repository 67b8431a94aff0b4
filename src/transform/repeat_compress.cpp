#include <cstring>

#include "core/event_model.h"
#include "core/song_store.h"
#include "transform/track_compress.h"

namespace quil {

namespace {

constexpr int MAX_COUNT = 254;  // a repeat end's count byte; 0 and 255 mean one pass

// Bytes of the run of timed events at p. An event followed by continuation
// events (an exclusive with its data) ends the run before it: it never
// becomes part of a unit.
int run_len(const u8 *ev, int p, int n) {
  int q = p;
  while (q < n && ev[q] <= EV_LAST_TIMED && !(q + EVENT < n && ev[q + EVENT] == EV_CONTINUE)) q += EVENT;
  return q - p;
}

// A unit holding a byte of 0xF0 or more (a step, gate or velocity of 240 or
// more) is never repeated.
bool repeatable(const u8 *unit, int u) {
  for (int i = 0; i < u; ++i)
    if (unit[i] >= 0xF0) return false;
  return true;
}

}  // namespace

int repeat_comp(int t) {
  dclr();
  u8 *ev = trk[t];
  int n = trk_bytes(t);
  int i = 0, o = 0;
  int run_end = 0;  // end of the run that holds i (a run's tail is a run)
  while (i < n) {
    if (i >= run_end) run_end = i + run_len(ev, i, n);
    int r = run_end - i;
    int u = EVENT, k = 1;
    bool found = false;
    for (; r > EVENT && 2 * u <= r; u += EVENT) {
      if (!repeatable(ev + i + u - EVENT, EVENT)) break;  // every longer unit holds it too
      if (std::memcmp(ev + i, ev + i + u, EVENT) != 0) continue;
      for (k = 1; k < MAX_COUNT && (k + 1) * u <= r && std::memcmp(ev + i, ev + i + k * u, static_cast<std::size_t>(u)) == 0;)
        ++k;
      if (k >= 4 || (k >= 3 && u >= 8) || (k >= 2 && u >= 12)) {
        found = true;
        break;
      }
    }
    if (!found) {
      if (o != i) std::memcpy(ev + o, ev + i, EVENT);
      i += EVENT;
      o += EVENT;
      continue;
    }
    // The unit moves into place first: the marks around it are written
    // over copies already counted, never over unread events.
    std::memmove(ev + o + EVENT, ev + i, static_cast<std::size_t>(u));
    const u8 start[4] = {EV_REPEAT_START, 0, 0, 0};
    const u8 end[4] = {EV_REPEAT_END, static_cast<u8>(k), 0, 0};
    std::memcpy(ev + o, start, EVENT);
    std::memcpy(ev + o + EVENT + u, end, EVENT);
    o += u + 2 * EVENT;
    i += k * u;
  }
  tr_len[t] = o;
  return o;
}

}  // namespace quil
