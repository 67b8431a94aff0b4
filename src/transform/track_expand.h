// Expanding repeats, and whole tracks with their same-measure references
// and repeats written out as plain events.
#pragma once
#include "core/types.h"

namespace quil {

// Copies the first len bytes of dat to dst with every repeat whose end
// counts 1-254 written out that many times (nested repeats from the inside
// out); repeats counting 0 or 255 and unmatched marks stay as they are.
// Returns the bytes written, or -1 when the result would pass TRACK_SIZE.
int repeat_ext(u8 *dst, int len);

// Track t with its same-measure references and repeats expanded into dst
// (at least TRACK_SIZE bytes), end event included. Returns its length, or 0
// with "Track buffer exhausted." when the expansion does not fit.
int trk_ext_sub(int t, u8 *dst);

}  // namespace quil
