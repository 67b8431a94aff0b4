// quil2: the editor. Until the window front end exists it runs the core with
// its output on the terminal.
#include <cstdio>

#include "core/startup.h"
#include "host/core_thread.h"
#include "host/midi_destinations.h"

int main(int argc, char **argv) {
  // MIDI output first, with the two built-in synthesizers on ports A and B,
  // so that #MIDI_DEVICE_ lines read by the core can override the choice.
  quil::CoreMIDIInitIfNeeded();
  if (quil::XQuil_start_main(quil::quil2_main, argc, argv) != 0) {
    std::fputs("quil2: cannot start the core thread\n", stderr);
    return 1;
  }
  quil::XQuil_join_main();
  return 0;
}
