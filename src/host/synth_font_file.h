// SoundFont files read for FluidSynth with the large reads (the sample data,
// nearly the whole file) split over several threads: reading and paging in
// over a hundred megabytes on one core is most of an offline render's start.
#pragma once
#include <fluidsynth.h>

namespace quil {

// Puts a SoundFont loader that reads this way in front of the synth's own;
// call it before any SoundFont is loaded. The synth frees it.
void synth_add_font_reader(fluid_synth_t *synth, fluid_settings_t *settings);

}  // namespace quil
