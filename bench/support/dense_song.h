// Dense songs for the converter, player, import and rendering benchmarks:
// busy parts in every track (chords of three and four with overlapping
// gates, controllers, pitch bends, tempo changes on the first track), made
// from a fixed seed, so every run and every machine gets the same bytes.
#pragma once
#include <vector>

#include "core/types.h"

namespace quil::bench {

// Measures that give the 18-track song about 200,000 notes (1.17 MB).
constexpr int DENSE_MEASURES = 396;

// An RCP image of `tracks` tracks (1..36) of `measures` measures each, at
// time base 48 and tempo 120 in 4/4. Tracks 1-16 play on port A channels
// 1-16, tracks 17-32 on port B, tracks 33-36 on port A channels 1-4.
std::vector<u8> dense_song(int tracks, int measures = DENSE_MEASURES, unsigned seed = 1);

// The dense 18-track song of `measures` measures converted into a format 1
// Standard MIDI File (17 chunks after the conductor). Empty when the
// conversion fails.
std::vector<u8> dense_smf(int measures);

// The events of a well-formed Standard MIDI File (such as dense_smf's) as one
// format 0 track: merged by time, earlier chunks first among events at the
// same time.
std::vector<u8> as_format0(const std::vector<u8> &smf);

// Measures of the 18-track song whose Standard MIDI File is about 1.5 MB.
constexpr int DENSE_SMF_MEASURES = 360;

// Measures of the 16-track song rendered to audio: about 31 seconds.
constexpr int DENSE_RENDER_MEASURES = 15;

}  // namespace quil::bench
