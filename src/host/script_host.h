// The scripted headless host of quil2-script: it runs the real core on its
// own thread, serves the core's requests from a script and records what the
// core shows and sends.
#pragma once
#include <cstdio>

#include "host/core_thread.h"

namespace quil {

// Runs entry(argc, argv) on the core thread and the commands read from in
// (one a line) on the calling thread. Returns the status to exit with when
// the script or the core ends without ending the process; when the core
// ends through Exit the process ends with the core's status, after the last
// screen has been printed.
int script_host_run(core_entry entry, int argc, char **argv, std::FILE *in);

}  // namespace quil
