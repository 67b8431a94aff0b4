#include "host/jack_output.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace quil {

namespace {

// The ids lie above the ALSA and built-in synthesizer ids.
constexpr midi_uid JACK_UID = 0x02000001;
constexpr std::size_t RING_BYTES = 1 << 20;
constexpr int PENDING = 4096;    // messages held for a later cycle
constexpr int SLOT_BYTES = 256;  // a message's room; a longer one takes a long buffer
constexpr int LONG_BUFFERS = 4;
constexpr u64 RETRY_NS = 2000000000ull;

const char *const display[JACK_PORTS] = {"JACK MIDI A", "JACK MIDI B"};
const char *const short_names[JACK_PORTS] = {"midi_out_a", "midi_out_b"};

// What the sender puts into the ring before the bytes. A record of length
// 0 is a flush: everything before it is dropped.
struct record {
  u64 stamp;
  s32 len;
  s32 port;
};

struct pending_entry {
  u64 stamp;
  u64 seq;
  int port;
  int len;
  int big;  // long buffer holding the bytes, -1 when they are in the slot
  int slot;
};

jack_client_t *client = nullptr;
jack_port_t *ports[JACK_PORTS] = {};
char full_names[JACK_PORTS][320];
jack_ringbuffer_t *ring = nullptr;
std::atomic<bool> server_gone{false};
u64 last_try = 0;
bool tried = false;

// State of the process thread only.
pending_entry heap[PENDING];
int heap_n = 0;
u8 slot_bytes[PENDING][SLOT_BYTES];
int free_slots[PENDING];
int free_n = 0;
u8 long_bytes[LONG_BUFFERS][MIDI_MSG_MAX];
int free_long[LONG_BUFFERS];
int free_long_n = 0;
u64 next_seq = 0;

bool later(const pending_entry &a, const pending_entry &b) {
  return a.stamp != b.stamp ? a.stamp > b.stamp : a.seq > b.seq;
}

u8 *bytes_of(const pending_entry &e) { return e.big >= 0 ? long_bytes[e.big] : slot_bytes[e.slot]; }

void release(const pending_entry &e) {
  if (e.big >= 0) free_long[free_long_n++] = e.big;
  free_slots[free_n++] = e.slot;
}

void drop_pending() {
  while (heap_n > 0) release(heap[--heap_n]);
}

void reset_pools() {
  heap_n = 0;
  free_n = 0;
  for (int i = PENDING - 1; i >= 0; --i) free_slots[free_n++] = i;
  free_long_n = 0;
  for (int i = LONG_BUFFERS - 1; i >= 0; --i) free_long[free_long_n++] = i;
}

// Moves what the senders queued into the held messages, in stamp order.
void take_queued() {
  record r;
  while (jack_ringbuffer_read_space(ring) >= sizeof r) {
    jack_ringbuffer_peek(ring, reinterpret_cast<char *>(&r), sizeof r);
    if (r.len == 0) {
      jack_ringbuffer_read_advance(ring, sizeof r);
      drop_pending();
      continue;
    }
    jack_ringbuffer_read_advance(ring, sizeof r);
    std::size_t n = static_cast<std::size_t>(r.len);
    bool is_long = r.len > SLOT_BYTES;
    if (free_n == 0 || (is_long && free_long_n == 0)) {
      jack_ringbuffer_read_advance(ring, n);  // no room: the message is lost
      continue;
    }
    pending_entry e{r.stamp, next_seq++, r.port, r.len, is_long ? free_long[--free_long_n] : -1,
                    free_slots[--free_n]};
    jack_ringbuffer_read(ring, reinterpret_cast<char *>(bytes_of(e)), n);
    heap[heap_n++] = e;
    std::push_heap(heap, heap + heap_n, later);
  }
}

int process(jack_nframes_t nframes, void *) {
  void *buffers[JACK_PORTS];
  for (int p = 0; p < JACK_PORTS; ++p) {
    buffers[p] = jack_port_get_buffer(ports[p], nframes);
    jack_midi_clear_buffer(buffers[p]);
  }
  take_queued();
  // The host clock and JACK's clock at one moment, to place the stamps.
  jack_nframes_t start = jack_last_frame_time(client);
  jack_time_t jack_now = jack_get_time();
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  long long host_now_us = static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
  long long shift_us = host_now_us - static_cast<long long>(jack_now);
  jack_nframes_t last[JACK_PORTS] = {0, 0};
  while (heap_n > 0) {
    const pending_entry &top = heap[0];
    long long at_us = static_cast<long long>(top.stamp / 1000) - shift_us;
    jack_nframes_t frame = at_us > 0 ? jack_time_to_frames(client, static_cast<jack_time_t>(at_us)) : start;
    s32 offset = static_cast<s32>(frame - start);
    if (offset >= static_cast<s32>(nframes)) break;  // a later cycle's
    jack_nframes_t at = offset < 0 ? 0 : static_cast<jack_nframes_t>(offset);
    int p = top.port;
    if (at < last[p]) at = last[p];  // events of a buffer never go back in time
    std::size_t len = static_cast<std::size_t>(top.len);
    if (jack_midi_event_write(buffers[p], at, bytes_of(top), len) != 0) {
      // A full buffer (a late cycle that has many messages to catch up on)
      // keeps the rest for the next cycle; only a message larger than any
      // buffer could hold is dropped, never cut.
      if (len <= jack_midi_max_event_size(buffers[p])) break;
    }
    last[p] = at;
    std::pop_heap(heap, heap + heap_n, later);
    release(heap[--heap_n]);
  }
  return 0;
}

void shutdown(void *) { server_gone = true; }

void close_client() {
  if (client) jack_client_close(client);
  client = nullptr;
  for (jack_port_t *&p : ports) p = nullptr;
  if (ring) jack_ringbuffer_free(ring);
  ring = nullptr;
}

u64 now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<u64>(ts.tv_sec) * 1000000000u + static_cast<u64>(ts.tv_nsec);
}

