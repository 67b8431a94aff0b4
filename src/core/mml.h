// The reader of MML lines: a short music text turned into track events.
#pragma once
#include "core/types.h"

namespace quil {

// Lengths count 192 steps per whole note, whatever the song's time base.
constexpr int MML_WHOLE = 192;
constexpr int MML_CHORD_NOTES = 16;  // notes a chord collects

// Where reading starts: the default step and gate time, velocity, and the
// key-signature byte whose accidentals apply to the note letters.
struct mml_start {
  int st = 48;
  int gt = 46;
  int vel = 64;
  int key = 0;
};

// Reads text (either case) and writes its events, 4 bytes each, to out,
// which holds cap bytes; returns the bytes written. Reading stops when
// out is full. Characters that are not commands are passed over.
//
//   C D E F G A B   a note; then accidentals # + (up), - (down), N = (no key
//                   accidental), a length 1-64 (192 / n steps, gate 2 less),
//                   dots (each adds half of the last part), and & to tie it
//                   to the next note
//   R               a rest, with a length and dots
//   L n             default length;  V n  velocity 0-127
//   O d             octave 0-9 (O. or Od. octave -1);  < >  octave up, down
//   [  ] n          repeat start; repeat end with a count 1-256
//   ' or `          opens a chord; the next one closes it, with an optional
//                   step time and ",gate time" (1-255 each)
int mml_read(const char *text, const mml_start &start, u8 *out, int cap);

}  // namespace quil
