// Track size fields: event counts and total step times of the tracks, and
// the free and used space of the track area in the two title bars.
#pragma once

namespace quil {

// With t >= 0 recomputes tr_step[t] and draws that track's fields; with -1
// draws the fields of every shown track; any other value draws none. Then
// draws the free and used space.
void trksize(int t);

// The current track's number (track + 1) after " TR.:" in both title bars.
void trk_no_dis();

}  // namespace quil
