// The word (lyrics) file beside a song, as panel play places it in the work
// area's word buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/work_area.h"

namespace {

// A plain header and word buffer instead of rcd_check, which would take over
// the signals libFuzzer relies on.
quil::rcd_header s_area;
quil::u8 s_words[quil::RCD_BUFFER_SIZE];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace quil;
  rcd = &s_area;
  word_adr = s_words;
  s_area.word_size = size % 3 == 0 ? 0x7FFFFFFF : RCD_BUFFER_SIZE;  // a size field an external player spoiled
  std::vector<u8> copy(data, data + size);  // exactly the bytes read, nothing after them
  int n = word_buf_trns(copy.data(), static_cast<long>(copy.size()));
  if (n < 1 || n > RCD_BUFFER_SIZE || word_adr[n - 1] != 0x1A) std::abort();
  for (int i = 0; i < n - 1; ++i)
    if (word_adr[i] == '\n' || word_adr[i] == '\r') std::abort();
  return 0;
}
