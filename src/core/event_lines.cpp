// Moving by lines (an event with its continuation events) and between tracks.
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"

namespace quil {

int real_ad(int pos, int n) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos < 0) pos = 0;
  // Moving on stops at the track length, the position after the end event.
  for (; n > 0 && pos < len; --n) {
    pos += EVENT;
    while (pos < len && ev[pos] == EV_CONTINUE) pos += EVENT;
  }
  return pos > len ? len : pos;
}

int real_po(int pos, int n) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos > len) pos = len;
  for (; n > 0 && pos > 0; --n) {
    pos -= EVENT;
    while (pos > 0 && ev[pos] == EV_CONTINUE) pos -= EVENT;
  }
  return pos < 0 ? 0 : pos;
}

int line_start(int pos) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos > len - EVENT) pos = len - EVENT;
  if (pos < 0) return 0;
  pos &= ~(EVENT - 1);
  while (pos > 0 && ev[pos] == EV_CONTINUE) pos -= EVENT;
  return pos;
}

int real_cy(int a, int b) {
  int n = 0;
  while (b > a && b > 0) {
    b = real_po(b, 1);
    ++n;
  }
  return n;
}

void trk_next(int mode) {
  int step = (mode & 1) ? 1 : TRACKS - 1;
  for (int t = (track + step) % TRACKS; t != track; t = (t + step) % TRACKS) {
    if (tr_len[t] == EVENT) continue;
    if (mode > 1 && !(rcd && rcd->trace_valid[t])) continue;
    track = t;
    cplen = 0;
    return;
  }
}

}  // namespace quil
