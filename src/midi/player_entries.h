// The functions behind the driver work area's entries: starting and stopping
// the player (the built-in one, or an external program named by #PLAYER=),
// the MIDI byte and message routines; the play position service is in
// play_measures.h.
#pragma once
#include "core/types.h"
#include "midi/midi_device.h"
#include "midi/play_measures.h"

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

}  // namespace quil
