// The track list's L and S: one track from and to a track file.
#pragma once

namespace quil {

// Loads the cursor's track from a chosen track file, or saves it into one.
void track_file_load();
void track_file_save();

}  // namespace quil
