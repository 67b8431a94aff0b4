#include "midi/player_entries.h"

namespace quil {

char tmp_file_name[4096];
volatile int player_pid = 0;

// The player is not built yet: play and stop do nothing and requests go
// nowhere. The MIDI device file routines are in midi_device.cpp.
void _play_external_player() {}
void _stop_external_player() {}
void request_midi_data(const u8 *) {}

}  // namespace quil
