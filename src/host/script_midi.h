// The MIDI of quil2-script. Output: the two built-in destinations by name,
// recording what a listener would hear instead of sounding it: a message
// counts as delivered when its time stamp is reached, and a flush drops
// every message not delivered yet, as the synthesizers' scheduler does.
// Input: a pty stands in for port A's MIDI input device.
#pragma once
#include <cstddef>
#include <string>

namespace quil {

// Installs the recording destinations as the core's MIDI output and binds
// destination 0 to port slot 0 and destination 1 to slot 1.
void script_midi_install();

// The messages delivered since the last call, one a line in stamp order:
// port, microseconds since the install, bytes in hex. They leave the log;
// messages still waiting for their stamp stay.
std::string script_midi_take();

// Opens the pty and makes its other end the core's MIDI device file, so
// that the core reads what script_midi_in writes. Call before the core
// starts; 0 when done.
int script_midi_in_open();
// Puts bytes into the MIDI input; waits up to timeout_ms while the input is
// full. 0 when all were written.
int script_midi_in(const unsigned char *bytes, std::size_t n, int timeout_ms);
// Bytes given to the MIDI input that the core has not read yet.
int script_midi_in_pending();
// Reads and drops what the core wrote to the MIDI device, so that its
// writes never wait for room.
void script_midi_in_drain();

}  // namespace quil
