#include "host/alsa_output.h"

#include <alsa/asoundlib.h>
#include <time.h>

#include <cstdio>
#include <cstring>

#include "host/alsa_ports.h"

namespace quil {

namespace {

snd_seq_t *seq = nullptr;
int out_port = -1;
int queue = -1;
snd_midi_event_t *encoder = nullptr;
// The queue's real time is the host clock minus this (nanoseconds),
// checked against the queue now and then for drift.
u64 queue_origin = 0;
u64 next_check = 0;

void silent(const char *, int, const char *, int, const char *, ...) {}

// Ports that take events from us: writable and open to subscription (so
// also to direct sending), of any client but ourselves and the system.
bool is_destination(snd_seq_port_info_t *pinfo) {
  unsigned caps = snd_seq_port_info_get_capability(pinfo);
  if ((caps & (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE)) !=
      (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE))
    return false;
  if (caps & SND_SEQ_PORT_CAP_NO_EXPORT) return false;
  int client = snd_seq_port_info_get_client(pinfo);
  return client != SND_SEQ_CLIENT_SYSTEM && client != snd_seq_client_id(seq);
}

bool find(int index, snd_seq_client_info_t *cinfo, snd_seq_port_info_t *pinfo, int *count) {
  return alsa_port_find(seq, is_destination, index, cinfo, pinfo, count);
}

u64 queue_now() {
  snd_seq_queue_status_t *st;
  snd_seq_queue_status_alloca(&st);
  if (snd_seq_get_queue_status(seq, queue, st) < 0) return 0;
  const snd_seq_real_time_t *rt = snd_seq_queue_status_get_real_time(st);
  return static_cast<u64>(rt->tv_sec) * 1000000000u + rt->tv_nsec;
}

void sync_origin(u64 now) {
  u64 q = queue_now();
  u64 origin = now - q;
  u64 diff = origin > queue_origin ? origin - queue_origin : queue_origin - origin;
  if (queue_origin == 0 || diff > 1000000) queue_origin = origin;
  next_check = now + 1000000000u;
}

// Prefers the high-resolution timer for the queue; the default system timer
// ticks too coarsely for MIDI timing.
void use_hrtimer() {
  snd_seq_queue_timer_t *timer;
  snd_seq_queue_timer_alloca(&timer);
  if (snd_seq_get_queue_timer(seq, queue, timer) < 0) return;
  snd_timer_id_t *id;
  snd_timer_id_alloca(&id);
  snd_timer_id_set_class(id, SND_TIMER_CLASS_GLOBAL);
  snd_timer_id_set_sclass(id, SND_TIMER_SCLASS_NONE);
  snd_timer_id_set_card(id, -1);
  snd_timer_id_set_device(id, SND_TIMER_GLOBAL_HRTIMER);
  snd_timer_id_set_subdevice(id, 0);
  snd_seq_queue_timer_set_id(timer, id);
  snd_seq_set_queue_timer(seq, queue, timer);
}

void address(midi_uid dest, snd_seq_event_t *ev, u64 stamp) {
  int client = static_cast<int>((dest - 1) >> 8);
  int port = static_cast<int>((dest - 1) & 0xFF);
  snd_seq_ev_set_source(ev, out_port);
  snd_seq_ev_set_dest(ev, client, port);
  u64 now = midi_now();
  if (now >= next_check) sync_origin(now);
  // A stamp in the past (or 0) goes out at once, behind what is due.
  u64 t = stamp > now ? stamp : now;
  u64 qt = t > queue_origin ? t - queue_origin : 0;
  snd_seq_real_time_t rt;
  rt.tv_sec = static_cast<unsigned>(qt / 1000000000u);
  rt.tv_nsec = static_cast<unsigned>(qt % 1000000000u);
  snd_seq_ev_schedule_real(ev, queue, 0, &rt);
}

// Hands an event to the kernel; a full output pool is waited for briefly,
// then the event is dropped.
int output(snd_seq_event_t *ev) {
  for (int tries = 0; tries < 200; ++tries) {
    int r = snd_seq_event_output_direct(seq, ev);
    if (r >= 0) return 0;
    if (r != -EAGAIN) return -1;
    timespec pause = {0, 5000000};
    nanosleep(&pause, nullptr);
  }
  return -1;
}

}  // namespace

int alsa_start() {
  if (seq) return 0;
  snd_lib_error_set_handler(silent);
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) {
    seq = nullptr;
    return -1;
  }
  snd_seq_set_client_name(seq, "Quil2 Mac");
  out_port = snd_seq_create_simple_port(seq, "Quil2 output port",
                                        SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  queue = snd_seq_alloc_named_queue(seq, "Quil2 queue");
  if (out_port < 0 || queue < 0 || snd_midi_event_new(MIDI_MSG_MAX, &encoder) < 0) {
    alsa_stop();
    return -1;
  }
  snd_seq_set_client_pool_output(seq, 2000);
  use_hrtimer();
  snd_seq_start_queue(seq, queue, nullptr);
  snd_seq_drain_output(seq);
  queue_origin = 0;
  sync_origin(midi_now());
  return 0;
}

void alsa_stop() {
  if (!seq) return;
  if (encoder) snd_midi_event_free(encoder);
  encoder = nullptr;
  if (queue >= 0) snd_seq_free_queue(seq, queue);
  snd_seq_close(seq);
  seq = nullptr;
  queue = out_port = -1;
}

int alsa_count() {
  return seq ? alsa_port_count(seq, is_destination) : 0;
}

int alsa_name(int index, char *buf, int size) {
  return seq ? alsa_port_name_at(seq, is_destination, index, buf, size) : -1;
}

midi_uid alsa_uid(int index) {
  if (!seq || index < 0) return 0;
  snd_seq_client_info_t *cinfo;
  snd_seq_port_info_t *pinfo;
  snd_seq_client_info_alloca(&cinfo);
  snd_seq_port_info_alloca(&pinfo);
  if (!find(index, cinfo, pinfo, nullptr)) return 0;
  return static_cast<midi_uid>((snd_seq_port_info_get_client(pinfo) << 8) |
                               snd_seq_port_info_get_port(pinfo)) +
         1;
}

bool alsa_owns(midi_uid dest) { return dest >= 1 && dest <= 0x10000; }

int alsa_hardware(midi_uid dest) {
  if (!seq || !alsa_owns(dest)) return 0;
  snd_seq_port_info_t *pinfo;
  snd_seq_port_info_alloca(&pinfo);
  if (snd_seq_get_any_port_info(seq, static_cast<int>((dest - 1) >> 8),
                                static_cast<int>((dest - 1) & 0xFF), pinfo) < 0)
    return 0;
  return (snd_seq_port_info_get_type(pinfo) & SND_SEQ_PORT_TYPE_HARDWARE) ? 1 : 0;
}

int alsa_send(midi_uid dest, const u8 *bytes, int len, u64 stamp) {
  if (!seq || !alsa_owns(dest) || len <= 0) return -1;
  // Each packet starts afresh: no running status carries over from another.
  snd_midi_event_reset_encode(encoder);
  int result = 0;
  const u8 *p = bytes;
  long left = len;
  while (left > 0) {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    long used = snd_midi_event_encode(encoder, p, left, &ev);
    if (used <= 0) break;
    p += used;
    left -= used;
    if (ev.type == SND_SEQ_EVENT_NONE) continue;
    address(dest, &ev, stamp);
    if (output(&ev) != 0) result = -1;
  }
  return result;
}

int alsa_sysex(midi_uid dest, const u8 *bytes, int len, u64 stamp) {
  if (!seq || !alsa_owns(dest) || len <= 0) return -1;
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  // The kernel copies the bytes when the event is queued: the caller's
  // buffer is free at once and the message goes out at its time.
  snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(len), const_cast<u8 *>(bytes));
  address(dest, &ev, stamp);
  return output(&ev);
}

void alsa_flush() {
  if (!seq) return;
  snd_seq_drop_output(seq);
  snd_seq_remove_events_t *rm;
  snd_seq_remove_events_alloca(&rm);
  snd_seq_remove_events_set_condition(rm, SND_SEQ_REMOVE_OUTPUT);
  snd_seq_remove_events_set_queue(rm, queue);
  snd_seq_remove_events(seq, rm);
}

}  // namespace quil
