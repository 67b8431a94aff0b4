// The functions behind the driver work area's entries: starting and stopping
// the player, and the MIDI byte and message routines.
#pragma once
#include "core/types.h"
#include "midi/midi_device.h"

namespace quil {

void _play_external_player();
void _stop_external_player();
void request_midi_data(const u8 *message);

// External player state used by the process clean-up.
extern char tmp_file_name[4096];  // temporary play file, empty when none
extern volatile int player_pid;   // external player process, 0 when none

}  // namespace quil
