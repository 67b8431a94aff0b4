// Arbitrary bytes as a CM-64 image (as a CM6 file or an external editor
// leaves it), a rhythm assignment and the notes of a rhythm track, through
// what the module screens read from them: the tone texts of every patch and
// rhythm key, the sent flags, the module's names of rhythm keys and the
// rewrite of rhythm tracks. No input may crash or read out of bounds, and
// the rewrite only ever changes notes to keys 1-127.
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/host_api.h"
#include "core/config_tables.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "support/fuzz_core.h"
#include "special/rhythm_assign.h"

using namespace quil;

namespace {

void setup() {
  fuzz::work_area();
  fuzz::song_store(4, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    setup();
    ready = true;
  }
  dinit();
  std::memset(cm6, 0, CM6_SIZE);
  std::memcpy(cm6, data, size < CM6_SIZE ? size : CM6_SIZE);
  tim_name_read();
  for (int kind = 0; kind < 3; ++kind)
    for (int i = -1; i <= 128; ++i) cm6_tone_name(kind, i);
  trns_check();

  // The rest: the sound-test settings, the keys before and now, the notes.
  std::size_t at = size < 64 ? size : 64;
  const std::uint8_t *rest = data + at;
  std::size_t left = size - at;
  auto next = [&](int fallback) { return left ? (--left, *rest++) : fallback; };
  rhy_stest[0] = static_cast<u8>(next(10));
  rhy_stest[1] = static_cast<u8>(next(255));
  tim_asin[rhy_stest[0] <= 32 ? rhy_stest[0] : 0] = static_cast<u8>(next(2) % 16);
  char name[15];
  for (int key = -1; key <= 256; ++key) rhythm_module_name(key, name);
  u8 before[RHYTHM_ENTRIES];
  for (int i = 0; i < RHYTHM_ENTRIES; ++i) {
    before[i] = static_cast<u8>(next(0));
    rhyno[2 * i] = static_cast<u8>(next(0));
  }
  int n = static_cast<int>(left / 4 < 200 ? left / 4 : 200);
  if (size_change(0, 4 * (n + 1)) != 0) return 0;
  trrhy[0] = 0x80;
  std::memcpy(trk[0], rest, static_cast<std::size_t>(4 * n));
  std::memset(trk[0] + 4 * n, 0xFE, 4);
  u8 old[4 * 201];
  std::memcpy(old, trk[0], static_cast<std::size_t>(4 * (n + 1)));
  rhythm_rewrite(before);
  for (int p = 0; p < 4 * (n + 1); p += 4) {
    const u8 *e = trk[0] + p;
    if (std::memcmp(e, old + p, 4) == 0) continue;
    // Only the note number of a sounding note changes, to a key 1-127.
    if (old[p] < 1 || old[p] > 127 || e[0] < 1 || e[0] > 127 || std::memcmp(e + 1, old + p + 1, 3) != 0)
      __builtin_trap();
  }
  return 0;
}
