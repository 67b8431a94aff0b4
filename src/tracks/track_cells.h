// The track list's cell edits: mode, channel, step shift, key shift, rhythm
// flag and memo of the cursor's track.
#pragma once

namespace quil {

// Acts on key c (upper-cased, modifier bits in shift) in column col of
// `track`; true when it was a cell key there.
bool cell_key(int c, int shift, int col);

// Key shift byte to value: -64..63, or 128 for off (bit 7 set).
int key_shift_value(int b);

}  // namespace quil
