// Clean-ups of event data entering the song store (gomi_cut) and leaving it
// (same_cluc, dclr).
#include <cstring>

#include "core/event_model.h"
#include "core/song_store.h"

namespace quil {

int gomi_cut(u8 *ev, int n) {
  n &= ~(EVENT - 1);
  int i = 0, o = 0;
  auto copy = [&](int from) {
    std::memmove(ev + o, ev + from, EVENT);
    o += EVENT;
  };
  while (i < n) {
    u8 code = ev[i];
    if (code == 0x98 || code == EV_COMMENT) {
      copy(i);
      i += EVENT;
      while (i < n && ev[i] == EV_CONTINUE) {
        copy(i);
        i += EVENT;
      }
      // A measure end inside the chain moves behind the chain's continuation
      // events: each continuation after a measure end is copied out, and its
      // own slot becomes the measure end.
      int last_end = -1;
      int j = i;
      while (j + EVENT < n && ev[j] == EV_MEASURE_END && ev[j + EVENT] == EV_CONTINUE) {
        copy(j + EVENT);
        ev[j + EVENT] = EV_MEASURE_END;
        last_end = j + EVENT;
        j += EVENT;
      }
      if (last_end >= 0) i = last_end;
      continue;
    }
    if (code == EV_CONTINUE) {
      i += EVENT;
      continue;
    }
    copy(i);
    i += EVENT;
  }
  return o;
}

void trk_set_loaded(int t, int n) {
  if (n < EVENT) {
    trk[t][0] = EV_END;
    n = EVENT;
  }
  tr_len[t] = n;
  trk[t][n - EVENT] = EV_END;
}

void same_cluc(int t, int base) {
  static int table[MEASURE_TABLE];
  int k = add_set(t, table);
  int measures = k < MEASURE_TABLE ? k : MEASURE_TABLE;
  u8 *ev = trk[t];
  for (int p = 0; p <= tr_len[t] - 8; p += EVENT) {
    if (ev[p] != EV_SAME_MEASURE) continue;
    int m = ev[p + 1] + 256 * (ev[p + 2] & 3);
    int target = 0;
    bool resolved = false;
    // Follow references to references; a chain that loops is cut after as
    // many steps as the track has measures and treated as out of range.
    for (int steps = 0; m < measures && steps <= measures; ++steps) {
      target = table[m];
      if (target == p || ev[target] != EV_SAME_MEASURE) {
        resolved = true;
        break;
      }
      m = ev[target + 1] + 256 * (ev[target + 2] & 3);
    }
    if (resolved) {
      ev[p + 1] = static_cast<u8>(m & 0xFF);
      ev[p + 2] = static_cast<u8>((ev[p + 2] & 0xFC) | ((m >> 8) & 3));
    } else {
      target = 0;
    }
    int o = target + base + TRACK_HEADER;
    ev[p + 2] = static_cast<u8>((ev[p + 2] & 3) | (o & 0xFC));
    ev[p + 3] = static_cast<u8>((o >> 8) & 0xFF);
  }
}

void dclr() {
  for (int t = 0; t < TRACKS; ++t) {
    same_cluc(t, 0);
    u8 *ev = trk[t];
    for (int p = 0; p < tr_len[t]; p += EVENT) {
      u8 *e = ev + p;
      switch (e[0]) {
        case 0xE6:
        case 0xEA:
        case 0xEC: e[3] = 0; break;
        case 0xE7:
          if (e[2] == 0) e[2] = 1;
          break;
        case EV_COMMENT:
        case EV_CONTINUE: e[1] = 0; break;
        case EV_REPEAT_END: e[2] = e[3] = 0; break;
        case EV_REPEAT_START:
        case EV_MEASURE_END:
          e[1] = 1;
          e[2] = e[3] = 0;
          break;
        case EV_END:
          e[1] = e[2] = e[3] = EV_END;
          tr_len[t] = p + EVENT;
          break;
        default: break;
      }
    }
  }
}

}  // namespace quil
