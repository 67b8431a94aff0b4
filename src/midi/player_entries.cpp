#include "midi/player_entries.h"

namespace quil {

char tmp_file_name[4096];
volatile int player_pid = 0;

// The player, the MIDI ports and the MIDI device file are not built yet:
// play and stop do nothing, no byte goes out, none comes in, and opening the
// MIDI input port succeeds without a device.
void _play_external_player() {}
void _stop_external_player() {}
void put_midi_data(int) {}
int get_midi_data() { return -1; }
void request_midi_data(const u8 *) {}
int open_midi_port(const char *) { return 0; }
void close_midi_port() {}

}  // namespace quil
