// Optimising a track: tied notes joined, redundant channel and controller
// events removed, rests folded into the step times before them.
#pragma once

namespace quil {

// First pass over [from, to) of track t, in place: a note that sounds past
// later notes of its pitch and channel takes them over (they turn silent),
// a MIDI CH. event naming the channel in effect turns into a rest, two in a
// row leave one, and rests fold into the timed event before them. The
// running channel is followed from the start of the track. Returns the new
// position of `to`.
int tai_compres(int t, int from, int to);

// Optimises len bytes of track t from `from`: the first pass, then a second
// one that drops silent chord notes and repeated controller and bend
// values and folds the rests left.
void trk_opt_sub(int t, int from, int len);

}  // namespace quil
