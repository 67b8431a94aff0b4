#include "host/synth_output.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "host/synth_engine.h"
#include "midi/midi_output.h"

namespace quil {

namespace {

struct entry_key {
  u64 stamp;
  u64 seq;
  int slot;
};

// Earliest stamp on top; equal stamps in the order they were queued.
bool later(const entry_key &a, const entry_key &b) {
  return a.stamp != b.stamp ? a.stamp > b.stamp : a.seq > b.seq;
}

// A message lies in its slot; one longer than a slot holds (a long
// exclusive, rare) lies in one of a few long buffers.
constexpr int SLOT_BYTES = 256;
constexpr int LONG_BUFFERS = 4;

struct entry_data {
  int synth;
  int len;
  int big;  // long buffer holding the bytes, -1 when they are in the slot
  u8 bytes[SLOT_BYTES];
};

fluid_settings_t *settings = nullptr;
fluid_synth_t *synths[SYNTH_COUNT];
int fonts[SYNTH_COUNT][SYNTH_FONTS];  // loaded SoundFont ids of each synth
int font_n[SYNTH_COUNT];
fluid_audio_driver_t *audio = nullptr;

// The scheduler's queue: a heap of keys, the messages in slots. The lock and
// condition variables are never destroyed: a program may end while the
// threads still wait on them.
struct queue_sync {
  std::mutex lock;
  std::condition_variable wake;   // the scheduler: a new earliest entry or the end
  std::condition_variable space;  // senders waiting for a free slot
  std::condition_variable end;    // the silent renderer: the end
};
queue_sync &qsync = *new queue_sync;
std::mutex &qlock = qsync.lock;
std::condition_variable &qwake = qsync.wake;
std::condition_variable &qspace = qsync.space;
std::condition_variable &qend = qsync.end;
entry_key heap[SYNTH_QUEUE];
int heap_n = 0;
entry_data slots[SYNTH_QUEUE];
int free_slots[SYNTH_QUEUE];
int free_n = 0;
u8 long_bytes[LONG_BUFFERS][MIDI_MSG_MAX];
int free_long[LONG_BUFFERS];
int free_long_n = 0;
u64 next_seq = 0;
bool quit = true;  // no scheduler running
// Held by pointer so that a program ending without synth_stop does not
// run a joinable thread's destructor.
std::thread *scheduler = nullptr;
std::thread *silent = nullptr;  // renders and discards while there is no audio output
void (*watch)(int, const u8 *, int, u64, u64) = nullptr;

using clock_point = std::chrono::steady_clock::time_point;

// midi_now and the steady clock are both CLOCK_MONOTONIC.
clock_point at(u64 stamp) { return clock_point(std::chrono::nanoseconds(stamp)); }

u8 *slot_bytes(entry_data &d) { return d.big >= 0 ? long_bytes[d.big] : d.bytes; }

void free_slot(int slot) {
  if (slots[slot].big >= 0) free_long[free_long_n++] = slots[slot].big;
  free_slots[free_n++] = slot;
}

void schedule_loop() {
  struct {
    int synth, len;
    u8 bytes[MIDI_MSG_MAX];
  } static item;
  std::unique_lock<std::mutex> hold(qlock);
  while (!quit) {
    if (heap_n == 0) {
      qwake.wait(hold);
      continue;
    }
    u64 due = heap[0].stamp;
    if (due > midi_now()) {
      qwake.wait_until(hold, at(due));
      continue;
    }
    std::pop_heap(heap, heap + heap_n, later);
    entry_key k = heap[--heap_n];
    item.synth = slots[k.slot].synth;
    item.len = slots[k.slot].len;
    std::memcpy(item.bytes, slot_bytes(slots[k.slot]), static_cast<unsigned>(item.len));
    bool was_long = slots[k.slot].big >= 0;
    free_slot(k.slot);
    if (was_long) qspace.notify_all();
    else qspace.notify_one();
    auto seen = watch;
    hold.unlock();
    synth_apply(synths[item.synth], item.bytes, item.len);
    if (seen) seen(item.synth, item.bytes, item.len, k.stamp, midi_now());
    hold.lock();
  }
}

// Without an audio device the synths are still rendered, into nothing, so
// their voices start, end and are silenced as they would be with sound.
// Idle synths are not rendered.
void silent_loop() {
  constexpr int frames = 441;  // 10 ms
  static float left[frames], right[frames];
  std::unique_lock<std::mutex> hold(qlock);
  while (!quit) {
    hold.unlock();
    bool busy = false;
    for (fluid_synth_t *s : synths) busy = busy || fluid_synth_get_active_voice_count(s) > 0;
    if (busy) synth_mix(synths, SYNTH_COUNT, frames, left, right);
    hold.lock();
    qend.wait_for(hold, std::chrono::milliseconds(10), [] { return quit; });
  }
}

int mix_callback(void *, int len, int nfx, float *fx[], int nout, float *out[]) {
  if (nout < 2) return FLUID_OK;
  (void)nfx;
  (void)fx;
  // The driver hands out cleared buffers; both synths are added into them.
  float *dry[2] = {out[0], out[1]};
  float *wet[4] = {out[0], out[1], out[0], out[1]};
  for (fluid_synth_t *s : synths) {
    if (s) fluid_synth_process(s, len, 4, wet, 2, dry);
  }
  return FLUID_OK;
}

void open_audio() {
  const char *driver = std::getenv("QUIL_AUDIO_DRIVER");
  if (driver && std::strcmp(driver, "none") == 0) return;
  if (driver && driver[0]) fluid_settings_setstr(settings, "audio.driver", driver);
  audio = new_fluid_audio_driver2(settings, mix_callback, nullptr);
}

}  // namespace

int synth_start() {
  if (settings) return 0;
  settings = synth_settings(44100.0);
  if (!settings) return -1;
  for (int i = 0; i < SYNTH_COUNT; ++i) {
    synths[i] = new_fluid_synth(settings);
    font_n[i] = synths[i] ? synth_load_fonts(synths[i], fonts[i]) : 0;
  }
  {
    std::lock_guard<std::mutex> hold(qlock);
    heap_n = 0;
    free_n = 0;
    for (int i = SYNTH_QUEUE - 1; i >= 0; --i) free_slots[free_n++] = i;
    free_long_n = 0;
    for (int i = LONG_BUFFERS - 1; i >= 0; --i) free_long[free_long_n++] = i;
    quit = false;
  }
  scheduler = new std::thread(schedule_loop);
  // Delivery on time matters more than anything else this thread competes
  // with; where real-time scheduling is not allowed it runs as it is.
  sched_param prio{};
  prio.sched_priority = 10;
  pthread_setschedparam(scheduler->native_handle(), SCHED_FIFO, &prio);
  open_audio();
  if (!audio) silent = new std::thread(silent_loop);
  return 0;
}

void synth_stop() {
  if (!settings) return;
  if (audio) delete_fluid_audio_driver(audio);
  audio = nullptr;
  {
    std::lock_guard<std::mutex> hold(qlock);
    quit = true;
  }
  qwake.notify_all();
  qspace.notify_all();
  qend.notify_all();
  for (std::thread **t : {&scheduler, &silent}) {
    if (*t) {
      (*t)->join();
      delete *t;
      *t = nullptr;
    }
  }
  for (int i = 0; i < SYNTH_COUNT; ++i) {
    if (synths[i]) delete_fluid_synth(synths[i]);
    synths[i] = nullptr;
    font_n[i] = 0;
  }
  delete_fluid_settings(settings);
  settings = nullptr;
}

int synth_has_audio() { return audio != nullptr; }

int synth_set_soundfont(const char *path) {
  if (!path || !path[0] || access(path, R_OK) != 0) return -1;
  if (!settings) {
    synth_soundfont_choose(path);
    return 0;
  }
  int ids[SYNTH_COUNT];
  for (int i = 0; i < SYNTH_COUNT; ++i) {
    ids[i] = synths[i] ? fluid_synth_sfload(synths[i], path, 1) : -1;
    if (ids[i] < 0) {
      // Keep the old font on both synths rather than a mixed pair.
      for (int j = 0; j < i; ++j) fluid_synth_sfunload(synths[j], ids[j], 1);
      return -1;
    }
  }
  for (int i = 0; i < SYNTH_COUNT; ++i) {
    for (int j = 0; j < font_n[i]; ++j) fluid_synth_sfunload(synths[i], fonts[i][j], 1);
    fonts[i][0] = ids[i];
    font_n[i] = 1;
  }
  synth_fonts_loaded(&path, 1);
  synth_soundfont_choose(path);
  return 0;
}

int synth_send(int k, const u8 *bytes, int len, u64 stamp) {
  if (k < 0 || k >= SYNTH_COUNT || len <= 0 || !bytes) return -1;
  if (len > MIDI_MSG_MAX) return -1;
  bool is_long = len > SLOT_BYTES;
  std::unique_lock<std::mutex> hold(qlock);
  if (quit) return -1;
  auto room = [is_long] { return (free_n > 0 && (!is_long || free_long_n > 0)) || quit; };
  if (!room() && !qspace.wait_for(hold, std::chrono::seconds(2), room)) return -1;
  if (quit) return -1;
  int slot = free_slots[--free_n];
  slots[slot].synth = k;
  slots[slot].len = len;
  slots[slot].big = is_long ? free_long[--free_long_n] : -1;
  std::memcpy(slot_bytes(slots[slot]), bytes, static_cast<unsigned>(len));
  heap[heap_n++] = entry_key{stamp, next_seq++, slot};
  std::push_heap(heap, heap + heap_n, later);
  if (heap[0].slot == slot) qwake.notify_one();
  return 0;
}

void synth_flush() {
  std::lock_guard<std::mutex> hold(qlock);
  while (heap_n > 0) free_slot(heap[--heap_n].slot);
  qspace.notify_all();
}

int synth_cc(int k, int channel, int controller) {
  int v = -1;
  if (k < 0 || k >= SYNTH_COUNT || !synths[k]) return -1;
  if (fluid_synth_get_cc(synths[k], channel, controller, &v) != FLUID_OK) return -1;
  return v;
}

int synth_voices(int k) {
  if (k < 0 || k >= SYNTH_COUNT || !synths[k]) return 0;
  return fluid_synth_get_active_voice_count(synths[k]);
}

void synth_watch(void (*seen)(int, const u8 *, int, u64, u64)) {
  std::lock_guard<std::mutex> hold(qlock);
  watch = seen;
}

}  // namespace quil
