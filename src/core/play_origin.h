// Where the events of the song image in the work area's data buffer came
// from: for every event of the image the byte position in the song store's
// track it was laid out from, so that the line being played can be found in
// the editor. The play preparation fills it as it writes the image; the play
// position service reads it.
#pragma once
#include "core/types.h"
#include "core/work_area.h"

namespace quil {

constexpr int ORIGIN_EVENTS = RCD_DATA_SIZE / 4;

// Forgets every track: nothing of the image has a line.
void origin_clear();
// Image events [image_pos, image_pos + 4 * n) of track t came from the song
// store positions song_pos, song_pos + 4, ... (identity copy).
void origin_run(int image_pos, int song_pos, int n);
// The image event at image_pos came from song store position song_pos.
void origin_set(int image_pos, int song_pos);
// Track t of the image: the song store position its play starts from (the
// first line shown before anything of it was heard, and the line of its
// set-up section), and whether it holds any of the track's events beyond
// its set-up (a muted track or one given only its settings holds none).
void origin_track(int t, int start, bool music);

// The song store position of the image event at image_pos, -1 when none.
int origin_of(int image_pos);
int origin_start(int t);
bool origin_music(int t);

}  // namespace quil
