/*
 * Converts between a track exclusive's continuation events and a flat byte buffer: exc_chain_read
 * unpacks the chain and gives its span, and exc_write_back packs edited data through exc_events
 * and fits that span of the track to the new length.
 */
#include "special/exc_track.h"

#include <cstring>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/track_shift.h"

namespace quil {

exc_chain_state exc_chain_read(int pos, exc_buf &x, int *span) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  int p = pos + EVENT;
  int n = 0;
  bool ended = false, extra = false, long_msg = false;
  for (; p + EVENT <= len && ev[p] == EV_CONTINUE; p += EVENT)
    for (int k = 2; k < 4; ++k) {
      u8 b = ev[p + k];
      if (ended) {
        if (b != EXC_F7) extra = true;
      } else if (b == EXC_F7) {
        ended = true;
      } else if (n < x.cap - 1) {
        // Filling stops one short of cap, which keeps room for the F7 added after the loop.
        x.d[n++] = b;
      } else {
        long_msg = true;
      }
    }
  x.d[n++] = EXC_F7;
  x.n = n;
  if (x.cur >= n) x.cur = n - 1;
  *span = p - pos;
  if (long_msg) return CHAIN_TOO_LONG;
  return extra ? CHAIN_EXTRA : CHAIN_OK;
}

// The worst case is data of nothing but F0: n = 3 with two F0s makes three heads and three F7
// pairs, six events of the eight reserved.
int exc_events_max(int n) { return EVENT * (2 + 2 * n); }

int exc_events(const u8 *head, const u8 *data, int n, u8 *ev) {
  std::memcpy(ev, head, EVENT);
  int len = EVENT;
  if (n <= 1) return len;
  u8 pair[2];
  int half = 0;
  auto put = [&](u8 b) {
    pair[half++] = b;
    if (half < 2) return;
    const u8 e[4] = {EV_CONTINUE, 0, pair[0], pair[1]};
    std::memcpy(ev + len, e, EVENT);
    len += EVENT;
    half = 0;
  };
  // Data 41 10 42 closes as (41 10) (42 F7); 41 10 alone needs a further pair, (F7 F7).
  auto close = [&] {
    put(EXC_F7);
    if (half) put(EXC_F7);
  };
  for (int i = 0; i < n - 1; ++i) {
    if (data[i] != EXC_F0) {
      put(data[i]);
      continue;
    }
    close();
    const u8 e[4] = {EV_TR_EXCLU, 0, 0, 0};
    std::memcpy(ev + len, e, EVENT);
    len += EVENT;
  }
  close();
  return len;
}

int exc_write_back(int pos, int *span, const u8 *data, int n) {
  static u8 ev[EVENT * (2 + 2 * EXC_MAX)];
  if (n > EXC_MAX || n < 1) return -1;
  int len = exc_events(trk[track] + pos, data, n, ev);
  int old = *span;
  // Making room can fail, so it comes before the copy and the update of *span.
  if (len > old) {
    if (trk_shift(pos + old, len - old) != 0) return -1;
  } else if (len < old) {
    trk_delete(pos + len, old - len);
  }
  std::memcpy(trk[track] + pos, ev, static_cast<std::size_t>(len));
  *span = len;
  return 0;
}

}  // namespace quil
