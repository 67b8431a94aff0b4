// Offline rendering of the two built-in synthesizers into a WAV file (16-bit
// stereo PCM), faster than real time: messages are applied at their song
// times and the audio in between is rendered as it is reached.
#pragma once
#include "core/types.h"

namespace quil {

struct synth_wav;

// Two fresh synthesizers with the chosen SoundFont, writing to path at the
// sample rate. nullptr when the file cannot be created.
synth_wav *synth_wav_open(const char *path, int rate);
// Renders up to at_ns (nanoseconds from the start), then applies the packet
// to synth k. Times before the rendered position apply at that position.
// Returns 0, or -1 after a write failure.
int synth_wav_send(synth_wav *w, int k, const u8 *bytes, int len, u64 at_ns);
// Renders up to end_ns, completes the file and frees everything. Returns 0
// when the whole file was written; on failure nothing is left behind and an
// old file of that name stays as it was.
int synth_wav_close(synth_wav *w, u64 end_ns);

}  // namespace quil
