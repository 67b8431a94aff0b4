// The player's song time over arbitrary song images: items come in song
// order, their bytes turn into device packets, and the song ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "midi/player.h"

namespace {

void take(const quil::u8 *, int len, void *) {
  if (len <= 0 || len > 256) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  if (quil::rcpplayer_init(data, static_cast<int>(size)) != 0) return 0;
  long long step = 0, last = 0;
  const quil::u8 *b = nullptr;
  int len = 0, port = 0;
  double last_us = 0;
  for (int i = 0; i < 200000 && quil::rcpplayer_next_midi_event(&step, &b, &len, &port); ++i) {
    if (step < last || len < 0 || len > 256) std::abort();
    double us = quil::rcpplayer_step_to_microseconds(step);
    if (us + 1e-6 < last_us) std::abort();  // time never runs back
    last = step;
    last_us = us;
    if (len > 0) quil::player_wire_form(b, len, take, nullptr);
  }
  return 0;
}
