// Quantising note starts onto a grid.
#pragma once

namespace quil {

// Asks for the resolution (2-48) and the rate (50-100 %) on the message
// line, saves the undo copy and quantises [from, to) of track t. ESC ends
// the command with nothing changed.
void trk_quan(int t, int from, int to);

// Moves every note starting in [from, to) of track t towards the nearest
// line of a grid of `res` ticks by rate % of the distance, taking the time
// from the step times of the events before it and giving it back on the
// note itself, so that later events keep their times. Time that cannot be
// given back on the way is settled at each measure end and at the end of
// the range; what even that cannot settle is not carried further. Nothing
// before `from` or from `to` on changes.
void quan_apply(int t, int from, int to, int res, int rate);

}  // namespace quil
