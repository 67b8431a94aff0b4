// The host's MIDI destinations as the core sees them: 0 "Internal Synth",
// 1 "Internal Synth 2", then every writable ALSA sequencer port, then
// "JACK MIDI A" and "JACK MIDI B" while a JACK server runs.
#pragma once

namespace quil {

// Starts the synthesizers and the sequencer client once and installs them
// as the core's MIDI output; the first call binds destination 0 to port slot
// 0 and destination 1 to slot 1. Call before the core thread starts.
void CoreMIDIInitIfNeeded();
// Ends the audio output, the scheduler and the sequencer client; the core
// has no destinations until the next CoreMIDIInitIfNeeded.
void CoreMIDIShutdown();

}  // namespace quil
