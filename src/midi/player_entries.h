// The functions behind the driver work area's entries: starting and stopping
// the player (the built-in one, or an external program named by #PLAYER=),
// the MIDI byte and message routines, and the play position service.
#pragma once
#include "core/types.h"
#include "midi/midi_device.h"

namespace quil {

void _play_external_player();
void _stop_external_player();
void request_midi_data(const u8 *message);
// Child-exit handler of the external player: only notes that a child ended;
// the ending is handled by the next play, stop or request (player_reap).
void _exit_external_player(int sig);
// Collects an ended external player: removes its song file, clears its
// process and play_state.
void player_reap();

// External player state used by the process clean-up.
extern char tmp_file_name[4096];  // temporary play file, empty when none
extern volatile int player_pid;   // external player process, 0 when none
extern int pipe_in_fd, pipe_out_fd;  // command pipes of a persistent player, -1 when none

// Play position service: the step at which each measure of each track
// starts, ended by -1.
constexpr int BAR_ROW = 2048;
extern int bar_st[36][BAR_ROW];
int Quil_InitMeasureConversion();
int Quil_MeasureConversion(int track);

}  // namespace quil
