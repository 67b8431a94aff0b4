// The rhythm pattern editor: one measure of the current track at a time as
// an instrument-by-step grid, written back into the track whenever the
// editor leaves the measure.
#pragma once

namespace quil {

// Runs the editor on the current track, starting on measure meas (the
// track editor's cursor measure). With flag set on a track that holds
// events, a new empty measure after the last one is opened instead; option
// bit 0 asks the step time of empty measures first. Returns the position
// of the first event of the measure the editor was left on.
int rtrk_ed(int flag, int options, int meas);

// "STEP ST=": the step time of the steps of an empty measure, 6-96 or 192.
void rhy_step();

// Follows the player while the song plays and the track is played (or, with
// start clear, only while the KANA lock is on): the measure being played is
// opened in *meas and the step being played marked and put in *step, until
// ESC, XF5 (which also stops the notes) or the end of the song; XF3 and XF4
// set the player's pause request.
void rsttrc(int *meas, int *step, int start, int first);

}  // namespace quil
