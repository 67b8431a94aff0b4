// Keeping same-measure references right when measures are inserted into or
// deleted from the current track.
#pragma once
#include "core/types.h"

namespace quil {

// Called before n measures are inserted at pos (mode 0) or before n
// measures starting at pos are deleted (mode 1): references to later
// measures are renumbered, references that cannot be kept are expanded in
// place, and the count of references made invalid is reported. 0, or -1
// with "Track buffer exhausted." and the track unchanged when the result
// does not fit or a reference to a deleted measure cannot be redirected to
// its copy (the copy's index would pass 1023); the caller then stops.
int same_shift(int pos, int mode, int n);

// The number of measures that the events ins[0..len) add between the event
// before them (prev, null at the track start) and the event after them
// (next, null when none), counted as meas_no counts. It is the n of
// same_shift both for inserting those events there and for deleting them.
int meas_shift(const u8 *prev, const u8 *ins, int len, const u8 *next);

}  // namespace quil
