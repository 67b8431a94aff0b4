// What the recording panel, its takes and their merge share.
#pragma once
#include "core/types.h"

namespace quil {

// Settings, kept between recordings (rec_getch and rec_putmd are with the
// other start-up settings).
extern bool rec_met_off;  // the metronome is switched off
extern int rec_sync;      // 0 INT (the song's clock), 1 EXT (MIDI clock)
extern int rec_start;     // first measure of a take, 1-999
extern int rec_end;       // last measure, rec_start-999

constexpr int REC_MEAS_MAX = 999;
// A take lasts at most this many steps (its deltas fit four bytes).
constexpr long long REC_STEPS_MAX = (1LL << 28) - 1;

// Text rows of the panel (on the lower screen).
constexpr int ROW_STATUS = 4;   // settings, "[ESC] to exit"
constexpr int ROW_RANGE = 5;    // measures, tempo, beat, buffer
constexpr int ROW_STATE = 6;    // waiting, count-in, counter
constexpr int ROW_RESULT = 7;   // the end of a take

// The panel's lines.
void rec_ch_disp();
void rec_meas_disp();
void rec_tempo_disp(int tempo);
void rec_buffer_disp(int percent);
// The state line cleared, then text at its start.
void rec_state(const char *text);
// text at column col of the state or result line.
void rec_at(int col, int row, const char *text);

// The next key waiting (key number and character), 0 when none; modifier
// presses and releases waiting before it are taken too, so that they never
// fill the buffer while the panel polls.
int rec_key();

// A pause between two looks at the input and the keys (well under a
// millisecond).
void rec_nap();

// Steps of one measure of the song (0 when it cannot be recorded).
int rec_meas_len();

// One take.
struct rec_take_info {
  bool from_key;     // started by key (count-in at measure 1)
  int first;         // started by MIDI: the status byte that did, else -1
  int meas_len;
  long long total;   // steps recorded, without the count-in
  int covered;       // measures the take covers, from rec_start
  int len;           // bytes of the capture stream in dat2
  bool left;         // ESC during the count-in: the panel is to be left
};
// Plays the song and captures what is played into dat2 until ESC, the end
// measure or a full buffer. False when nothing was taken (ESC during the
// count-in, which sets left, or the song could not be played).
bool rec_take(rec_take_info *k);

// Converts the take into each recording track (tracks: how many there are)
// and merges it there.
void rec_conv(int tracks, const rec_take_info &k);
// Merges the take's events ev (len bytes, end event included; `covered`
// measures of meas_len steps) into track t from measure `start`: mixed with
// the track's events (mix), or in place of the measures it covers. The track
// is first padded with empty measures when it is shorter. Returns 0, or -1
// with a message and the track unchanged.
int rec_ext(int t, const u8 *ev, int len, int start, int covered, int meas_len, bool mix);

}  // namespace quil
