// Two recording MIDI destinations ("D0", "D1", no hardware) for the tests of
// the player and its entries: every message sent to them is kept as
// "port: hex" text ("0: 90 3C 64").
#pragma once
#include <string>
#include <vector>

namespace quil::test {

// Installs the destinations, binds them to ports A and B and empties the
// record; midi_record_remove installs no destinations again.
void midi_record_install();
void midi_record_remove();
std::vector<std::string> midi_recorded();
// Waits (up to 5 s) until the record holds text n times; false on timeout.
bool midi_wait_recorded(const std::string &text, int n = 1);

}  // namespace quil::test
