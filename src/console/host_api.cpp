/*
 * Holds the host's function table and calls its entries, with standard output or no action where
 * one is unset.
 */
#include "console/host_api.h"

#include <cstdio>
#include <cstring>

namespace quil {

host_api host{};

void host_terminal_out(const char *text) {
  std::size_t len = std::strlen(text);
  if (host.terminal_out) {
    host.terminal_out(text, len);
    return;
  }
  std::fwrite(text, 1, len, stdout);
  // Flushed so that text without a newline appears at once.
  std::fflush(stdout);
}

void host_before_exit(int status) {
  if (host.before_exit) host.before_exit(status);
}

}  // namespace quil
