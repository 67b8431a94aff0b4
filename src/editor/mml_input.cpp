// MML input: a line of music text typed on the message line and entered
// as events in front of the cursor line.
#include "console/iocs.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/mml.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "editor/note_input.h"
#include "editor/track_editor.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int MML_FIELD = 0x820;  // 32 characters, starting empty
constexpr int MML_EVENTS = 256;

// Step, gate and velocity of the nearest note before pos.
mml_start defaults(int pos) {
  mml_start s;
  const u8 *ev = trk[track];
  for (int p = pos - EVENT; p >= 0; p -= EVENT) {
    const u8 *e = ev + p;
    if (e[0] > 0x7F) continue;
    s.st = e[1] ? e[1] : 48;
    s.gt = e[2] ? e[2] : (s.st < 3 ? 0 : s.st - 2);
    s.vel = e[3] ? e[3] : 64;
    break;
  }
  return s;
}

}  // namespace

int mml_inp(int pos) {
  static u8 events[MML_EVENTS * EVENT];
  if (pos < 0 || pos >= trk_bytes(track)) return 0;
  mml_start s = defaults(pos);
  s.key = (trrhy[track] & 0x80) ? 0 : scale_no(pos);
  char text[40] = "";
  msg("MML:");
  sinput(text, MML_FIELD);
  ed_sync_shift();
  if (es) {
    msg_clr();
    return 0;
  }
  jstrupr(text);
  int n = mml_read(text, s, events, sizeof events);
  if (n > 0 && ed_insert(pos, events, n) != 0) {
    snsclr();
    return 0;
  }
  msg_clr();
  return n;
}

}  // namespace quil
