// Whole-track operations on the song store: each moves, copies or rewrites
// tracks with their settings.
#pragma once

namespace quil {

// Empties track t and gives it the settings of an empty song's track t.
void ts_clear(int t);
// Track a with its settings onto track b (b keeps its number); 0, or -1
// when there is no room (nothing changed).
int ts_copy(int a, int b);
// Exchanges tracks a and b with their settings; the numbers stay with the
// slots. Needs no free space.
void ts_swap(int a, int b);
// Moves track a to slot b; the tracks between move one slot towards a.
void ts_ins(int a, int b);
// Orders the slots a..e by channel: tracks without a channel go last, the
// rhythm channels A10 and B10 are pulled forward.
void ts_sort(int a, int e);

// Rewrites through the expanded form of a track (same-measure references
// and repeats written out); each uses cpbuf and rcpbuf, dropping the
// editor's copy and undo copy, and leaves the tracks as they were when the
// result does not fit ("Track buffer exhausted.").
// Track t expanded; 0 or -1.
int ts_ext(int t);
// s1 and s2 merged in time order into d (which may be either): s1's
// measure ends remain, s2's go; 0 or -1.
int ts_mix(int s1, int s2, int d);
// Asks for a measure length, an offset and a least number of measures and
// lays that grid of measure ends over track t (every track when all is
// set); the tracks' own measure ends go.
void ts_measend(int t, int all);

}  // namespace quil
