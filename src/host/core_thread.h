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

// Prepares the data folder into s_quil_default_path and runs entry on a
// thread with a 4 MB stack. Returns 0 once the thread runs, -1 when it could
// not be started.
int XQuil_start_main(core_entry entry, int argc, char **argv);

// Waits for the core thread (which ends the process through Exit).
void XQuil_join_main();

// True once the core entry has returned (instead of ending the process).
bool XQuil_main_returned();

}  // namespace quil
