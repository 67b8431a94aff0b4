/*
 * Stands in for the MIDI host with a table of callbacks that turn each message into a line of hex
 * text. Installing the table binds both destinations to ports and starts an empty record, which
 * tests then copy or poll. A mutex guards the record, as messages may arrive on another thread.
 */
#include "support/midi_record.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "midi/midi_output.h"

namespace quil::test {

namespace {

std::mutex lock;
std::vector<std::string> record_log;

int count() { return 2; }
int name(int i, char *buf, int size) {
  if (i < 0 || i > 1) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "D%d", i);
  return 0;
}
// Identifiers are index plus 1, leaving 0 for an index out of range; record subtracts the 1 again
// to print the port.
midi_uid uid(int i) { return i >= 0 && i < 2 ? static_cast<midi_uid>(i + 1) : 0; }
int hardware(midi_uid) { return 0; }
int record(midi_uid d, const u8 *b, int n, u64) {
  std::string h = std::to_string(d - 1) + ":";
  char x[4];
  for (int i = 0; i < n; ++i) std::snprintf(x, sizeof x, " %02X", b[i]), h += x;
  std::lock_guard<std::mutex> hold(lock);
  record_log.push_back(h);
  return 0;
}
void flush() {}
int soundfont(const char *) { return 0; }
const midi_host_ops ops = {count, name, uid, hardware, record, record, flush, soundfont};

}  // namespace

void midi_record_install() {
  midi_host_install(&ops);
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(1, 1);
  // Emptied after binding, so messages sent by the steps above are not kept.
  std::lock_guard<std::mutex> hold(lock);
  record_log.clear();
}

void midi_record_remove() { midi_host_install(nullptr); }

std::vector<std::string> midi_recorded() {
  std::lock_guard<std::mutex> hold(lock);
  return record_log;
}

bool midi_wait_recorded(const std::string &text, int n) {
  for (int i = 0; i < 5000; ++i) {
    int k = 0;
    // Counts matches in the whole record, including those that arrived before the call.
    for (const std::string &s : midi_recorded()) k += s == text;
    if (k >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace quil::test
