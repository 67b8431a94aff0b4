// A recording's capture stream turned into the events of one track, through
// the Standard MIDI File importer's chunk conversion.
#pragma once
#include "core/types.h"

namespace quil {

// Converts the capture stream (len bytes, ending with its end of track)
// into RCP events: the channel messages of `channel` and, with exclusives
// set, the exclusive messages, less what the recording filter drops; notes
// take their gates from their note-offs, time is cut into steps of at most
// 240 and into measures of meas_len steps, each closed by a measure end.
// The events, the end event included, go to out (cap bytes). Returns their
// length; 0 when they do not fit cap; -1 when the stream cannot be read.
int proc_next(const u8 *stream, int len, int channel, bool exclusives, int meas_len, u8 *out, int cap);

}  // namespace quil
