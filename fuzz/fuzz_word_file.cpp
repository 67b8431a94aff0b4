// The word (lyrics) file beside a song, as panel play places it in the work
// area's word buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/work_area.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace quil;
  if (!rcd) rcd_check();
  std::vector<u8> copy(data, data + size);  // exactly the bytes read, nothing after them
  int n = word_buf_trns(copy.data(), static_cast<long>(copy.size()));
  if (n < 1 || n > RCD_BUFFER_SIZE || word_adr[n - 1] != 0x1A) std::abort();
  for (int i = 0; i < n - 1; ++i)
    if (word_adr[i] == '\n' || word_adr[i] == '\r') std::abort();
  return 0;
}
