// Putting events into the current track with its same-measure references
// kept right, and the check of the references a paste brought in.
#pragma once
#include "core/types.h"

namespace quil {

// Inserts len bytes of events in front of pos (never behind the end event);
// references to later measures are renumbered first. 0, or -1 when there is
// no room or the references cannot be kept ("Track buffer exhausted."; the
// track is as it was). The events may lie in the track itself.
int trk_insert(int pos, const u8 *events, int len);

// Deletes len bytes at pos; references to later measures are renumbered and
// references to the deleted measures get their events in their place. 0, or
// -1 when the references could not be kept (nothing changed).
int trk_remove(int pos, int len);

// Turns the same-measure events of the range that fail the reference check
// (measure 1-1024, earlier than their own, not itself a reference, starting
// below the offset an RCP file can hold) into measure ends, keeping the
// measure numbers after them; returns how many did, which the message line
// reports.
int same_check(int pos, int len);

// The first offset of a referenced measure that an RCP file cannot hold:
// the offset field has 16 bits and track data start after a 44-byte header.
constexpr int SAME_OFFSET_LIMIT = 65492;

}  // namespace quil
