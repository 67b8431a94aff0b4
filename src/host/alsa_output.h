// Song output to the ALSA sequencer: the client "Quil2 Mac" with its port
// "Quil2 output port", a queue running on real time, and every writable
// port of the other clients as a destination. Without a sequencer device
// nothing is listed and nothing fails.
#pragma once
#include "midi/midi_output.h"

namespace quil {

// Opens the client, its port and queue. 0 when the sequencer is there.
int alsa_start();
void alsa_stop();

// The writable ports of other clients, in client and port order.
int alsa_count();
// "client-port", or the port's name alone when both names are the same.
int alsa_name(int index, char *buf, int size);
// (client << 8 | port) + 1, so every id lies in 1..65536.
midi_uid alsa_uid(int index);
bool alsa_owns(midi_uid dest);
// 1 for a port of a hardware device (its bytes take wire time).
int alsa_hardware(midi_uid dest);

// Schedules a packet (or an exclusive message) for dest at the stamp.
int alsa_send(midi_uid dest, const u8 *bytes, int len, u64 stamp);
int alsa_sysex(midi_uid dest, const u8 *bytes, int len, u64 stamp);
// Removes every scheduled event not yet delivered.
void alsa_flush();

}  // namespace quil
