// The sound module screens: the CM-64 controller (system areas, LA and PCM
// patches, rhythm set-up, user timbres, CM6 files) and the GS controller,
// which hands the GS image to the external editor "ge.x".
#pragma once

namespace quil {

void cm64_con();
void gsd_con();

// The CM-64 tone list: kind 0 the tones of an LA patch (preset A, preset B,
// user timbres, rhythm tones), kind 1 the timbre of a rhythm key (user
// timbres, rhythm tones, the last of them "none"), kind 2 the tone of a PCM
// patch (internal, card). Returns the group's first number plus the
// position (64 per group for kinds 0 and 1, 128 for kind 2), or -1 on ESC.
int cm6_tonesel(int kind);

}  // namespace quil
