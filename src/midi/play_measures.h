// The play position service: which event of each track of the song image is
// being played. The built-in player reports what has been heard (play_trace);
// a player sharing the work area keeps play_step instead, and asks for a
// track's measure and event by setting its trace_meas and trace_event
// negative (Quil_MeasureConversion). Measures are counted as played: repeats
// unrolled, same-measure references followed.
#pragma once

namespace quil {

// bar_st[t][i]: the song step at which the i-th measure played on track t
// starts, ended by -1 (at most BAR_ROW - 1 measures).
constexpr int BAR_ROW = 2048;
extern int bar_st[36][BAR_ROW];

// A new play of the image in the data buffer: positions back to 0, every
// track that holds music valid. The measure table is built when first asked
// for.
int Quil_InitMeasureConversion();
// For a track whose trace_meas and trace_event are both negative: the
// measure played at play_step (trace_meas, from 0) and the event in it
// (trace_event, from 1); trace_valid 0 when the track cannot be followed.
int Quil_MeasureConversion(int track);
// Builds the measure table of the image now (Quil_MeasureConversion does
// when needed).
void bar_table_build();

// With the built-in player: play_step becomes the song step heard by now
// (it plays a second ahead of what is heard). Nothing with another player,
// which keeps play_step itself.
void play_step_update();

// The image position of the event of track t being played, -1 when none
// (nothing of it heard yet, or the track cannot be followed).
int play_image_pos(int t);
// The song store position of the line of track t being played: the start
// of the track's play while nothing of it has been heard or while its set-up
// plays; -1 when the track has nothing to follow.
int play_line(int t);

}  // namespace quil
