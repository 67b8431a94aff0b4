// Entering several notes at once in the track editor: a chord from the
// chord types, an MML line, notes played on a MIDI keyboard. Each inserts
// its events in front of the cursor line of the current track and returns
// the bytes it inserted.
#pragma once
#include "core/types.h"

namespace quil {

// Ten chord labels (types a to a + 9, a being 0 or 10) on the label bar.
void chord_dis(int a);
// Places the n notes as a chord at the note line pos: notes[0..n-1) are
// inserted in front of it with ST 0 and its GT and VEL, and the note at pos
// becomes notes[n - 1], keeping its ST. 0, or 1 when the track has no room
// (nothing changed).
int chord_ins(int pos, const u8 *notes, int n);
// Chord input on the note line pos (key X): bytes inserted, 0 when
// cancelled or when the chord has one note.
int ret_chord(int pos);
// MML input in front of pos (key U): bytes inserted, 0 when nothing was
// entered.
int mml_inp(int pos);

// Results of ret_midi besides the bytes inserted.
enum : int { MIDI_MEASURE_KEY = -1, MIDI_BS_KEY = -2 };
// MIDI note input in input mode 2-5 (Mono, Poly, Step, P/St) after the
// note-on status first arrived: bytes inserted in front of pos, 0 (or -27,
// ESC) when nothing was entered, MIDI_MEASURE_KEY or MIDI_BS_KEY when a
// command key of the step-key table was played.
int ret_midi(int first, int mode, int pos);

// The editor's wait: the next key code, or -(status) when a MIDI note-on
// status arrived that note input takes (input mode 2-5, SHIFT not held).
// MIDI bytes are echoed in thru mode. With wait_ms >= 0, 0 when nothing
// came within that many milliseconds (meanwhile the core counts as busy).
int ed_key_midi(int wait_ms = -1);
// Note input for that status at the cursor, and the cursor moved over what
// was entered.
void ed_midi_key(int status);
// Keys X (chord) and U (MML); 1 when the key was taken.
int ed_input_key(int c);

}  // namespace quil
