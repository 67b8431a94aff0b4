// The recording MIDI output of quil2-script hears what a listener would: a
// message when its time stamp is reached, in stamp order, and nothing that
// a flush dropped before its time.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/script_midi.h"
#include "midi/midi_output.h"

namespace quil {
namespace {

constexpr u64 MS = 1000000;

// The bytes of each listed message ("port bytes"), without the times.
std::vector<std::string> heard() {
  std::vector<std::string> v;
  std::istringstream in(script_midi_take());
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string port, time, rest, b;
    words >> port >> time;
    while (words >> b) rest += " " + b;
    v.push_back(port + rest);
  }
  return v;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(ScriptMidi, DeliveredAtTheStampInStampOrderAndFlushedWhenNotYetDue) {
  script_midi_install();
  u64 t = midi_now();
  struct row {
    int port;
    u64 at_ms;  // 0: now
    u8 value;
  } rows[] = {{0, 300, 1}, {1, 150, 2}, {0, 150, 3}, {1, 0, 4}, {0, 0, 5}};
  for (const row &r : rows) {
    const u8 cc[] = {0xB0, 7, r.value};
    CoreMIDISend(cc, 3, r.port, r.at_ms ? t + r.at_ms * MS : 0);
  }
  EXPECT_EQ(heard(), (std::vector<std::string>{"1 B0 07 04", "0 B0 07 05"}));
  sleep_ms(400);
  EXPECT_EQ(heard(), (std::vector<std::string>{"1 B0 07 02", "0 B0 07 03", "0 B0 07 01"}));
  EXPECT_TRUE(heard().empty()) << "each message once";

  // A flush drops what is not due; what is due stays heard.
  const u8 now_cc[] = {0xB1, 7, 6}, later[] = {0x91, 60, 100};
  CoreMIDISend(now_cc, 3, 0, 0);
  CoreMIDISend(later, 3, 0, midi_now() + 200 * MS);
  CoreMIDIFlush();
  sleep_ms(300);
  EXPECT_EQ(heard(), (std::vector<std::string>{"0 B1 07 06"}));
  midi_host_install(nullptr);
}

}  // namespace
}  // namespace quil
