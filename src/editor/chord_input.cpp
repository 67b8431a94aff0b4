// Chord input: a chord type, root and inversion chosen on the cursor note
// with the function keys and the cursor keys, then entered as one chord.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/key_tables.h"
#include "core/chord.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/note_input.h"
#include "editor/track_editor.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"
#include "play/play_position.h"
#include "special/graphics_view.h"

namespace quil {

namespace {

// Modifier events of SHIFT: pressed, released.
enum : int { K_SHIFT_DOWN = 0x70, K_SHIFT_UP = 0xF0 };

void show(int root, int type, const u8 *notes, int n) {
  char text[96];
  int len = std::snprintf(text, sizeof text, "chord :%s:%s:", keystr(root), chord_name[type]);
  for (int i = 0; i < n && len < 90; ++i) len += std::snprintf(text + len, sizeof text - len, " %s", keystr(notes[i]));
  msg(text);
}

// The chord placed for a moment and taken out again, the cursor note as
// it was: only what was inserted is removed.
void audition(int pos, const u8 *notes, int n) {
  u8 own = trk[track][pos];
  if (chord_ins(pos, notes, n) != 0) return;
  // The image for the player is laid out at once, so the chord sounds after
  // it is taken out again.
  poplay(pos + (n - 1) * EVENT, PLAY_CHORD);
  if (n > 1) ed_delete(pos, (n - 1) * EVENT);
  trk[track][pos] = own;
}

// The graphics view of the track with the chord in place, the cursor note
// as it was afterwards.
void preview(int pos, const u8 *notes, int n, int flags) {
  u8 own = trk[track][pos];
  bool placed = chord_ins(pos, notes, n) == 0;
  gra(pos, flags);
  if (!placed) return;
  if (n > 1) ed_delete(pos, (n - 1) * EVENT);
  trk[track][pos] = own;
}

}  // namespace

void chord_dis(int a) {
  const char *labels[10];
  for (int i = 0; i < 10; ++i) labels[i] = chord_name[(a + i) % CHORD_TYPES];
  label_bar(a != 0, labels);
}

int chord_ins(int pos, const u8 *notes, int n) {
  static u8 events[CHORD_NOTES * EVENT];
  if (n < 1 || n > CHORD_NOTES) return 0;
  const u8 *cur = trk[track] + pos;
  for (int i = 0; i < n - 1; ++i) {
    u8 *e = events + i * EVENT;
    e[0] = notes[i];
    e[1] = 0;
    e[2] = cur[2];
    e[3] = cur[3];
  }
  if (n > 1 && ed_insert(pos, events, (n - 1) * EVENT) != 0) return 1;
  trk[track][pos + (n - 1) * EVENT] = notes[n - 1];
  return 0;
}

int ret_chord(int pos) {
  u8 notes[CHORD_NOTES];
  if (pos < 0 || pos >= trk_bytes(track) || trk[track][pos] > 0x7F) return 0;
  undobuf(0);
  int root = trk[track][pos], type = 0;
  int n = chord_build(root, type, notes);
  chord_dis(0);
  bool done = false;
  // The view is drawn whenever the chord changed, with its frame the first
  // time and after its mode changed.
  bool stale = true, framed = false;
  while (!done) {
    show(root, type, notes, n);
    if (grpmode != 0 && stale) {
      preview(pos, notes, n, framed ? GRA_NO_FRAME : 0);
      framed = true;
    }
    stale = false;
    int code = _iocs_b_keyinp();
    int shift = XQuil_last_key_shift() & SFT_SHIFT;  // as it was when the key came
    int k = (code >> 8) & 0xFF, c = code & 0xFF;
    bool rebuild = false;
    if (code >= 0x7000) {
      if (k == K_SHIFT_DOWN) chord_dis(10);
      else if (k == K_SHIFT_UP) chord_dis(0);
      continue;
    }
    if (k == XK_ESC || c == CH_ESC) {
      fnc_dis(shift ? 1 : 0);
      msg_clr();
      return 0;
    }
    if (c == CH_RETURN) {
      done = true;
    } else if (k >= XK_F1 && k <= XK_F10) {
      type = k - XK_F1 + (shift ? 10 : 0);
      rebuild = true;
    } else if (k == XK_LEFT || c == CH_LEFT) {
      type = (type + CHORD_TYPES - 1) % CHORD_TYPES;
      rebuild = true;
    } else if (k == XK_RIGHT || c == CH_RIGHT) {
      type = (type + 1) % CHORD_TYPES;
      rebuild = true;
    } else if (k == XK_UP || c == CH_UP) {
      chord_up(notes, n);
      stale = true;
    } else if (k == XK_DOWN || c == CH_DOWN) {
      chord_down(notes, n);
      stale = true;
    } else if (k == XK_ROLL_DOWN) {
      rebuild = root > 0;
      if (rebuild) --root;
    } else if (k == XK_ROLL_UP) {
      rebuild = root <= 126;
      if (rebuild) ++root;
    } else if (c == 7) {
      if (edit_scr == 0) {
        noed_cls();
        gra_c_off();
        grpmode = static_cast<u8>(gra_next_mode(grpmode));
        stale = true;
        framed = false;
      }
    } else if (c == 'M' || c == 'm' || k == XK_XF1 || k == XK_UNDO) {
      audition(pos, notes, n);
    }
    if (rebuild) n = chord_build(root, type, notes);
    stale = stale || rebuild;
  }
  fnc_dis(_iocs_b_sftsns() & SFT_SHIFT ? 1 : 0);
  msg_clr();
  if (n < 2 || chord_ins(pos, notes, n) != 0) return 0;
  return (n - 1) * EVENT;
}

}  // namespace quil
