// quil2-script: the editor core with a headless host, for tests and
// automation. Its output goes to the standard output.
#include <cstdio>

#include "core/startup.h"
#include "host/core_thread.h"

int main(int argc, char **argv) {
  if (quil::XQuil_start_main(quil::quil2_main, argc, argv) != 0) {
    std::fputs("quil2-script: cannot start the core thread\n", stderr);
    return 1;
  }
  quil::XQuil_join_main();
  return 0;
}
