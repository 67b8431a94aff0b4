// MML lines are typed by the user: any text, with any starting step, gate,
// velocity and key, gives whole events within the room given, notes and
// velocities in range, and only notes and repeat marks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/mml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 5) return 0;
  quil::mml_start s;
  s.st = data[0];
  s.gt = data[1];
  s.vel = data[2] & 0x7F;
  s.key = data[3];
  int cap = 4 + (data[4] % 64) * 4 + (data[4] & 1);
  std::vector<char> text(data + 5, data + size);
  text.push_back(0);
  std::vector<quil::u8> out(static_cast<std::size_t>(cap) + 16, 0xAA);
  int n = quil::mml_read(text.data(), s, out.data(), cap);
  if (n < 0 || n > cap || n % 4) std::abort();
  for (std::size_t i = static_cast<std::size_t>(cap); i < out.size(); ++i)
    if (out[i] != 0xAA) std::abort();
  for (int i = 0; i < n; i += 4) {
    const quil::u8 *e = out.data() + i;
    if (e[0] < 0x80) {
      if (e[3] > 127) std::abort();
    } else if ((e[0] != 0xF8 && e[0] != 0xF9) || e[2] || e[3]) {
      std::abort();
    }
  }
  return 0;
}
