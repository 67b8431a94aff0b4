// MIDI input from the ALSA sequencer: the client "Quil2 Mac input" with the
// port "Quil2 input port", connected from the one readable port chosen as
// the input ("midiin1"). The core reads its bytes through the work area's
// input entry, as it reads the #MIDI_PORT= device file; without a sequencer
// nothing is listed and the device file stays the input.
#pragma once
#include <alsa/asoundlib.h>

#include "core/types.h"

namespace quil {

// Opens the client and its port; 0 when the sequencer is there.
int alsa_input_start();
void alsa_input_stop();

// The readable ports of other clients, in client and port order, named as
// the output destinations are ("client-port").
int alsa_input_count();
int alsa_input_name(int index, char *buf, int size);

// Connects from the port of that name (case ignored) in place of the one
// before; nullptr or "" chooses none. 0 when connected (or none chosen), -1
// when no port has the name (then none is chosen).
int alsa_input_choose(const char *name);

// Installs the chosen port as the core's MIDI input (midi_input_install).
void alsa_input_install();

// An event as MIDI bytes with their status (no running status): the count,
// 0 for an event that carries none.
int alsa_event_bytes(const snd_seq_event_t *ev, u8 *out, int size);

}  // namespace quil
