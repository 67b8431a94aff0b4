// The clock of real-time recording: the song step of a play at a host time,
// through the tempo map of the image being played, as the built-in player
// times it. Past the last tempo change the clock runs on at that tempo, also
// when the song has ended.
#pragma once
#include "core/types.h"

namespace quil {

struct rec_tempo {
  long long step;  // song step of the change
  double us;       // microseconds from the start of the song to it
  u32 usec;        // microseconds per quarter note from it on
};

struct rec_clock {
  int tbase;
  int count;
  rec_tempo *map;  // count entries, in step order; the first at step 0
  u64 start_ns;    // host time of song step 0
};

// Reads the tempo map of the RCP image (size bytes). Returns 0, or -1 when
// the image cannot be read as a song (the clock then runs at the given
// time base and tempo). Release the map with rec_clock_free.
int rec_clock_init(rec_clock *c, const u8 *image, int size, int tbase, int tempo);
void rec_clock_free(rec_clock *c);
// The song step reached at host time now (nanoseconds of midi_now); 0
// before the start.
long long rec_clock_step(const rec_clock *c, u64 now);
// The tempo (quarter notes per minute) in effect at song step `step`.
int rec_clock_tempo(const rec_clock *c, long long step);

}  // namespace quil
