// The help file's pages and lines, as the help viewer reads them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/toolkit_help_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace quil;
  if (size > HELP_MAX) size = HELP_MAX;
  std::vector<u8> copy(data, data + size);  // exactly the bytes read, nothing after them
  help_text h;
  h.text = copy.data();
  h.len = static_cast<int>(size);
  help_split(&h);
  if (h.pages < 1 || h.pages > HELP_PAGES) std::abort();
  for (int p = 0; p < h.pages; ++p) {
    if (h.page_at[p] < 0 || h.page_at[p] > h.len) std::abort();
    char line[HELP_COLS + 1];
    bool hidden;
    int lines = 0;
    for (int i = h.page_at[p]; (i = help_line(&h, i, line, &hidden)) >= 0;) {
      if (std::strlen(line) > HELP_COLS || i > h.len) std::abort();
      if (++lines > h.len + 1) std::abort();  // every line moves on
    }
  }
  return 0;
}
