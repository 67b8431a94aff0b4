// Play preparation: the song image laid out in the driver work area's data
// buffer before every play, with set-up sections in front of the music when
// play starts in the middle of a song.
#pragma once
#include "core/types.h"

namespace quil {

// Plays the whole song (mode 0) or runs panel command `mode` (1 to 3);
// measure > 1 asks the player to start there.
void dplay(int mode, int value, int measure);
// Plays the song from the measure that holds byte position pos of the
// current track.
void cntplay(int value, int pos);
// Plays count bytes of track t from byte position first; with single set
// only that stretch, without set-up.
void cdplay(int t, int first, int count, int single);

// For recording along from measure m: the steps of the set-up measure
// that a play from there puts in front of the music (0 for m = 1).
long long rec_lead(int m);
// Plays the song from measure m for recording along, as cntplay lays it
// out, except that at measure 1 count_in empty measures of meas_len steps
// come first on every track played, and that track x (when 0-35) plays the
// len bytes of extra (its end event included) under the 44-byte header
// head (whose length field is filled in). False when the image does not
// fit ("Too small RCD buffer.") and nothing plays.
bool recplay(int m, int count_in, int meas_len, int x, const u8 *head, const u8 *extra, int len);

// Builds track t's set-up section for the events before byte position n
// into dat and returns its size (budget < 0: the sizing units of
// lsp_wait_chack).
int lsp_para_set(int t, int n, int budget);
// The largest set-up section of all unmuted tracks for a start at measure m.
int lsp_wait_chack(int m);
// The tempo byte of the last tempo change before measure m over all unmuted
// tracks, -1 when none.
int last_tempo(int m);

// Position of measure m's first event in track t, or of its end event when
// the track has fewer measures.
int play_start_pos(int t, int m);

}  // namespace quil
