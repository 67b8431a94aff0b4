// The track editor's note input keys: chord (X), MML (U), and the notes
// that arrive from MIDI input while the editor waits for a key.
#include <chrono>

#include "console/key_buffer.h"
#include "console/key_calls.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/note_input.h"
#include "editor/track_editor.h"
#include "midi/midi_input.h"
#include "ui/toolkit_keys.h"
#include "play/play_position.h"
#include "core/work_area.h"
#include "midi/midi_bytes.h"

namespace quil {

namespace {

constexpr int POLL_MS = 10;

// After an entry of len bytes in front of the cursor line: the cursor moves
// down over them and stays on its line.
void entered(int len) {
  if (len <= 0) return;
  ed_changed();
  for (int i = 0; i < len / EVENT; ++i) cur_down(&ed.top, &ed.row);
}

void chord_key() {
  int pos = ed.pos();
  const u8 *ev = trk[track];
  // On a measure end or reference right after a note, the chord is built
  // on that note.
  if (is_boundary(ev[pos]) && pos > 0) {
    int before = real_po(pos, 1);
    if (ev[before] <= 0x7F) {
      cur_up(&ed.top, &ed.row);
      pos = ed.pos();
    }
  }
  if (trk[track][pos] > 0x7F) return;
  entered(ret_chord(pos));
}

}  // namespace

int ed_input_key(int c) {
  if (c == 'X') chord_key();
  else if (c == 'U') entered(mml_inp(ed.pos()));
  else return 0;
  return 1;
}

int ed_key_midi(int wait_ms) {
  using clock = std::chrono::steady_clock;
  clock::time_point until = clock::now() + std::chrono::milliseconds(wait_ms < 0 ? 0 : wait_ms);
  for (;;) {
    int code = XQuil_get_key(KEY_NO_WAIT | KEY_PEEK | KEY_MODIFIERS);
    if (code >= 0x7000) {
      ed_modifier(_iocs_b_keyinp());
      continue;
    }
    if (code) return ed_key();
    int b = midi_get();
    if (b >= 0) {
      // With thru mode on a song playing is stopped, then the byte echoed.
      if (thrumode && b < 0xF8) {
        if (rcd && rcd->play_state) poplay(0, PLAY_STOP);
        midi_put_byte(b);
      }
      if (inpmode >= 2 && !(ed_shift & SFT_SHIFT) && (b & 0xF0) == 0x90) return -b;
      continue;
    }
    if (wait_ms >= 0) {
      if (clock::now() >= until) return 0;
      // Work is still due when the wait ends: a script waiting for the
      // editor to settle waits for it too.
      XQuil_core_active();
    }
    sleep_ms(POLL_MS);
  }
}

void ed_midi_key(int status) {
  int r = ret_midi(status, inpmode, ed.pos());
  ed_sync_shift();
  if (r == MIDI_MEASURE_KEY) ed_edit_key('*', '*', 0);
  else if (r == MIDI_BS_KEY) ed_edit_key(8, 8, 0);
  else entered(r);
}

}  // namespace quil
