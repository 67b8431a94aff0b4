/*
 * Stands in for the MIDI host with callbacks that store each message as a port number and its raw
 * bytes. Starting installs the table, binds both ports and empties the log; tests then take or
 * copy the log and can print it with show. One mutex guards the log against concurrent senders and
 * readers.
 */
#include "support/midi_recorder.h"

#include <cstdio>
#include <mutex>

#include "midi/midi_output.h"

namespace quil::test {

namespace {

std::mutex lock;
std::vector<sent> log;

int count() { return 2; }
int name(int i, char *buf, int size) {
  if (i < 0 || i > 1) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "Recorder %d", i + 1);
  return 0;
}
midi_uid uid(int i) { return i >= 0 && i < 2 ? static_cast<midi_uid>(i + 1) : 0; }
int hardware(midi_uid) { return 0; }
int record(midi_uid d, const u8 *b, int n, u64) {
  std::lock_guard<std::mutex> hold(lock);
  // The bytes are copied because the pointer belongs to the sender; identifier 1 becomes port 0.
  log.push_back({static_cast<int>(d) - 1, std::vector<u8>(b, b + n)});
  return 0;
}
void flush() {}
int soundfont(const char *) { return 0; }
const midi_host_ops ops = {count, name, uid, hardware, record, record, flush, soundfont};

}  // namespace

void midi_record_start() {
  midi_host_install(&ops);
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(1, 1);
  std::lock_guard<std::mutex> hold(lock);
  log.clear();
}

void midi_record_stop() { midi_host_install(nullptr); }

std::vector<sent> midi_taken() {
  std::lock_guard<std::mutex> hold(lock);
  std::vector<sent> v;
  // Swapping under the lock takes and empties the log in one step, so no message is lost or
  // returned twice.
  v.swap(log);
  return v;
}

std::vector<sent> midi_seen() {
  std::lock_guard<std::mutex> hold(lock);
  return log;
}

std::string show(const std::vector<sent> &v) {
  std::string s;
  for (const sent &m : v) {
    s += std::to_string(m.port) + ":";
    char x[4];
    // Up to 12 bytes are printed; a 20-byte message shows its first 12 and then " ... (20)".
    for (std::size_t i = 0; i < m.bytes.size() && i < 12; ++i) std::snprintf(x, sizeof x, " %02X", m.bytes[i]), s += x;
    if (m.bytes.size() > 12) s += " ... (" + std::to_string(m.bytes.size()) + ")";
    s += "\n";
  }
  return s;
}

}  // namespace quil::test
