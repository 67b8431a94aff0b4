// The keys of the editor's heavier commands, and the ramps and glides with
// their questions on the message line.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "console/key_calls.h"
#include "console/key_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/editor_utilities.h"
#include "editor/track_editor.h"
#include "transform/ramp.h"
#include "transform/same_extract.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

// CTRL with "^" and "]" type these characters (the key number may be 0).
constexpr int CH_CTRL_CARET = 0x1E, CH_CTRL_BRACKET = 0x1D;

// The name on the message line without its trailing blanks.
void show_name(const char *name) {
  char text[32];
  std::snprintf(text, sizeof text, "%s", name);
  for (std::size_t n = std::strlen(text); n > 0 && text[n - 1] == ' ';) text[--n] = 0;
  msg(text);
}

bool ramp_key(int pos, const u8 *e, const u8 *f) {
  ramp r;
  if (!ramp_plan(e, f, &r)) {
    msg_clr();
    return false;
  }
  show_name(r.name);
  _iocs_b_print(" COUNT=");
  int k = vinput(0, 0x803);
  ed_sync_shift();
  msg_clr();
  if (es || k < 2 || k > r.steps) return false;
  undobuf(0);
  return ramp_write(pos, r, k) == 0;
}

// "1" white keys only, "2" every semitone, 0 after ESC; a key typed ahead
// counts.
int glide_mode() {
  msg("Mode: (w=1/w+b=2)");
  for (;;) {
    key_wait();
    int c = _dos_inpout(0xFF) & 0xFF;
    if (c == CH_ESC) return 0;
    if (c == '1' || c == '2') return c - '0';
  }
}

bool glide_key(int pos, const u8 *e, const u8 *f) {
  static u8 notes[128];
  if (e[0] >= 0x80 || f[0] >= 0x80) {
    msg_clr();
    return false;
  }
  int mode = glide_mode();
  ed_sync_shift();
  msg_clr();
  int n = e[0] > f[0] ? e[0] - f[0] : f[0] - e[0];
  if (!mode || n < 2 || n > e[1]) return false;
  int c = glide_notes(e[0], f[0], mode, notes);
  if (c < 1) return false;
  undobuf(0);
  return glide_write(pos, notes, c) == 0;
}

// CTRL + "^": the marked range, or the whole track.
void same_extract_key() {
  int pos = ed.pos();
  int a = 0, len = ed_end();
  if (cplen < 0) {
    a = cpadd < pos ? cpadd : pos;
    len = cpadd < pos ? pos - cpadd : cpadd - pos;
  }
  if (len <= 0) return;
  int meas = meas_no(pos), step = sttm_no(pos);
  undobuf(0);
  same_meas_extr(track, a, len);
  trk_cluc();
  cplen = 0;
  int p = meas_add(meas);
  ed_place(p < 0 ? ed_end() : sttm_ad(p, step), ed.row);
}

}  // namespace

bool bendc(int pos, int mode) {
  if (pos >= ed_end()) return false;
  u8 e[4], f[4];
  std::memcpy(e, ed_ev(pos), EVENT);
  std::memcpy(f, ed_ev(pos + EVENT), EVENT);
  return (mode & 1) ? glide_key(pos, e, f) : ramp_key(pos, e, f);
}

int ed_util_key(int c, int k) {
  int s = ed_shift;
  int pos = ed.pos();
  int len = tr_len[track];
  bool changed = false;
  if (c == '\\' || c == '|') {
    // "\" on a track exclusive line belongs to the exclusive editor.
    if (c == '\\' && ed_ev(pos)[0] == EV_TR_EXCLU) return 0;
    changed = bendc(pos, c == '|' || (s & SFT_SHIFT) ? 1 : 0);
  } else if (c == 'R') {
    replicate(pos, s & SFT_SHIFT ? 1 : 0);
  } else if (c == 'T') {
    replicate2(pos, s & SFT_SHIFT ? 1 : 0);
  } else if (c == CH_CTRL_CARET || (k == XK_CARET && (s & SFT_CTRL) && !(s & SFT_SHIFT))) {
    same_extract_key();
    return 1;
  } else if (c == CH_CTRL_BRACKET || (k == XK_CLOSE_BRACKET && (s & SFT_CTRL))) {
    int r = find_rep(pos);
    if (r >= 0) ed_show_found(r);
    return 1;
  } else if (c == 'L' || c == 'S' || c == 'O') {
    partf(c == 'L' ? 0 : c == 'S' ? 1 : 2, pos);
  } else {
    return 0;
  }
  // A mark stays while the track is as it was.
  if (changed || tr_len[track] != len) ed_changed();
  else ed_redraw();
  return 1;
}

}  // namespace quil
