// Playing from a position of the current track: the song from a measure,
// the track alone, one measure, one event or chord, one exclusive.
#pragma once

namespace quil {

// Play modes of poplay.
enum : int {
  PLAY_STOP = 0,            // silence: all notes off, the player stopped
  PLAY_SONG_FROM_POS = 1,   // the song from the measure holding pos
  PLAY_SONG_ASKED = 2,      // the song from a measure asked for
  PLAY_MEASURE = 3,         // the current track's measure around pos alone
  PLAY_TRACK_FROM_POS = 4,  // the current track from pos's measure to its end
  PLAY_TRACK_ASKED = 5,     // the same from a measure asked for
  PLAY_EVENT = 6,           // the single event at pos
  PLAY_CHORD = 7,           // the chord that ends at pos
  PLAY_EXCLUSIVE = 8,       // the exclusive event at pos with its continuations
};

// Plays (or stops) from byte position pos of `track` in mode; the track is
// renumbered first and pending keys are discarded afterwards. Modes 2 and 5
// ask "START MEAS=" on the message line first.
void poplay(int pos, int mode);

}  // namespace quil
