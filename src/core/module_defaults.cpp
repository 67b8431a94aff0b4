// The default contents of the CM-64 and GS control data images. Every byte
// that goes to a module is a 7-bit value.
#include <cstring>

#include "core/config_tables.h"
#include "core/module_data.h"

namespace quil {

namespace {

// CM-64 image.

// Signature and module text; the rest of the header is blank.
void cm6_info(u8 *to) {
  std::memset(to, ' ', 32);
  std::memset(to + 32, 0, 32);
  std::memcpy(to, "RERU DI ROVAR", 13);
  std::memcpy(to + 16, "R CM-64", 7);
}

// Master tune, reverb mode, time and level, partial reserve of nine parts,
// receive channels of the eight LA parts and the rhythm part, master volume.
const u8 la_sys[32] = {74, 0, 5, 3, 3, 10, 6, 4, 3, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100,
                       127, 127, 127, 127, 127, 127, 127, 127, 127};

// The eight LA parts' temporary patches: preset A tones 1-8, output level 80,
// pans spread around the centre (7 of 0-14).
const u8 la_tmp_pan[8] = {7, 5, 9, 4, 10, 6, 8, 7};

// The eight temporary timbres: one plain timbre (one sounding partial at
// middle C, full key follow, envelopes at middling levels), each under its
// own name.
const char *const la_tim_names[8] = {"Slap Bass1", "Str Sect 1", "Brs Sect 1", "Elec Org 1",
                                     "Sax 1     ", "Flute     ", "Syn Bass 1", "AcouPiano1"};
const u8 la_partial[58] = {36, 50, 11, 1, 0,  0,  0,  7,  0,  50, 7,  2,   0,   0,   0,   0,  50, 50, 50, 50,
                           50, 0,  0,  0, 100, 0, 0,  0,  0,  0,  0,  0,   0,   0,   0,   0,  0,  0,  100, 50,
                           0,  0,  0,  0, 0,  0,  0,  0,  64, 64, 64, 64, 100, 100, 100, 100, 0,  0};
static_assert(sizeof la_partial == 58);

void la_tim_tmp(u8 *to) {
  for (int p = 0; p < 8; ++p) {
    u8 *t = to + TIMBRE_TEMP_SIZE * p;
    std::memcpy(t, la_tim_names[p], 10);
    t[10] = 0;     // partial structure 1 and 2
    t[11] = 0;     // partial structure 3 and 4
    t[12] = 1;     // partials 2-4 muted
    t[13] = 0;     // envelope mode
    for (int q = 0; q < 4; ++q) std::memcpy(t + 14 + 58 * q, la_partial, 58);
  }
}

// The six PCM parts' temporary patches: internal tones 1-6 at output level
// 100.
void pcm_tmp(u8 *to) {
  static const u8 patch[PCM_PATCH_SIZE] = {0, 0, 12, 50, 12, 0, 127, 0, 1, 15, 64, 64, 50, 0, 0, 0, 2, 4, 12};
  for (int p = 0; p < 6; ++p) {
    u8 *t = to + 21 * p;
    std::memcpy(t, patch, PCM_PATCH_SIZE);
    t[1] = static_cast<u8>(p);
    t[19] = 100;
    t[20] = 0;
  }
}

const u8 pcm_sys[23] = {64, 1, 5, 5, 2, 8, 21, 0, 0, 0, 10, 11, 12, 13, 14, 15, 100,
                        127, 127, 127, 127, 127, 127};

// The internal tones of PCM patches 1-64 on a CM-64.
const u8 pcmpat[64] = {0,  1,  2,  3,  4,  6,  8,  10, 12, 14, 15, 17, 18, 20, 21, 26,
                       27, 28, 29, 32, 33, 34, 35, 36, 37, 38, 39, 40, 42, 43, 44, 45,
                       46, 47, 48, 49, 50, 52, 54, 56, 58, 59, 60, 61, 62, 63, 64, 66,
                       67, 68, 69, 70, 71, 72, 73, 74, 75, 77, 78, 79, 80, 81, 82, 83};

// Rhythm keys with a sound: key, rhythm tone (timbre 64 + tone), pan. The
// drum keys 35-75 take the kit's sounds in the usual key order; every
// other key has none.
struct rhythm_key {
  u8 key, tone, pan;
};
const rhythm_key rsetup[] = {
    {35, 0, 7},  {36, 0, 7},  {37, 10, 7}, {38, 1, 7},  {39, 11, 7}, {40, 5, 7},  {41, 4, 10},
    {42, 6, 4},  {43, 4, 10}, {44, 29, 4}, {45, 3, 8},  {46, 7, 4},  {47, 3, 8},  {48, 2, 6},
    {49, 8, 9},  {50, 2, 6},  {51, 9, 5},  {54, 22, 9}, {56, 12, 7}, {60, 18, 4}, {61, 19, 4},
    {62, 13, 10}, {63, 14, 10}, {64, 15, 10}, {65, 16, 3}, {66, 17, 3}, {67, 20, 11}, {68, 21, 11},
    {69, 27, 9}, {70, 24, 9}, {71, 26, 6}, {72, 25, 6}, {73, 28, 8}, {75, 23, 7},
};

// GS image: the system block, 16 part blocks, the voice reserve, two rhythm
// blocks and the device bytes, in that order from offset 0.
constexpr int GSD_SYSTEM = 0;
constexpr int GSD_PARTS = 64, GSD_PART_SIZE = 122;
constexpr int GSD_RESERVE = GSD_PARTS + 16 * GSD_PART_SIZE;  // 2016
constexpr int GSD_RHYTHM = GSD_RESERVE + 16, GSD_RHYTHM_SIZE = 332;
constexpr int GSD_DATA = GSD_RHYTHM + 2 * GSD_RHYTHM_SIZE;   // 2696
static_assert(GSD_DATA + 5 <= GSD_SIZE);

// Header, then master tune (four nibbles), volume, key shift, pan, the
// reverb block (macro, character, pre-filter, level, time, feedback, send to
// chorus) and the chorus block (macro, pre-filter, level, feedback, delay,
// rate, depth, send to reverb).
void gsd_sys(u8 *to) {
  std::memset(to, ' ', 32);
  std::memcpy(to, "RERU DI ROVAR", 13);
  std::memcpy(to + 16, "GS CONTROL 1.0", 14);
  static const u8 system[] = {0, 4, 0, 0, 127, 64, 64, 4, 4, 0, 64, 64, 0, 0, 2, 0, 64, 8, 80, 3, 19, 0};
  std::memcpy(to + 32, system, sizeof system);
}

// One part: part number, bank, program, receive channel, twelve receive
// switches, poly mode, assign mode, rhythm use (part 10), key shift, fine
// tune (two bytes), level, velocity depth and offset, pan, key range, the
// two controller numbers, chorus and reverb sends; everything after (tone
// offsets, scale tuning, controller sections) at the middle, 64.
void gsd_part(u8 *to, int part) {
  static const u8 head[] = {0, 0, 0,  0, 1, 1,   1,  1,  1,  1, 1,   1,  1,  1,  1,  1,
                            1, 1, 0, 64, 8, 0, 100, 64, 64, 64, 0, 127, 16, 17, 0, 40};
  std::memset(to, 64, GSD_PART_SIZE);
  std::memcpy(to, head, sizeof head);
  to[0] = static_cast<u8>(part);
  to[3] = static_cast<u8>(part);
  to[18] = part == 9 ? 1 : 0;
}

const u8 gsd_rsv[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 6, 0, 0, 0, 0, 0, 0};

// Map number and three spare bytes, then keys 27-108: level, pan, reverb
// and chorus sends.
void gsd_rhy(u8 *to) {
  std::memset(to, 0, 4);
  for (int k = 0; k < 82; ++k) {
    u8 *n = to + 4 + 4 * k;
    n[0] = 127;
    n[1] = 64;
    n[2] = 127;
    n[3] = 127;
  }
}

// Roland's maker number, the device number, the GS model number, the
// data-set command and a spare byte.
const u8 gsd_data[5] = {0x41, 0x10, 0x42, 0x12, 0};

}  // namespace

void cm6_la_default(int p) {
  if (p < 0 || p >= PATCHES) return;
  const u8 patch[LA_PATCH_SIZE] = {static_cast<u8>(p / 64), static_cast<u8>(p % 64), 24, 50, 12, 0, 1, 0};
  std::memcpy(cm6 + CM6_LA_PATCHES + LA_PATCH_SIZE * p, patch, LA_PATCH_SIZE);
}

void cm6_pcm_default(int p) {
  if (p < 0 || p >= PATCHES) return;
  u8 bank = 0, number = static_cast<u8>(p);
  if ((mdlflag & 3) == 1) {
    bank = p >= 64 ? 1 : 0;
    number = p >= 64 ? static_cast<u8>(p - 64) : pcmpat[p];
  }
  const u8 patch[PCM_PATCH_SIZE] = {bank, number, 12, 50, 12, 0, 127, 0, 1, 15, 64, 64, 50, 0, 0, 0, 2, 4, 12};
  std::memcpy(cm6 + CM6_PCM_PATCHES + PCM_PATCH_SIZE * p, patch, PCM_PATCH_SIZE);
}

namespace {

void rhythm_plain(int k) {
  u8 *e = cm6 + CM6_RHYTHM + RHYTHM_KEY_SIZE * k;
  e[0] = NO_TIMBRE;
  e[1] = 100;
  e[2] = 7;
  e[3] = 1;
}

void rhythm_setup(const rhythm_key &r) {
  u8 *e = cm6 + CM6_RHYTHM + RHYTHM_KEY_SIZE * (r.key - RHYTHM_FIRST_KEY);
  e[0] = static_cast<u8>(64 + r.tone);
  e[2] = r.pan;
}

}  // namespace

void cm6_rhythm_default(int k) {
  if (k < 0 || k >= RHYTHM_KEYS) return;
  rhythm_plain(k);
  for (const rhythm_key &r : rsetup)
    if (r.key - RHYTHM_FIRST_KEY == k) rhythm_setup(r);
}

void cminit() {
  cm6_info(cm6 + CM6_HEADER);
  std::memset(cm6 + CM6_COMMENT, ' ', 64);
  std::memcpy(cm6 + CM6_LA_SYSTEM, la_sys, sizeof la_sys);
  u8 *tmp = cm6 + CM6_LA_PATCH_TEMP;
  std::memset(tmp, 0, CM6_LA_PATCH_TEMP_SIZE);
  for (int p = 0; p < 8; ++p) {
    const u8 part[16] = {0, static_cast<u8>(p), 24, 50, 12, 0, 1, 0, 80, la_tmp_pan[p], 0, 127, 0, 0, 0, 0};
    std::memcpy(tmp + 16 * p, part, 16);
  }
  la_tim_tmp(cm6 + CM6_LA_TIMBRE_TEMP);

  pcm_tmp(cm6 + CM6_PCM_PATCH_TEMP);
  std::memcpy(cm6 + CM6_PCM_SYSTEM, pcm_sys, sizeof pcm_sys);

  for (int p = 0; p < PATCHES; ++p) cm6_la_default(p);
  for (int p = 0; p < PATCHES; ++p) cm6_pcm_default(p);
  // Every key plain, then the set-up's keys in its order (a later entry of
  // one key wins, as in cm6_rhythm_default).
  for (int k = 0; k < RHYTHM_KEYS; ++k) rhythm_plain(k);
  for (const rhythm_key &r : rsetup)
    if (r.key >= RHYTHM_FIRST_KEY && r.key - RHYTHM_FIRST_KEY < RHYTHM_KEYS) rhythm_setup(r);

  std::memset(cm6 + CM6_TIMBRES, 0, USER_TIMBRES * TIMBRE_SIZE);
  for (int k = 0; k < USER_TIMBRES; ++k) std::memset(tim_name[128 + k], 0, sizeof tim_name[0]);
}

void gsinit() {
  std::memset(gsd, 0, GSD_SIZE);
  gsd_sys(gsd + GSD_SYSTEM);
  for (int p = 0; p < 16; ++p) gsd_part(gsd + GSD_PARTS + GSD_PART_SIZE * p, p);
  std::memcpy(gsd + GSD_RESERVE, gsd_rsv, sizeof gsd_rsv);
  for (int r = 0; r < 2; ++r) gsd_rhy(gsd + GSD_RHYTHM + GSD_RHYTHM_SIZE * r);
  std::memcpy(gsd + GSD_DATA, gsd_data, sizeof gsd_data);
}

}  // namespace quil
