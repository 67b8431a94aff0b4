// The track list reached from the main menu's EDIT&SET.
#pragma once

namespace quil {

// Mode 0: edits the song track by track. For now the track editor opens on
// the current track; the list screen with its whole-track commands comes
// with the track list.
void trk_set(int mode);

}  // namespace quil
