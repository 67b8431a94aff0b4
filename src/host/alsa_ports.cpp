/*
 * Lists sequencer ports through a caller's filter and builds their shown names. Counting and
 * naming both run the same walk, so an index means the same port in each as long as the ports and
 * the filter's answers do not change in between.
 */
#include "host/alsa_ports.h"

#include <cstdio>
#include <cstring>

namespace quil {

bool alsa_port_find(snd_seq_t *seq, alsa_port_filter accept, int index, snd_seq_client_info_t *cinfo,
                    snd_seq_port_info_t *pinfo, int *count) {
  int n = 0;
  // The queries look for the next higher number, so -1 makes them begin at 0; the port is reset
  // likewise for each client.
  snd_seq_client_info_set_client(cinfo, -1);
  while (snd_seq_query_next_client(seq, cinfo) >= 0) {
    snd_seq_port_info_set_client(pinfo, snd_seq_client_info_get_client(cinfo));
    snd_seq_port_info_set_port(pinfo, -1);
    while (snd_seq_query_next_port(seq, pinfo) >= 0) {
      // Rejected ports use up no index: if the second of three is rejected, index 1 is the third.
      if (!accept(pinfo)) continue;
      if (n == index) return true;
      ++n;
    }
  }
  if (count) *count = n;
  return false;
}

void alsa_port_name(snd_seq_client_info_t *cinfo, snd_seq_port_info_t *pinfo, char *buf, int size) {
  const char *device = snd_seq_client_info_get_name(cinfo);
  const char *port = snd_seq_port_info_get_name(pinfo);
  if (!port) port = "";
  if (device && device[0] && std::strcmp(device, port) != 0)
    std::snprintf(buf, static_cast<std::size_t>(size), "%s-%s", device, port);
  else
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", port);
}

int alsa_port_count(snd_seq_t *seq, alsa_port_filter accept) {
  snd_seq_client_info_t *cinfo;
  snd_seq_port_info_t *pinfo;
  snd_seq_client_info_alloca(&cinfo);
  snd_seq_port_info_alloca(&pinfo);
  int n = 0;
  // An index of -1 matches no port, so the walk runs to its end and stores the count.
  alsa_port_find(seq, accept, -1, cinfo, pinfo, &n);
  return n;
}

int alsa_port_name_at(snd_seq_t *seq, alsa_port_filter accept, int index, char *buf, int size) {
  if (index < 0 || size <= 0) return -1;
  snd_seq_client_info_t *cinfo;
  snd_seq_port_info_t *pinfo;
  snd_seq_client_info_alloca(&cinfo);
  snd_seq_port_info_alloca(&pinfo);
  if (!alsa_port_find(seq, accept, index, cinfo, pinfo, nullptr)) return -1;
  alsa_port_name(cinfo, pinfo, buf, size);
  return 0;
}

}  // namespace quil
