// Values in effect at a position: channel, program, bank and key signature.
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"

namespace quil {

namespace {


// The last event position at or before pos, or -1 on an empty buffer.
int last_at(int pos) {
  int last = trk_bytes(track) - EVENT;
  return pos > last ? last : pos;
}

}  // namespace

int channele_no(int pos) {
  const u8 *ev = trk[track];
  for (int q = last_at(pos - EVENT); q >= 0; q -= EVENT) {
    if (ev[q] == EV_MIDI_CH) return ev[q + 2];
    if (ev[q] == EV_PROGRAM) return ev[q + 3];
  }
  return mch[track];
}

int prog_no(int pos) {
  const u8 *ev = trk[track];
  for (int q = last_at(pos); q >= 0; q -= EVENT) {
    if (ev[q] == EV_PROGRAM || ev[q] == EV_BANKPROG) return ev[q + 2];
  }
  return 0;
}

int bank_no(int pos) {
  const u8 *ev = trk[track];
  int msb = -1, lsb = -1;
  for (int q = last_at(pos - EVENT); q >= 0 && (msb < 0 || lsb < 0); q -= EVENT) {
    const u8 *e = ev + q;
    if (msb < 0 && (e[0] == EV_BANKPROG || (e[0] == EV_CONTROL && e[2] == 0))) msb = e[3];
    if (lsb < 0 && e[0] == EV_CONTROL && e[2] == 32) lsb = e[3];
  }
  if (msb < 0 || msb >= 128) msb = 0;
  if (lsb < 0 || lsb >= 128) lsb = 0;
  return lsb * 256 + msb;
}

int scale_no(int pos) {
  const u8 *ev = trk[track];
  for (int q = last_at(pos); q >= 0; q -= EVENT) {
    if (ev[q] == EV_MUSIC_KEY) return ev[q + 1];
    if (is_boundary(ev[q])) break;
  }
  return bkey;
}

}  // namespace quil
