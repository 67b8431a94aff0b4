// The pieces shared by the live and the offline built-in synthesizers:
// FluidSynth set-up with the GS SoundFont, MIDI bytes applied to a synth, and
// the two synths mixed into one stereo buffer.
#pragma once
#include <fluidsynth.h>

#include "core/types.h"

namespace quil {

constexpr int SYNTH_FONTS = 2;  // SoundFonts stacked in one synth at most

// Loads the SoundFonts into the synth: the one chosen by #SOUNDFONT= when it
// is readable, else a General MIDI base (FluidR3_GM, else TimGM6mb) with
// Debian's GS SoundFont, which holds only the GS variation banks, stacked
// over it. Stores the font ids and returns how many were loaded.
int synth_load_fonts(fluid_synth_t *synth, int *ids);

// The SoundFonts the synths play now (the last ones loaded), by index; -1
// past the last.
int synth_font_used(int i, char *buf, int size);
void synth_fonts_loaded(const char *const *paths, int n);

// Settings for a synth pair at the sample rate, with GS bank selection and
// FluidSynth's own log output silenced.
fluid_settings_t *synth_settings(double rate);
// A synth with the SoundFonts loaded (silent but working without any), read
// on several threads.
fluid_synth_t *synth_new(fluid_settings_t *settings);

// Applies a packet of MIDI bytes (one or more messages, running status
// inside the packet, or one exclusive message) to the synth.
void synth_apply(fluid_synth_t *synth, const u8 *bytes, int len);

// Renders len frames of both synths mixed into left and right, which are
// cleared first; effects are mixed into the dry signal.
void synth_mix(fluid_synth_t *const *synths, int n, int len, float *left, float *right);

}  // namespace quil
