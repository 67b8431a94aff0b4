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

// A unit can only start again where its first event occurs again, so for
// each event of a run the next equal one is found first (a hash of the
// events, cleared by generation), and so is the next event holding a byte
// of 0xF0 or more (a step, gate or velocity of 240 or more), which no
// repeated unit may hold. Indexes are event numbers.
struct run_index {
  static constexpr int EVENTS = 65536;  // more than any track holds
  static constexpr int SLOTS = 1 << 17;
  int next_same[EVENTS];
  int next_bad[EVENTS];
  u32 key[SLOTS];
  int at[SLOTS];
  unsigned gen[SLOTS];
  unsigned current = 0;

  static u32 word(const u8 *e) { return e[0] | e[1] << 8 | e[2] << 16 | static_cast<u32>(e[3]) << 24; }

  void build(const u8 *ev, int from, int to) {
    ++current;
    int bad = to / EVENT;
    for (int q = to / EVENT - 1; q >= from / EVENT; --q) {
      const u8 *e = ev + q * EVENT;
      if (e[1] >= 0xF0 || e[2] >= 0xF0 || e[3] >= 0xF0) bad = q;
      next_bad[q] = bad;
      u32 w = word(e);
      u32 h = (w * 2654435761u) >> 15;
      while (gen[h] == current && key[h] != w) h = (h + 1) & (SLOTS - 1);
      next_same[q] = gen[h] == current ? at[h] : -1;
      gen[h] = current;
      key[h] = w;
      at[h] = q;
    }
  }
};

run_index s_index;

}  // namespace

int repeat_comp(int t) {
  dclr();
  u8 *ev = trk[t];
  int n = trk_bytes(t);
  run_index &x = s_index;
  int i = 0, o = 0;
  int run_end = 0;  // end of the run that holds i (a run's tail is a run)
  while (i < n) {
    if (i >= run_end) {
      run_end = i + run_len(ev, i, n);
      if (run_end - i > EVENT) x.build(ev, i, run_end);
    }
    int r = run_end - i;
    int u = 0, k = 1;
    bool found = false;
    if (r > EVENT) {
      int first = i / EVENT;
      for (int q = x.next_same[first]; q >= 0 && !found; q = x.next_same[q]) {
        u = (q - first) * EVENT;
        if (2 * u > r || x.next_bad[first] < q) break;
        for (k = 1; k < MAX_COUNT && (k + 1) * u <= r &&
                    std::memcmp(ev + i, ev + i + k * u, static_cast<std::size_t>(u)) == 0;)
          ++k;
        found = k >= 4 || (k >= 3 && u >= 8) || (k >= 2 && u >= 12);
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
