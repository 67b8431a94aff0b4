// Arbitrary text read as an exclusive text file. What is read is editor
// form (values, placeholders, F0 between messages, one F7 at the end, at
// most the editor's bytes); written as a file again it reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/exc_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace quil;
  if (size > 1 << 16) size = 1 << 16;
  std::vector<u8> copy(data, data + size);  // exactly the bytes read, nothing after them
  u8 out[EXC_MAX];
  int n = exc_text_read(copy.data(), static_cast<long>(copy.size()), out);
  if (n < 0) return 0;
  if (n < 1 || n > EXC_MAX || out[n - 1] != EXC_F7) std::abort();
  for (int i = 0; i < n - 1; ++i)
    if (out[i] > 0x84 && out[i] != EXC_F0) std::abort();
  static char text[EXC_MAX * 8 + 64];
  int len = exc_text_write(out, n, text, sizeof text);
  if (len < 0) std::abort();
  u8 back[EXC_MAX];
  if (exc_text_read(reinterpret_cast<const u8 *>(text), len, back) != n || std::memcmp(back, out, static_cast<std::size_t>(n)) != 0)
    std::abort();
  return 0;
}
