// The MIDI input monitor of the main menu: every MIDI message received is
// shown as a line of text and passed on to the output, optionally moved to
// another channel, whose program can be chosen meanwhile.
#pragma once

namespace quil {

// The monitor screen, until ESC.
void inpmon();
// The next MIDI byte for the monitor, sent on to the output; keys typed
// while waiting act (C: output channel, G: program); -27 on ESC.
int midi_inout();
// Mode 0: asks for the output channel; mode 1: chooses a program and sends
// it on the output channel.
void midi_change(int mode);

}  // namespace quil
