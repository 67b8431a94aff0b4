// The plain functions through which the core reaches its host (the Qt window,
// the scripted host of quil2-script, or the tests). quil_core never links a
// host library: every entry is a pointer the host fills in before it starts
// the core, and an unset entry falls back to a safe default.
#pragma once
#include <cstddef>

namespace quil {

struct host_api {
  // Text for the terminal: used for start-up output while no window console
  // exists. Default: the process's standard output.
  void (*terminal_out)(const char *text, std::size_t len);
};

extern host_api host;

// Writes text to the host terminal (host.terminal_out or stdout).
void host_terminal_out(const char *text);

}  // namespace quil
