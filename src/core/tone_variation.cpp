#include "core/tone_variation.h"

#include <cstring>

#include "core/config_tables.h"

namespace quil {

namespace {

bool capital_part(int p) { return p == 7 || p == 9 || p == 11 || p == 13; }
bool rhythm_part(int p) { return p == 8 || p == 10 || p == 12 || p == 14; }
bool drum_set_part(int p) { return p == 24 || p == 26 || p == 28 || p == 30; }

// The tone a bank stands for: the bank table names the part whose list
// holds it, or the drum set is a tone of the set lists.
int tone_of(int part, int v, int program) {
  if (part <= 15) return gs_bank[part * 128 + v] * 128 + program - 128;
  return part * 128 + v - 256;
}

// Whether the part may fall back to a lower bank at all.
bool fallback_allowed(int part) {
  if (rhythm_part(part)) return gs_mode[part] & 2;
  return gs_mode[drum_set_part(part) ? part - 17 : part] & 1;
}

// The next lower bank to try, or -1 when there is none.
int lower_bank(int part, int v, int program) {
  if (capital_part(part)) {
    if (program > 119) return -2;
    return (v & 15) ? v - 1 : v - 16;
  }
  if (rhythm_part(part)) {
    if (v > 48) return -2;
    return (v & 31) ? v & ~31 : v - 32;
  }
  return (v & 7) ? v & ~7 : v - 8;
}

}  // namespace

int varia(char *out, int bank, int program, int part) {
  out[0] = 0;
  if (!capital_part(part) && !rhythm_part(part) && !drum_set_part(part)) return -1;
  if (bank < 0) bank = 0;
  int v = bank & 0xFF;
  if (capital_part(part) && (gs_mode[part] & 4)) v = (bank >> 8) & 0xFF;
  v &= 0x7F;
  const int start = v;
  int d = tone_of(part, v, program);
  for (;;) {
    if (!fallback_allowed(part) || v > 63 || (d >= 0 && tim_names(d)[0])) break;
    int next = lower_bank(part, v, program);
    if (next == -2) break;  // this part searches no further from here
    v = next;
    if (v < 0) break;
    d = tone_of(part, v, program);
  }
  std::strcpy(out, v >= 0 && v != start ? "#" : ":");
  if (capital_part(part) && gs_mode[part] == 0) {
    d = part * 128 + program - 128;
    v = 0;
  } else if (v < 0) {
    return v;
  }
  if (d >= 0) std::strncat(out, tim_names(d), 14);
  return v;
}

}  // namespace quil