void silent(const char *) {}

bool live() {
  if (client && server_gone) close_client();
  return client != nullptr;
}

}  // namespace

int jack_start() {
  if (live()) return 0;
  u64 now = now_ns();
  if (tried && now - last_try < RETRY_NS) return -1;
  tried = true;
  last_try = now;
  jack_set_error_function(silent);
  jack_set_info_function(silent);
  jack_status_t status;
  jack_client_t *c = jack_client_open("Quil2", JackNoStartServer, &status);
  if (!c) return -1;
  client = c;
  server_gone = false;
  reset_pools();
  ring = jack_ringbuffer_create(RING_BYTES);
  bool ok = ring != nullptr;
  for (int p = 0; ok && p < JACK_PORTS; ++p) {
    ports[p] = jack_port_register(c, short_names[p], JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    ok = ports[p] != nullptr;
    if (ok) std::snprintf(full_names[p], sizeof full_names[p], "%s", ::jack_port_name(ports[p]));
  }
  ok = ok && jack_set_process_callback(c, process, nullptr) == 0;
  if (ok) jack_on_shutdown(c, shutdown, nullptr);
  ok = ok && jack_activate(c) == 0;
  if (!ok) {
    close_client();
    return -1;
  }
  return 0;
}

void jack_stop() {
  close_client();
  tried = false;
}

int jack_count() {
  jack_start();
  return live() ? JACK_PORTS : 0;
}

int jack_name(int index, char *buf, int size) {
  if (index < 0 || index >= jack_count() || size <= 0) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "%s", display[index]);
  return 0;
}

midi_uid jack_uid(int index) {
  if (index < 0 || index >= jack_count()) return 0;
  return JACK_UID + static_cast<midi_uid>(index);
}

bool jack_owns(midi_uid dest) { return dest >= JACK_UID && dest < JACK_UID + JACK_PORTS; }

const char *jack_dest_port(int index) {
  if (index < 0 || index >= JACK_PORTS || !live()) return nullptr;
  return full_names[index];
}

int jack_send(midi_uid dest, const u8 *bytes, int len, u64 stamp) {
  if (!jack_owns(dest) || len <= 0 || len > MIDI_MSG_MAX || !live()) return -1;
  record r{stamp, len, static_cast<s32>(dest - JACK_UID)};
  std::size_t need = sizeof r + static_cast<std::size_t>(len);
  // A full ring is given up to two seconds to make room.
  for (int waited = 0; jack_ringbuffer_write_space(ring) < need; ++waited) {
    if (waited >= 2000 || !live()) return -1;
    timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  jack_ringbuffer_write(ring, reinterpret_cast<const char *>(&r), sizeof r);
  jack_ringbuffer_write(ring, reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(len));
  return 0;
}

void jack_flush() {
  if (!live()) return;
  record r{0, 0, 0};
  for (int waited = 0; jack_ringbuffer_write_space(ring) < sizeof r; ++waited) {
    if (waited >= 2000 || !live()) return;
    timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  jack_ringbuffer_write(ring, reinterpret_cast<const char *>(&r), sizeof r);
}

}  // namespace quil
