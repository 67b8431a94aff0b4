// Merging two expanded event lists into one, in time order.
#pragma once
#include "core/types.h"

namespace quil {

// Merges the event lists a (alen bytes) and b (blen bytes), each ending with
// an end event, into dat: at equal times a's events come first; a's
// measure ends remain and b's are dropped while both run; rests vanish and
// their time survives; every step time written is the time to the next
// event, at most 240. Once one list has ended the rest of the other is
// copied as it is. Returns the bytes written (no end event; room for one
// is kept), or -1 when the result does not fit TRACK_SIZE.
int trk_mix_sub(const u8 *a, int alen, const u8 *b, int blen);

}  // namespace quil
