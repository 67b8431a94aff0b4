// The plain functions through which the core reaches its host (the Qt window,
// the scripted host of quil2-script, or the tests). quil_core never links a
// host library: every entry is a pointer the host fills in before it starts
// the core, and an unset entry falls back to a safe default.
#pragma once
#include <cstddef>

namespace quil {

struct file_request;
struct alert_request;
struct line_request;

struct host_api {
  // Text for the terminal: used for start-up output while no window console
  // exists. Default: the process's standard output.
  void (*terminal_out)(const char *text, std::size_t len);
  // Called by Exit just before the process ends, on the thread that ends it.
  void (*before_exit)(int status);
  // Request handlers, called on the interface thread from
  // XQuil_serve_request while the core waits. Each ends its request with
  // XQuil_request_done, at once or on a later tick. Unset: the core gets
  // the cancel answer at once.
  void (*select_file)(file_request *request);
  void (*error_box)(alert_request *request);
  void (*line_input)(line_request *request);
};

extern host_api host;

// Writes text to the host terminal (host.terminal_out or stdout).
void host_terminal_out(const char *text);

// Tells the host that the process ends (Exit calls it).
void host_before_exit(int status);

}  // namespace quil
