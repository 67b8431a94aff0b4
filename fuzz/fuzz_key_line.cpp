// #KEY_ lines come from configuration files: any line must leave the
// special-key table well formed (its end mark in place).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/key_tables.h"
#include "files/host_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  char line[512];
  std::size_t n = size < sizeof line - 6 ? size : sizeof line - 6;
  std::memcpy(line, "#KEY_", 5);
  std::memcpy(line + 5, data, n);
  line[5 + n] = 0;
  quil::XQuil_configure_mac_settings(line);
  quil::XQuil_configure_mac_settings(line + 5);
  if (quil::s_x68k_special_key[quil::SPECIAL_KEYS - 1] != 0) std::abort();
  return 0;
}
