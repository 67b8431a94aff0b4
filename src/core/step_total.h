// Total step time of a stretch of a track, as it plays.
#pragma once

namespace quil {

// Ticks of the len bytes of track t from pos on, with repeats counted as
// often as they play and same-measure references as the measure they stand
// for.
int step_cluc2(int t, int pos, int len);
// Recomputes tr_step for all 36 tracks.
void trksize_c();

}  // namespace quil
