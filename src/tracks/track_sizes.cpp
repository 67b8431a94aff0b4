#include "tracks/track_sizes.h"

namespace quil {

// The total step time of a track (step_cluc2 of the editor utilities) is not
// built yet; tr_step keeps its value until then.
void trksize_c() {}

}  // namespace quil
