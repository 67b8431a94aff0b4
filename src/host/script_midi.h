// The MIDI output of quil2-script: the two built-in destinations by name,
// recording every message with its port and time instead of sounding it.
#pragma once

namespace quil {

// Installs the recording destinations as the core's MIDI output and binds
// destination 0 to port slot 0 and destination 1 to slot 1.
void script_midi_install();

}  // namespace quil
