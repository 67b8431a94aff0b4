// The functions behind the driver work area's entries: starting and stopping
// the player (the built-in one, or an external program named by #PLAYER=),
// the MIDI byte and message routines, and the play position service.
#pragma once
#include "core/types.h"
#include "midi/midi_device.h"

namespace quil {

// Makes the work area's entries the player's and the MIDI device's (play,
// stop, put, get, request), for the area and every later one.
void player_entries_register();
// Opens the MIDI device file of #MIDI_PORT= for the work area's put and get
// entries.
int rcd_open_device();

void _play_external_player();
void _stop_external_player();
void request_midi_data(const u8 *message);
// Child-exit handler of the external player: only notes that a child ended;
// the ending is handled by the next play, stop or request (player_reap).
void _exit_external_player(int sig);
// Collects an ended external player: removes its song file, clears its
// process and play_state.
void player_reap();

extern int pipe_in_fd, pipe_out_fd;  // command pipes of a persistent player, -1 when none

// Play position service: the step at which each measure of each track
// starts, ended by -1.
constexpr int BAR_ROW = 2048;
extern int bar_st[36][BAR_ROW];
int Quil_InitMeasureConversion();
int Quil_MeasureConversion(int track);

}  // namespace quil
