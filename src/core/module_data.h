// The CM-64 and GS control data images that travel with a song, their
// defaults, and what the core reads out of the CM-64 image: which user
// timbres still need sending, and the tone names of patches and rhythm keys.
#pragma once
#include "core/types.h"
#include "core/work_area.h"

namespace quil {

extern u8 cm6[CM6_SIZE];  // CM-64 control data image
extern u8 gsd[GSD_SIZE];  // GS control data image

// Places in the CM-64 image.
constexpr int CM6_HEADER = 0;             // 64 bytes: signature and module text
constexpr int CM6_COMMENT = 64;           // 64 bytes of comment text
constexpr int CM6_LA_SYSTEM = 128;        // 32 bytes, the first 23 sent
constexpr int CM6_LA_SYSTEM_SENT = 23;
constexpr int CM6_LA_PATCH_TEMP = 160;    // 8 parts x 16 bytes, then 16 bytes
constexpr int CM6_LA_PATCH_TEMP_SIZE = 144;
constexpr int CM6_RHYTHM = 304;           // 85 keys x 4 bytes
constexpr int CM6_LA_TIMBRE_TEMP = 644;   // 8 parts x 246 bytes
constexpr int CM6_LA_PATCHES = 2612;      // 128 patches x 8 bytes
constexpr int CM6_TIMBRES = 3636;         // 64 user timbres x 256 bytes, name first
constexpr int CM6_PCM_PATCH_TEMP = 20020; // 126 bytes
constexpr int CM6_PCM_PATCH_TEMP_SIZE = 126;
constexpr int CM6_PCM_PATCHES = 20146;    // 128 patches x 19 bytes
constexpr int CM6_PCM_SYSTEM = 22578;     // 23 bytes, the first 17 sent
constexpr int CM6_PCM_SYSTEM_SENT = 17;

constexpr int LA_PATCH_SIZE = 8;
constexpr int PCM_PATCH_SIZE = 19;
constexpr int TIMBRE_SIZE = 256;
constexpr int TIMBRE_TEMP_SIZE = 246;
constexpr int USER_TIMBRES = 64;
constexpr int PATCHES = 128;
constexpr int RHYTHM_KEYS = 85;       // keys 24-108
constexpr int RHYTHM_FIRST_KEY = 24;
constexpr int RHYTHM_KEY_SIZE = 4;    // timbre, level, pan, reverb switch
constexpr int NO_TIMBRE = 127;        // a rhythm key's timbre value for none

// Sent flags of the 64 user timbres: 1 when the timbre needs no sending
// (again), 0 when a patch that selects it has to send it first.
extern u8 tim_sent[USER_TIMBRES];

// Give the images their default contents. The PCM patches take the CM-64
// form (internal tones, then the card) when the module kind is a CM-64.
void cminit();
void gsinit();
// One entry back to its default: LA patch p, PCM patch p (0-127), rhythm
// key k (0-84: level 100, reverb on, the drum sound of its key or none).
void cm6_la_default(int p);
void cm6_pcm_default(int p);
void cm6_rhythm_default(int k);

// User timbre t (0-63) has no name and its check bytes are those of a
// cleared timbre.
bool timbre_empty(int t);
// An LA patch of the user group or a rhythm key selects user timbre t.
bool timbre_selected(int t);
// Recomputes tim_sent from the image: empty timbres and the timbres that an
// LA patch or a rhythm key selects count as sent.
void trns_check();

// The text of the tone that LA patch (kind 0), PCM patch (kind 1) or rhythm
// key (kind 2, 0-84) index selects: the tone number within its group (from 1)
// in three digits, the first replaced by the group letter (A, B preset, I
// user, R rhythm; I internal, C card for PCM), a blank and the tone name
// padded to ten characters. A tone byte out of its range (from a file) gives
// "?"; a rhythm key without a timbre (127) gives "--- none". The text is in
// a static buffer.
const char *cm6_tone_name(int kind, int index);
// The text of one tone as cm6_tone_name writes it: letter, number (0-based)
// and the tone-name record that names it. The text is in a static buffer.
const char *cm6_tone_text(char letter, int number, int record);

}  // namespace quil
