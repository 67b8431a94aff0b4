// Expanding the same-measure references of a range of a track in place.
#pragma once

namespace quil {

// Replaces every same-measure event among the len bytes of track t from
// pos on by the events of the measure it stands for (followed by a measure
// end), showing how many measures were expanded; measure numbers stay as
// they were. Nothing for len 0. 0, or 1 with "Track buffer exhausted." and
// the track unchanged when the result does not fit.
int same_meas_extr(int t, int pos, int len);

}  // namespace quil
