// The rhythm assignment screen: names, keys and gate times of the song's 32
// rhythm instruments, with a sound test, names taken from the module, an
// exchange of two entries, rhythm assignment files, and the rhythm tracks
// rewritten to new keys on leaving.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int RHYTHM_ENTRIES = 32;

void rhy_as();
// Chooses an entry, the cursor starting on entry n: its index 0-31, or -1.
int rhy_as_sel(int n);
// Redraws the sound-test settings (channel, bank, velocity, program).
void rhy_as_para();

// The name the module gives key on the sound-test channel: for a drum-set
// part the name of the bank tables, for the CM-64 rhythm part the timbre
// its rhythm set-up gives the key (empty for keys outside 24-108 and keys
// without one). Writes it into out (15 bytes) and returns true; false (out
// unchanged) when the channel's part names no rhythm keys.
bool rhythm_module_name(int key, char *out);

// Rewrites the notes of every rhythm track from the keys the entries had
// (before, 32 keys) to the keys they have now: a note takes the new key of
// the first entry whose old key it has, when that is 1-127; each note is
// looked at once. Returns the number of notes changed.
int rhythm_rewrite(const u8 *before);

}  // namespace quil
