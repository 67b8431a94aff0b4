/*
 * Takes MIDI from one chosen sequencer port and hands it to the core a byte at a time. Choosing
 * connects that port to ours; when the core asks for a byte and the buffer is empty, the waiting
 * events are turned into bytes, which later reads use up. The handle, the choice and the buffer
 * are shared between threads, so the entry points that touch them hold one mutex, and the inner
 * helpers count on it being held. Ports can be listed or chosen only after a successful start.
 */
#include "host/alsa_input.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/alsa_ports.h"
#include "midi/midi_device.h"

namespace quil {

namespace {

snd_seq_t *seq = nullptr;
int in_port = -1;
// The chosen port (client, port) and its name; client -1 when none.
int from_client = -1, from_port = -1;
char chosen[MIDI_INPUT_NAME_MAX];
// The chosen port changes on the interface thread while the core reads.
std::mutex lock;
// Bytes of the events taken but not yet read.
u8 pending[65536];
// Unread bytes run from pending_at for pending_n places: with 10 and 3 they are at 10, 11 and 12.
int pending_at = 0, pending_n = 0;

// Takes the place of the ALSA library's own error printing, which would go to stderr.
void silent(const char *, int, const char *, int, const char *, ...) {}

bool ours(int client) { return client == SND_SEQ_CLIENT_SYSTEM || client == snd_seq_client_id(seq); }

bool is_source(snd_seq_port_info_t *pinfo) {
  unsigned caps = snd_seq_port_info_get_capability(pinfo);
  if ((caps & (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ)) !=
      (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ))
    return false;
  if (caps & SND_SEQ_PORT_CAP_NO_EXPORT) return false;
  // Our own output port is no input of ours either.
  const char *name = snd_seq_port_info_get_name(pinfo);
  // The output side opens a client of its own, so the id test below does not catch it; its port
  // name does.
  if (name && std::strcmp(name, "Quil2 output port") == 0) return false;
  return !ours(snd_seq_port_info_get_client(pinfo));
}

bool find(int index, snd_seq_client_info_t *cinfo, snd_seq_port_info_t *pinfo, int *count) {
  return alsa_port_find(seq, is_source, index, cinfo, pinfo, count);
}

// Needs the lock held and seq open. Unread bytes are dropped too, so none from the old port are
// read after a new choice.
void disconnect() {
  if (from_client >= 0) snd_seq_disconnect_from(seq, in_port, from_client, from_port);
  from_client = from_port = -1;
  chosen[0] = 0;
  pending_at = pending_n = 0;
}

// Takes the waiting events into the byte buffer.
void take_events() {
  snd_seq_event_t *ev = nullptr;
  while (pending_n < static_cast<int>(sizeof pending) - 64 && snd_seq_event_input(seq, &ev) >= 0 && ev) {
    // Events of a port chosen earlier, or of one that another program connected to us, can still
    // turn up here.
    if (ev->source.client != from_client || ev->source.port != from_port) continue;
    u8 bytes[4096];
    int n = alsa_event_bytes(ev, bytes, sizeof bytes);
    if (n <= 0) continue;
    if (pending_at + pending_n + n > static_cast<int>(sizeof pending)) {
      std::memmove(pending, pending + pending_at, static_cast<std::size_t>(pending_n));
      pending_at = 0;
    }
    std::memcpy(pending + pending_at + pending_n, bytes, static_cast<std::size_t>(n));
    pending_n += n;
  }
}

// Does not wait for input: -1 means that no port is chosen or no byte has come.
int read_byte() {
  std::lock_guard<std::mutex> hold(lock);
  if (!seq || from_client < 0) return -1;
  if (pending_n == 0) take_events();
  if (pending_n == 0) return -1;
  --pending_n;
  return pending[pending_at++];
}

int chosen_name(char *buf, int size) {
  std::lock_guard<std::mutex> hold(lock);
  if (!seq || from_client < 0 || size <= 0) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "%s", chosen);
  return 0;
}

const midi_input_ops ops = {read_byte, chosen_name};

}  // namespace

