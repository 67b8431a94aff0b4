// Single MIDI bytes sent by the editor's screens (the echo of MIDI input,
// the input monitor): through the work area's put entry, and, gathered into
// whole messages, to the host output of port slot out_port, which is where
// a song sounds.
#pragma once

namespace quil {

// Sends one byte on the work area's current output port (rcd->out_port).
// Real-time bytes go out at once; an exclusive message longer than the
// host's limit is cut there.
void midi_put_byte(int byte);
// Forgets a message half sent on either port.
void midi_put_reset();

}  // namespace quil
