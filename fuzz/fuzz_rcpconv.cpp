// Converts arbitrary bytes as an RCP image. Inputs whose first byte is odd
// get a valid song header in front (time base and tempo from the next bytes),
// so that most runs reach the track data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "midi/smf_export.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size > (1u << 22)) return 0;
  std::vector<std::uint8_t> image;
  if (size >= 4 && (data[0] & 1)) {
    image.assign(0x586, 0);
    std::memcpy(image.data(), "RED-IZ98V2.0(C)RERU DI ROVAR\r\n", 30);
    image[0x1C0] = data[1] ? data[1] : 48;
    image[0x1C1] = data[2] ? data[2] : 120;
    image[0x1E6] = data[3];
    image.insert(image.end(), data + 4, data + size);
  } else {
    image.assign(data, data + size);
  }
  std::uint8_t *out = nullptr;
  // A lower bound on the events read keeps every run short.
  int n = quil::rcpconv_bounded(image.data(), static_cast<int>(image.size()), &out, 1 << 20);
  if (n >= 0) {
    // The file must hold at least the header and the first chunk.
    if (n < 22 || std::memcmp(out, "MThd", 4) != 0) std::abort();
    std::free(out);
  } else if (out) {
    std::abort();
  }
  return 0;
}
