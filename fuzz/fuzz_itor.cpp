// Imports arbitrary bytes as a Standard MIDI File.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "midi/smf_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static quil::u8 image[quil::RCP_IMAGE_SIZE];
  static std::FILE *quiet = std::fopen("/dev/null", "w");
  quil::itor_log = quiet;
  // The cast to int below would change any larger size.
  if (size > INT_MAX) return 0;
  int n = quil::itor(data, static_cast<int>(size), image);
  // A result from 0 through RCP_IMAGE_SIZE passes; anything else traps, which the fuzzer records
  // as a crash.
  if (n < 0 || n > quil::RCP_IMAGE_SIZE) __builtin_trap();
  return 0;
}
