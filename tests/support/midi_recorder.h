// A MIDI output for in-process tests: two destinations bound to ports A and
// B that record every message with its port.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"

namespace quil::test {

struct sent {
  int port;
  std::vector<u8> bytes;
  bool operator==(const sent &o) const { return port == o.port && bytes == o.bytes; }
};

// Installs the recorder as the MIDI output (ports bound, record emptied).
void midi_record_start();
// Back to no MIDI output.
void midi_record_stop();
// What was sent since the last call, in order.
std::vector<sent> midi_taken();
// The same without taking it.
std::vector<sent> midi_seen();
// One line per message: "port: bytes", long messages shortened.
std::string show(const std::vector<sent> &v);

}  // namespace quil::test
