// What the rhythm assignment takes from elsewhere: the names the module
// gives rhythm keys, and the rewrite of rhythm tracks to new keys.
#include <cstring>

#include "core/config_tables.h"
#include "core/module_data.h"
#include "core/song_store.h"
#include "core/tone_variation.h"
#include "special/rhythm_assign.h"

namespace quil {

namespace {

constexpr int CM64_RHYTHM_PART = 2;

bool drum_set_part(int p) { return p == 8 || p == 10 || p == 12 || p == 14; }

void put_name(char *out, const char *name) {
  std::memset(out, 0, 15);
  std::memcpy(out, name, strnlen(name, 14));
}

}  // namespace

bool rhythm_module_name(int key, char *out) {
  int ch = rhy_stest[0];
  if (ch < 1 || ch > 32) return false;
  int part = tim_asin[ch];
  if (!drum_set_part(part) && part != CM64_RHYTHM_PART) return false;
  if (key < 0 || key > 127) {
    put_name(out, "");
    return true;
  }
  if (part == CM64_RHYTHM_PART) {
    int k = key - RHYTHM_FIRST_KEY;
    int timbre = k >= 0 && k < RHYTHM_KEYS ? cm6[CM6_RHYTHM + RHYTHM_KEY_SIZE * k] : NO_TIMBRE;
    put_name(out, timbre < NO_TIMBRE ? tim_names(128 + timbre) : "");
    return true;
  }
  // The drum set is the sound test's program (none: the first set).
  int set = rhy_stest[1] < 128 ? rhy_stest[1] : 0;
  char found[32];
  varia(found, set, key, part);
  put_name(out, found[0] ? found + 1 : "");
  return true;
}

int rhythm_rewrite(const u8 *before) {
  int to[128];
  bool seen[128] = {};
  for (int &t : to) t = -1;
  for (int i = 0; i < RHYTHM_ENTRIES; ++i) {
    int old = before[i];
    if (old < 1 || old > 127 || seen[old]) continue;
    seen[old] = true;
    int now = rhyno[2 * i];
    if (now >= 1 && now <= 127 && now != old) to[old] = now;
  }
  int changed = 0;
  for (int t = 0; t < TRACKS; ++t) {
    if (!(trrhy[t] & 0x80) || !trk[t]) continue;
    for (int pos = 0; pos + 4 <= tr_len[t]; pos += 4) {
      u8 *e = trk[t] + pos;
      if (e[0] >= 1 && e[0] <= 127 && e[2] && e[3] && to[e[0]] >= 0) {
        e[0] = static_cast<u8>(to[e[0]]);
        ++changed;
      }
    }
  }
  return changed;
}

}  // namespace quil
