/*
 * Owns the two control data images and reads the CM-64 one by fixed offsets. trns_check puts both
 * timbre tests to each user timbre and stores the answers in tim_sent, a snapshot that does not
 * follow later edits of the image. cm6_tone_name turns patch or key bytes into a group letter and
 * a name record, which cm6_tone_text formats.
 */
#include "core/module_data.h"

#include <cstdio>
#include <cstring>

#include "core/config_tables.h"

namespace quil {

u8 cm6[CM6_SIZE];
u8 gsd[GSD_SIZE];
u8 tim_sent[USER_TIMBRES];

bool timbre_empty(int t) {
  const u8 *e = cm6 + CM6_TIMBRES + TIMBRE_SIZE * (t & 63);
  if (e[0] != 0 && e[0] != ' ') return false;
  // A zero-filled record passes: 0 equals the negated sum, taken modulo 256.
  return e[48] == static_cast<u8>(-(e[16] + e[10] + e[32]));
}

bool timbre_selected(int t) {
  for (int p = 0; p < PATCHES; ++p) {
    const u8 *e = cm6 + CM6_LA_PATCHES + LA_PATCH_SIZE * p;
    if (e[0] == 2 && e[1] == t) return true;
  }
  // Key values from 64 up are not user timbres, so t must be 0-63 here.
  for (int k = 0; k < RHYTHM_KEYS; ++k)
    if (cm6[CM6_RHYTHM + RHYTHM_KEY_SIZE * k] == t) return true;
  return false;
}

void trns_check() {
  for (int t = 0; t < USER_TIMBRES; ++t) tim_sent[t] = timbre_empty(t) || timbre_selected(t) ? 1 : 0;
}

const char *cm6_tone_text(char letter, int number, int record) {
  static char text[32];
  // The remainder keeps three digits, so the letter replaces exactly one: 'I' with number 4 goes
  // from "005" to "I05".
  std::snprintf(text, sizeof text, "%03d %-10.14s", (number + 1) % 1000, tim_names(record));
  text[0] = letter;
  return text;
}

const char *cm6_tone_name(int kind, int index) {
  static char text[32];
  const char *t;
  if (kind == 0) {
    const u8 *e = cm6 + CM6_LA_PATCHES + LA_PATCH_SIZE * (index & 127);
    if (e[0] > 3 || e[1] > 63) t = nullptr;
    else t = cm6_tone_text("ABIR"[e[0]], e[1], 64 * e[0] + e[1]);
  } else if (kind == 1) {
    const u8 *e = cm6 + CM6_PCM_PATCHES + PCM_PATCH_SIZE * (index & 127);
    if (e[0] > 1 || e[1] > 127) t = nullptr;
    else t = cm6_tone_text(e[0] ? 'C' : 'I', e[1], 256 + 128 * e[0] + e[1]);
  } else {
    int timbre = index >= 0 && index < RHYTHM_KEYS ? cm6[CM6_RHYTHM + RHYTHM_KEY_SIZE * index] : 255;
    if (timbre == NO_TIMBRE) t = "--- none";
    else if (timbre > NO_TIMBRE) t = nullptr;
    else t = cm6_tone_text(timbre < 64 ? 'I' : 'R', timbre % 64, 128 + timbre);
  }
  std::snprintf(text, sizeof text, "%-14s", t ? t : "?");
  return text;
}

}  // namespace quil
