// The event handlers of the RCP-to-MIDI converter for every kind the inline
// reader (rcp_read.h) leaves to them: exclusives, device and base address
// events, bank and program, channel changes, tempo and key changes,
// comments, repeats and same-measure references.
#pragma once
#include "midi/rcp_convert.h"

namespace quil {

// Runs the handler of track t's current event (its fields already read),
// which leaves its output in the event buffer and may move the track's
// position over continuation events or to a repeat or referenced measure.
// Returns 1 for an event without time, 0 for one that keeps its step.
int rcp_handle_event(rcp_conv_state *s, int t);

}  // namespace quil
