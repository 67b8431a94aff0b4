// Song output to JACK: while a JACK server runs (jackd, or PipeWire's JACK
// layer), the client "Quil2" with two MIDI output ports, listed as the
// destinations "JACK MIDI A" and "JACK MIDI B" after the ALSA ones. Each
// message is written into the port's buffer at the frame of its time stamp.
// Without a server nothing is listed and nothing fails.
#pragma once
#include "midi/midi_output.h"

namespace quil {

constexpr int JACK_PORTS = 2;

// Connects to the server (JACK_DEFAULT_SERVER names one) once; 0 when
// connected. Later calls try again at most every two seconds while there is
// no server.
int jack_start();
void jack_stop();

// JACK_PORTS while connected, else 0 (a server that went away is noticed).
int jack_count();
int jack_name(int index, char *buf, int size);
midi_uid jack_uid(int index);
bool jack_owns(midi_uid dest);
// The port's full JACK name ("Quil2:midi_out_a"), for connecting it.
const char *jack_dest_port(int index);

// Queues a packet (or an exclusive message) for dest at the stamp (midi_now
// nanoseconds; at or before now: at the start of the next cycle). Returns 0,
// or -1 when it cannot be queued.
int jack_send(midi_uid dest, const u8 *bytes, int len, u64 stamp);
// Drops every queued message not yet written.
void jack_flush();

}  // namespace quil
