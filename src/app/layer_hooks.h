// Connects the lower layers to the routines of the layers above them, which
// they reach only through hooks: the message line, the work area's player
// and MIDI device entries, the clean-up at the process end, and the work
// done while the core waits for keys.
#pragma once

namespace quil {

// Installs every hook. XQuil_start_main calls it before the core thread
// starts; anything else that uses the core without it (tests) calls it
// first.
void install_layer_hooks();

}  // namespace quil
