// MIDI note input: notes played on a MIDI keyboard entered one by one
// (Mono), as chords (Poly), and in the step modes with a step time chosen
// afterwards by a function key or a key of the step-key table.
#include "console/fkey_strings.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/note_input.h"
#include "editor/track_editor.h"
#include "midi/midi_input.h"
#include "midi/module_send.h"
#include "ui/toolkit_labels.h"

namespace quil {

namespace {

enum : int { MODE_MONO = 2, MODE_POLY = 3, MODE_STEP = 4, MODE_POLY_STEP = 5 };
constexpr int COMMAND_KEY = 255;  // a step-key table step time that makes a key a command
constexpr int NEXT_NOTE_WAIT = 4; // hundredths waited for the next note in Mono and Step

bool note_on(int b) { return (b & 0xF0) == 0x90; }

// Mono and Step, after a note-on status: the notes struck in quick
// succession (in Step only the first); MIDI_ESC when ESC cancels.
int single_notes(bool step, midi_note *notes, int max) {
  int kept = 0;
  int next = -1;  // a note number already read
  for (;;) {
    int note = next >= 0 ? next : midi_in();
    next = -1;
    if (note == MIDI_ESC) return kept;
    if (note >= 0x80) {
      if (note_on(note)) continue;
      return kept;
    }
    int vel = midi_in();
    if (vel == MIDI_ESC) return kept;
    if (vel >= 0x80) {
      if (note_on(vel)) continue;
      return kept;
    }
    if (vel > 0) {
      if (kept < max) notes[kept++] = {static_cast<u8>(note), static_cast<u8>(vel)};
      if (step) return kept;
    }
    twait(NEXT_NOTE_WAIT);
    if (midi_esc_waiting()) return MIDI_ESC;
    int b = midi_look();
    if (b < 0) return kept;
    if (b < 0x80) next = b;
    else if (!note_on(b)) return kept;
  }
}

// The step and gate time of the nearest note before pos with a step time.
void default_times(int pos, int *st, int *gt) {
  *st = 48;
  *gt = 46;
  const u8 *ev = trk[track];
  for (int p = pos - EVENT; p >= 0; p -= EVENT) {
    const u8 *e = ev + p;
    if (e[0] > 0x7F || e[1] == 0) continue;
    *st = e[1];
    *gt = e[2] ? e[2] : e[1] - 1;
    return;
  }
}

// The step-time phase: a function key takes its ST/GT preset, a key of the
// step-key table its times; ESC keeps *st and *gt.
void step_times(int *st, int *gt) {
  fnc_dis(2);
  msg("MIDI INPUT(ST/GT)");
  int run = 0, held = -1;
  for (;;) {
    int b = midi_in_fk();
    if (b == MIDI_ESC) break;
    if (b >= MIDI_FKEY) {
      int k = (b - MIDI_FKEY) & 15;
      *st = stgt_tbl[k];
      *gt = b >= MIDI_SHIFT_FKEY ? 0 : stgt_tbl[10 + k];
      break;
    }
    if (b >= 0x80) {
      run = b;
      held = -1;
      continue;
    }
    if (!note_on(run)) continue;
    if (held < 0) {
      held = b;
      continue;
    }
    int note = held;
    held = -1;
    int s = keyst_table[note];
    if (b == 0 || s == 0 || s == COMMAND_KEY) continue;
    *st = s;
    *gt = keyst_table[128 + note];
    break;
  }
  fnc_dis(0);
  msg_clr();
}

}  // namespace

int ret_midi(int first, int mode, int pos) {
  static midi_note notes[MIDI_NOTES_MAX];
  static u8 events[MIDI_NOTES_MAX * EVENT];
  bool poly = mode == MODE_POLY || mode == MODE_POLY_STEP;
  bool step = mode == MODE_STEP || mode == MODE_POLY_STEP;
  msg("MIDI INPUT(NOTE)");
  int n = poly ? polykey(first, notes, MIDI_NOTES_MAX) : single_notes(step, notes, MIDI_NOTES_MAX);
  msg_clr();
  // What a programmed function key would still type is not wanted here.
  fkey_clear();
  if (n == MIDI_ESC) return MIDI_ESC;
  if (n <= 0) return 0;
  bool rest = false;
  if (step && keyst_table[notes[0].note] == COMMAND_KEY) {
    switch (keyst_table[128 + notes[0].note]) {
      case 0:
        rest = true;
        n = 1;
        notes[0].note = 0;
        break;
      case 1: return MIDI_MEASURE_KEY;
      case 2: return MIDI_BS_KEY;
      default: break;
    }
  }
  int len = n * EVENT;
  if (pos < 0 || pos >= trk_bytes(track) || trk_check(len) != 0) return 0;
  int st, gt;
  default_times(pos, &st, &gt);
  if (step) {
    step_times(&st, &gt);
    fkey_clear();
  }
  if (rest) gt = 0;
  for (int i = 0; i < n; ++i) {
    u8 *e = events + i * EVENT;
    e[0] = notes[i].note;
    e[1] = static_cast<u8>(poly && i < n - 1 ? 0 : st);
    e[2] = static_cast<u8>(gt);
    e[3] = gt ? notes[i].vel : 0;
  }
  if (ed_insert(pos, events, len) != 0) return 0;
  return len;
}

}  // namespace quil
