// Chord types for chord input: the intervals above the root of each type,
// their labels, and building and inverting a chord as a list of notes.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int CHORD_TYPES = 20;
constexpr int CHORD_NOTES = 6;  // most notes a chord type gives

// Semitones above the root of the notes that follow it, 0 for none.
extern const s8 chord_pat[CHORD_TYPES][5];
// Labels of eight characters: a blank, the name, blanks.
extern const char chord_name[CHORD_TYPES][9];

// The notes of chord type t on root r in notes[0..CHORD_NOTES): the root,
// then each interval that stays at most 127. Returns their number (0 when
// t or r is out of range).
int chord_build(int r, int t, u8 *notes);
// Inversion up: the lowest note (by value) leaves and is added at the end
// one octave higher, when it is at most 115. False when refused.
bool chord_up(u8 *notes, int n);
// Inversion down: the highest note (by value) leaves and is put first one
// octave lower, when it is at least 12. False when refused.
bool chord_down(u8 *notes, int n);

}  // namespace quil