int alsa_input_start() {
  std::lock_guard<std::mutex> hold(lock);
  if (seq) return 0;
  snd_lib_error_set_handler(silent);
  // Non-blocking, so that take_events gets an error once the queue is empty instead of holding the
  // lock until something is played.
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
    seq = nullptr;
    return -1;
  }
  snd_seq_set_client_name(seq, "Quil2 Mac input");
  in_port = snd_seq_create_simple_port(seq, "Quil2 input port", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (in_port < 0) {
    snd_seq_close(seq);
    seq = nullptr;
    return -1;
  }
  from_client = from_port = -1;
  chosen[0] = 0;
  return 0;
}

void alsa_input_stop() {
  std::lock_guard<std::mutex> hold(lock);
  if (!seq) return;
  // Uses the handle, so it has to come before the close.
  disconnect();
  snd_seq_close(seq);
  seq = nullptr;
}

int alsa_input_count() {
  std::lock_guard<std::mutex> hold(lock);
  return seq ? alsa_port_count(seq, is_source) : 0;
}

int alsa_input_name(int index, char *buf, int size) {
  std::lock_guard<std::mutex> hold(lock);
  return seq ? alsa_port_name_at(seq, is_source, index, buf, size) : -1;
}

int alsa_input_choose(const char *name) {
  std::lock_guard<std::mutex> hold(lock);
  // Without a sequencer, choosing none succeeds and choosing a name fails.
  if (!seq) return name && name[0] ? -1 : 0;
  // Done before the search, so that every failure below leaves no port chosen.
  disconnect();
  if (!name || !name[0]) return 0;
  snd_seq_client_info_t *cinfo;
  snd_seq_port_info_t *pinfo;
  snd_seq_client_info_alloca(&cinfo);
  snd_seq_port_info_alloca(&pinfo);
  // Each step walks the ports anew. Where several ports show the same name, the first is taken.
  for (int i = 0; find(i, cinfo, pinfo, nullptr); ++i) {
    char shown[MIDI_INPUT_NAME_MAX];
    alsa_port_name(cinfo, pinfo, shown, sizeof shown);
    if (strcasecmp(shown, name) != 0) continue;
    int c = snd_seq_port_info_get_client(pinfo), p = snd_seq_port_info_get_port(pinfo);
    if (snd_seq_connect_from(seq, in_port, c, p) < 0) return -1;
    // Set only once the connection stands, because read_byte takes a client of 0 or more as
    // connected.
    from_client = c;
    from_port = p;
    std::snprintf(chosen, sizeof chosen, "%s", shown);
    // What came before the choice is not the new input's.
    snd_seq_drop_input(seq);
    return 0;
  }
  return -1;
}

// Can come before a port is chosen, as both operations return -1 until then.
void alsa_input_install() { midi_input_install(&ops); }

int alsa_event_bytes(const snd_seq_event_t *ev, u8 *out, int size) {
  static snd_midi_event_t *dec = nullptr;
  static std::once_flag made;
  std::call_once(made, [] {
    // With running status off, two notes come out as 90 3C 40 90 3E 40, not 90 3C 40 3E 40.
    if (snd_midi_event_new(256, &dec) == 0) snd_midi_event_no_status(dec, 1);
  });
  if (!ev || size <= 0) return 0;
  if (ev->type == SND_SEQ_EVENT_SYSEX) {
    // An exclusive that does not fit is dropped whole, never cut.
    int n = static_cast<int>(ev->data.ext.len);
    if (n <= 0 || n > size) return 0;
    std::memcpy(out, ev->data.ext.ptr, static_cast<std::size_t>(n));
    return n;
  }
  // Null if the decoder could not be made; exclusives, handled above, do not need it.
  if (!dec) return 0;
  snd_midi_event_reset_decode(dec);
  long n = snd_midi_event_decode(dec, out, size, ev);
  return n > 0 ? static_cast<int>(n) : 0;
}

}  // namespace quil
