// Compressing a track: repeated runs of events into repeats, repeated
// measures into same-measure references. Both normalise the song for
// saving first (dclr), which touches every track.
#pragma once

namespace quil {

// Replaces units of timed events repeated in a row with a repeat start, the
// unit and a repeat end counting it (at most 254; longer runs are split).
// Returns the track's new length.
int repeat_comp(int t);

// Replaces every measure equal to an earlier one with a same-measure
// reference to it; rests are made canonical first so that they compare
// equal. Saves the undo copy. Returns 1 when the track has at most one
// measure (nothing changed), else 0.
int same_meas_conv(int t);

}  // namespace quil
