// The window program: the Qt application, the window, the data folder and
// screen font, MIDI output and the core thread.
#pragma once

namespace quil {

// Runs the editor window with the core on the command line given (passed to
// the core whole; Qt sees only the program name). Returns the status to exit
// with when no window can be opened; otherwise the program ends through the
// core's Exit.
int qt_app_main(int argc, char **argv);

// True when the environment names a display for the Qt platform to use
// (empty values count as unset): QT_QPA_PLATFORM chooses one that needs no
// display, or DISPLAY or WAYLAND_DISPLAY is set.
bool display_named();

}  // namespace quil
