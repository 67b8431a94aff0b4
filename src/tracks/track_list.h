// The track list: the song screen's eighteen track rows as an editable
// table. A cursor moves over tracks and columns, cells change in place and
// letters run whole-track commands; RETURN opens the track editor.
#pragma once

namespace quil {

// Runs the track list until ESC. Mode 0 is EDIT&SET: RETURN opens the track
// editor on the cursor's track. Any other mode is RECORD: the mode column
// marks the recording tracks and RETURN starts recording.
void trk_set(int mode);

// Lets the user choose a track with the list's cursor keys, starting from
// `track`; column >= 0 highlights that cell instead of the track number.
// 0 when RETURN chose one (it is in `track`), -1 after ESC.
int trk_sel(int column);

// Flag 0: trmod[t] = m. Flag 1: every track but t gets m. The mode cells
// that change are drawn again.
void trmod_set(int t, int m, int flag);

// "TRACK=" and the track number on the text screen, for the commands that
// run over every track.
void exetrk_dsp(int t);

}  // namespace quil
