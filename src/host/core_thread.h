// Starting the core: the per-user data folder and the core thread.
#pragma once
#include <string>

namespace quil {

using core_entry = void (*)(int argc, char **argv);

// The folder of the installed configuration files ("conf"): next to the
// program in ../share/quil/conf, else the build tree's copy.
std::string installed_conf_dir();

// ${XDG_DATA_HOME:-~/.local/share}/quil, copied from the installed conf
// folder when it does not exist yet. Returns the folder, or "" when it
// cannot be prepared.
std::string prepare_data_folder();

// What a host does before it starts the core: prepares the data folder into
// s_quil_default_path (a folder whose path does not leave room for the
// names put after it is refused with a message on standard error) and
// loads the screen font from it, else the installed copy. Returns the
// folder, or "" without one.
std::string host_data_setup();

// Runs entry on a thread with a 4 MB stack (after host_data_setup). Returns
// 0 once the thread runs, -1 when it could not be started.
int XQuil_start_main(core_entry entry, int argc, char **argv);

// Waits for the core thread (which ends the process through Exit).
void XQuil_join_main();

// True once the core entry has returned (instead of ending the process).
bool XQuil_main_returned();

}  // namespace quil
