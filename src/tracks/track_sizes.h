// Track size fields: event counts and total step times of the tracks.
#pragma once

namespace quil {

// Recomputes tr_step for all 36 tracks.
void trksize_c();

}  // namespace quil
