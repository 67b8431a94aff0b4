// The two built-in synthesizers ("Internal Synth", "Internal Synth 2"): two
// FluidSynth synths with the GS SoundFont, mixed into one audio output, fed
// by a scheduler that delivers each message at its time stamp. Without an
// audio device they still take every message, silently.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int SYNTH_COUNT = 2;
constexpr int SYNTH_QUEUE = 4096;  // messages waiting for their time

// Starts the synths, their scheduler and the audio output (once; later
// calls do nothing). QUIL_AUDIO_DRIVER names a FluidSynth audio driver, or
// "none" for no audio output. Returns 0 when the synths run.
int synth_start();
// Ends the audio output and the scheduler and frees the synths.
void synth_stop();
// 1 when an audio output was opened.
int synth_has_audio();

// Chooses the SoundFont: before synth_start it is remembered; afterwards
// both synths load it in place of the old one. -1 (and nothing changes)
// when the file cannot be loaded.
int synth_set_soundfont(const char *path);
// The SoundFont choice, without loading (used by synth_set_soundfont and
// the offline renderer).
void synth_soundfont_choose(const char *path);

// Queues a packet for synth k (0 or 1) to be delivered at stamp (midi_now
// nanoseconds; earlier means at once). Equal stamps keep their order. A
// full queue is waited for up to 2 s. Returns 0, or -1 when refused.
int synth_send(int k, const u8 *bytes, int len, u64 stamp);
// Drops every queued message not yet delivered.
void synth_flush();

// The synth's current state, for checks: controller value (-1 when
// unknown) and sounding voices.
int synth_cc(int k, int channel, int controller);
int synth_voices(int k);

// Called on the scheduler thread after each delivery with the stamp and
// the delivery time (nullptr: none); for measuring timing.
void synth_watch(void (*seen)(int k, const u8 *bytes, int len, u64 stamp, u64 delivered));

}  // namespace quil
