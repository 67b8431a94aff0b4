// The note-setting commands of the track editor: chord order and spread,
// velocity and timing settings.
#pragma once

namespace quil {

// Asks for a mode (L/C/R/O/T velocity and timing settings, U/D chord
// order, G/S chord spread) and applies it to the marked range of the
// current track, or from a to the end when nothing is marked.
void note_ctrl(int a);

// Chords (notes sounding together) of [from, to) of the current track
// sorted up (descending 0) or down (descending 1) by note number; the
// chord's step time stays on its last note.
void note_order(int from, int to, int descending);
// Chords of [from, to) spread over shift ticks, note after note, the
// time taken from the event that ends the chord; with gates set, each
// later note's gate shrinks so that the chord still ends together.
void note_spread(int from, int to, int shift, int gates);

// Asks for two values and applies velocity or timing setting mode (1 L
// line, 2 C chord, 3 R random, 4 O random offset, 5 T random timing) to
// the sounding notes of len bytes from start of the current track. 0.
int velo_ctrl(int start, int len, int mode);
// The setting itself with first value a and second value b; false when
// the range holds fewer than three sounding notes (nothing changed).
bool velo_apply(int start, int len, int mode, int a, int b);
// Seeds the random numbers of modes R, O and T.
void velo_seed(unsigned seed);

}  // namespace quil
