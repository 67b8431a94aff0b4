/*
 * Joins the built-in synthesizers, the ALSA ports and the JACK ports into one list of destinations
 * and hands the core a table of functions over it. Listing goes by index, in that order, while
 * sending goes by id, whose range tells which output takes the message. Start and shutdown share
 * one lock and flag, so repeated calls do nothing.
 */
#include "host/midi_destinations.h"

#include <cstdio>
#include <mutex>

#include "host/alsa_output.h"
#include "host/jack_output.h"
#include "host/synth_output.h"
#include "midi/midi_output.h"

namespace quil {

namespace {

// The built-in synthesizers' ids lie above every ALSA id.
constexpr midi_uid SYNTH_UID = 0x01000001;

const char *const synth_names[SYNTH_COUNT] = {"Internal Synth", "Internal Synth 2"};

int synth_of(midi_uid dest) {
  return dest >= SYNTH_UID && dest < SYNTH_UID + SYNTH_COUNT ? static_cast<int>(dest - SYNTH_UID)
                                                             : -1;
}

// Counting also lets jack_count try to connect, so a JACK server started later can still appear.
int dest_count() { return SYNTH_COUNT + alsa_count() + jack_count(); }

int dest_name(int index, char *buf, int size) {
  if (index >= 0 && index < SYNTH_COUNT) {
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", synth_names[index]);
    return 0;
  }
  // The ALSA count is read afresh, so later indices shift as ports come and go. With two
  // synthesizers and three ALSA ports, index 5 is JACK's index 0.
  int alsa = alsa_count();
  if (index >= SYNTH_COUNT + alsa) return jack_name(index - SYNTH_COUNT - alsa, buf, size);
  return alsa_name(index - SYNTH_COUNT, buf, size);
}

midi_uid dest_uid(int index) {
  if (index >= 0 && index < SYNTH_COUNT) return SYNTH_UID + static_cast<midi_uid>(index);
  int alsa = alsa_count();
  if (index >= SYNTH_COUNT + alsa) return jack_uid(index - SYNTH_COUNT - alsa);
  return alsa_uid(index - SYNTH_COUNT);
}

// Only ALSA ports can be wires; JACK and the synthesizers take any rate.
int dest_hardware(midi_uid dest) { return alsa_owns(dest) ? alsa_hardware(dest) : 0; }

int dest_send(midi_uid dest, const u8 *bytes, int len, u64 stamp) {
  int k = synth_of(dest);
  if (k >= 0) return synth_send(k, bytes, len, stamp);
  if (jack_owns(dest)) return jack_send(dest, bytes, len, stamp);
  // An id that neither of the others claims ends up here too.
  return alsa_send(dest, bytes, len, stamp);
}

int dest_sysex(midi_uid dest, const u8 *bytes, int len, u64 stamp) {
  int k = synth_of(dest);
  if (k >= 0) return synth_send(k, bytes, len, stamp);
  if (jack_owns(dest)) return jack_send(dest, bytes, len, stamp);
  return alsa_sysex(dest, bytes, len, stamp);
}

void dest_flush() {
  synth_flush();
  alsa_flush();
  jack_flush();
}

const midi_host_ops host_ops = {dest_count, dest_name, dest_uid,   dest_hardware,
                                dest_send,  dest_sysex, dest_flush, synth_set_soundfont};

std::mutex start_lock;
bool started = false;

}  // namespace

void CoreMIDIInitIfNeeded() {
  std::lock_guard<std::mutex> hold(start_lock);
  if (started) return;
  started = true;
  synth_start();
  alsa_start();
  jack_start();
  // Installed before the ports are bound, since indices 0 and 1 refer to this table.
  midi_host_install(&host_ops);
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(1, 1);
}

void CoreMIDIShutdown() {
  std::lock_guard<std::mutex> hold(start_lock);
  if (!started) return;
  started = false;
  // The core loses the table first, before the outputs behind it close.
  midi_host_install(nullptr);
  synth_stop();
  alsa_stop();
  jack_stop();
}

}  // namespace quil
