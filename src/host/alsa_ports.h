// Walking the ALSA sequencer's ports, shared by the output and the input.
#pragma once

#include <alsa/asoundlib.h>

namespace quil {

using alsa_port_filter = bool (*)(snd_seq_port_info_t *pinfo);

// Walks every client's ports that pass accept, in the sequencer's order:
// stops at the index-th one with cinfo and pinfo filled and returns true.
// Otherwise returns false and, when count is given, stores how many passed.
bool alsa_port_find(snd_seq_t *seq, alsa_port_filter accept, int index, snd_seq_client_info_t *cinfo,
                    snd_seq_port_info_t *pinfo, int *count);

// The name shown for a port: "device-port", or the port alone when the
// device has no name or the same one.
void alsa_port_name(snd_seq_client_info_t *cinfo, snd_seq_port_info_t *pinfo, char *buf, int size);

// How many ports pass accept.
int alsa_port_count(snd_seq_t *seq, alsa_port_filter accept);

// The shown name of the index-th port that passes accept; -1 when there is
// none.
int alsa_port_name_at(snd_seq_t *seq, alsa_port_filter accept, int index, char *buf, int size);

}  // namespace quil
