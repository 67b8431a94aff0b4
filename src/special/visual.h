// The controller visual editor: one kind of continuous data of the current
// track (pitch bend, a controller, aftertouch, tempo, a Roland parameter,
// an exclusive) shown as a step curve over a grid and edited entry by
// entry, with curve shapes, audition and three ways of storing.
#pragma once

namespace quil {

// Edits the range [pos, pos + count) of the current track, or new data in
// front of pos when count is 0; shift is the shift state of the key that
// opened it (SHIFT swaps the narrow and the wide graph). Returns the
// position the track editor puts its cursor on: pos, or pos plus the
// bytes inserted in front of it.
int vis_edit(int pos, int count, int shift);

// True when shift opens the wide graph, which clears the whole screen (the
// track editor's frame is drawn again afterwards).
bool vis_wide(int shift);

}  // namespace quil
