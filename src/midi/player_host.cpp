// The player thread: takes items from the song-time layer, stamps them on the
// host clock and hands them to the MIDI output up to one second ahead.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/work_area.h"
#include "midi/midi_output.h"
#include "midi/play_trace.h"
#include "midi/player.h"

namespace quil {

u64 player_lead_ns = 1000000000ULL;
void (*player_end_hook)() = nullptr;

namespace {

std::mutex ctl_lock;  // start and stop, one caller at a time
std::mutex wake_lock;
std::condition_variable wake;
std::thread *runner = nullptr;  // never destroyed, so an exit without a stop is clean
std::atomic<bool> playing{false};
std::atomic<bool> stop_playing{false};

u64 last_stamp = 0;
u64 next_earliest[2];
u64 wait_per_byte[2];

struct send_ctx {
  int port;
  u64 t;
  u64 spacing;
};

void send_packet(const u8 *bytes, int len, void *v) {
  auto *c = static_cast<send_ctx *>(v);
  int port = c->port & 1;
  u64 stamp = c->t;
  if (last_stamp + c->spacing > stamp) stamp = last_stamp + c->spacing;
  if (next_earliest[port] > stamp) stamp = next_earliest[port];
  last_stamp = stamp;
  CoreMIDISend(bytes, len, port, stamp);
  next_earliest[port] = stamp + static_cast<u64>(len) * wait_per_byte[port];
}

// Sleeps until host time `until` or a stop request; true when stopped.
bool sleep_until(u64 until) {
  std::unique_lock<std::mutex> hold(wake_lock);
  for (;;) {
    if (stop_playing) return true;
    u64 now = midi_now();
    if (now >= until) return false;
    wake.wait_for(hold, std::chrono::nanoseconds(until - now));
  }
}

// A track whose rec_metronome switch is set (the metronome of a recording,
// switched off) sends no note-ons; the core may set it while the song plays.
bool silenced(int t, const u8 *b, int len) {
  if (!rcd || t >= 36 || len < 3 || (b[0] & 0xF0) != 0x90 || b[2] == 0) return false;
  return __atomic_load_n(&rcd->rec_metronome[t], __ATOMIC_RELAXED) != 0;
}

void engine() {
  u64 start = midi_now();
  u64 now = start;
  for (int p = 0; p < 2; ++p) {
    wait_per_byte[p] = static_cast<u64>(midi_byte_wait(p)) * 1000;
    next_earliest[p] = start;
  }
  send_ctx c{0, 0, static_cast<u64>(MIDI_OFFSET_US) * 1000};
  u64 last_t = start;
  while (!stop_playing) {
    long long step = 0;
    const u8 *b = nullptr;
    int len = 0, port = 0;
    if (!rcpplayer_next_midi_event(&step, &b, &len, &port)) break;
    double us = rcpplayer_step_to_microseconds(step);
    u64 t = start + static_cast<u64>(us * 1000.0);
    // Every event taken is noted, also one that sends nothing (a measure
    // end, a rest), so that the line being played can be shown.
    int at = -1;
    int item = rcpplayer_item(&at);
    if (item >= 0) trace_note(t, item, at, step);
    if (len <= 0 || b[0] == 0xFF) continue;
    if (item >= 0 && silenced(item, b, len)) continue;
    if (t > now + player_lead_ns) {
      if (sleep_until(t - player_lead_ns)) break;
      now = midi_now();
    }
    c.port = port;
    c.t = t;
    player_wire_form(b, len, send_packet, &c);
    if (t > last_t) last_t = t;
  }
  // Messages go out up to a second ahead: the song is still playing until
  // its last one is due, so the player stays "playing" (and can be stopped)
  // until then.
  if (!stop_playing) sleep_until(last_t);
}

void thread_body() {
  engine();
  stop_playing = false;
  playing = false;
  if (player_end_hook) player_end_hook();
}

void join_runner() {
  if (runner && runner->joinable()) runner->join();
}

}  // namespace

void play_coremidi_rcpplayer(const u8 *image, int size) {
  bool running;
  {
    std::lock_guard<std::mutex> hold(ctl_lock);
    running = runner && runner->joinable() && playing;
  }
  if (running) stop_coremidi_rcpplayer();
  std::lock_guard<std::mutex> hold(ctl_lock);
  join_runner();
  if (rcpplayer_init(image, size) != 0) {
    // A rejected song has nothing to play.
    return;
  }
  last_stamp = 0;
  trace_reset();
  stop_playing = false;
  playing = true;  // before the thread starts, so a caller sees it at once
  if (!runner) runner = new std::thread(thread_body);
  else *runner = std::thread(thread_body);
}

void stop_coremidi_rcpplayer() {
  {
    std::lock_guard<std::mutex> hold(ctl_lock);
    if (runner && runner->joinable()) {
      {
        std::lock_guard<std::mutex> w(wake_lock);
        stop_playing = true;
      }
      wake.notify_all();
      runner->join();
      stop_playing = false;
      playing = false;
    }
  }
  // The scheduled output goes below, and with it what was still to be heard.
  trace_drop_waiting();
  // Scheduled output is discarded, sounding notes end, sustain and all notes
  // off on every channel.
  midi_stop_output();
}

int is_coremidi_playing() { return playing ? 1 : 0; }

void exit_coremidi_rcpplayer() {}

}  // namespace quil
