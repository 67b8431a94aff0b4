// Song texts (titles, memos, comments, names) reach the screen as they were
// read: any bytes at any position must draw inside the planes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/backend.h"
#include "console/iocs.h"
#include "console/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 5) return 0;
  int x = static_cast<std::int8_t>(data[0]);
  int y = static_cast<std::int8_t>(data[1]) / 2;
  int attr = data[2] & 15;
  int gx = (static_cast<std::int8_t>(data[3])) * 9;
  int gy = (static_cast<std::int8_t>(data[4])) * 9;
  char text[600];
  std::size_t n = size - 5 < sizeof text - 1 ? size - 5 : sizeof text - 1;
  std::memcpy(text, data + 5, n);
  text[n] = 0;
  quil::iswindowopened = 1;
  // Nothing of an earlier input is left to redraw, so a redraw composes only
  // what this input drew (not the union of every earlier run's drawing).
  quil::XQuil_initialize();
  quil::XQuil_tcolor(attr);
  quil::XQuil_tlocate(x, y);
  quil::XQuil_tputs(text);
  quil::XQuil_gputs(gx, gy, text);
  quil::_iocs_b_locate(x & 127, y & 31);
  quil::_iocs_b_print(text);
  if (data[2] & 0x10) quil::XQuil_redraw(nullptr, nullptr, nullptr, nullptr);
  return 0;
}
