// The ALSA sequencer destinations, against two sequencer clients of the
// test's own. Needs /dev/snd/seq (the snd-seq module, with snd-seq-dummy
// for a through port); skipped where there is none.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/midi_destinations.h"
#include "midi/midi_output.h"

namespace quil {
namespace {

// Plays the receiving end for the sequencer destinations. Each test_client opens its own client
// with one writable port, which must exist before a test looks it up or binds it by name. One test
// checks how such ports are listed; the other binds port slot 1 to a client, sends stamped
// messages and compares what receive() collects. Stamps and arrival times both come from
// midi_now(), so they compare directly.
struct test_client {
  snd_seq_t *seq = nullptr;
  int port = -1;
  test_client(const char *client, const char *port_name) {
    // Non-blocking input lets receive() poll and stop at its deadline. If the open fails, port
    // stays -1 and the tests' ASSERT_GE ends them.
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
      seq = nullptr;
      return;
    }
    snd_seq_set_client_name(seq, client);
    port = snd_seq_create_simple_port(seq, port_name, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  }
  ~test_client() {
    if (seq) snd_seq_close(seq);
  }
  // Events received within ms milliseconds, with the host time of arrival.
  std::vector<std::pair<snd_seq_event_t, u64>> receive(int ms) {
    std::vector<std::pair<snd_seq_event_t, u64>> got;
    u64 end = midi_now() + static_cast<u64>(ms) * 1000000u;
    while (midi_now() < end) {
      snd_seq_event_t *ev = nullptr;
      if (snd_seq_event_input(seq, &ev) >= 0 && ev) {
        // The library owns *ev and reuses its buffer, so the struct is copied; the data pointer of
        // an exclusive still points into that buffer.
        got.push_back({*ev, midi_now()});
      } else {
        usleep(200);
      }
    }
    return got;
  }
};

int index_of(const std::string &name) {
  for (int i = 0; i < CoreMIDIDeviceCount(); ++i) {
    const char *n = CoreMIDIDeviceNameAtIndex(i);
    if (n && name == n) return i;
  }
  return -1;
}

class MidiAlsa : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
      GTEST_SKIP() << "no ALSA sequencer device (/dev/snd/seq) on this machine";
    // Set before the output starts, so that the synthesizers open no audio device.
    setenv("QUIL_AUDIO_DRIVER", "none", 1);
    CoreMIDIInitIfNeeded();
  }
};

TEST_F(MidiAlsa, PortsAreListedAfterTheSynthesizersByDeviceAndPortName) {
  test_client a("Quil Test Device", "Quil Test In");
  test_client b("Quil Same Name", "Quil Same Name");
  ASSERT_GE(a.port, 0);
  ASSERT_GE(b.port, 0);
  EXPECT_STREQ(CoreMIDIDeviceNameAtIndex(0), "Internal Synth");
  EXPECT_STREQ(CoreMIDIDeviceNameAtIndex(1), "Internal Synth 2");
  EXPECT_GE(index_of("Quil Test Device-Quil Test In"), 2);
  // When client and port share a name it is listed once, not as "Quil Same Name-Quil Same Name".
  EXPECT_GE(index_of("Quil Same Name"), 2);
  // Our own output port is not a destination.
  EXPECT_EQ(index_of("Quil2 Mac-Quil2 output port"), -1);
}

TEST_F(MidiAlsa, MessagesGoOutAtTheirStampAndFlushDropsTheRest) {
  test_client a("Quil Test Device", "Quil Test In");
  ASSERT_GE(a.port, 0);
  ASSERT_EQ(CoreMIDISelectDeviceByNameForPort("quil test device-quil test in", 1), 0);
  EXPECT_EQ(midi_byte_wait(1), 0);  // an application port has no wire
  u64 t = midi_now() + 100 * 1000000u;
  const u8 bank_program[] = {0xB2, 0x00, 0x08, 0xC2, 0x10};
  const u8 on[] = {0x92, 60, 100};
  const u8 sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  // Handed over out of order: the stamps are t + 20 ms, t and t + 10 ms, and arrival must follow
  // the stamps.
  CoreMIDISend(on, 3, 1, t + 20 * 1000000u);
  CoreMIDISend(bank_program, 5, 1, t);
  CoreMIDISend(sysex, 6, 1, t + 10 * 1000000u);
  auto got = a.receive(300);
  // Three sends give four events, since bank_program splits into a controller and a program
  // change.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].first.type, SND_SEQ_EVENT_CONTROLLER);
  EXPECT_EQ(got[0].first.data.control.value, 8);
  EXPECT_EQ(got[1].first.type, SND_SEQ_EVENT_PGMCHANGE);
  EXPECT_EQ(got[1].first.data.control.value, 0x10);
  EXPECT_EQ(got[2].first.type, SND_SEQ_EVENT_SYSEX);
  EXPECT_EQ(got[3].first.type, SND_SEQ_EVENT_NOTEON);
  // The 2 ms allowance is added on the left because the times are unsigned and a subtraction could
  // wrap.
  EXPECT_GE(got[0].second + 2000000u, t);  // not before its time (queue timer tick allowed)
  EXPECT_GE(got[3].second + 2000000u, t + 20 * 1000000u);

  CoreMIDISend(on, 3, 1, midi_now() + 100 * 1000000u);
  CoreMIDIFlush();
  // Listening for 200 ms runs well past the 100 ms stamp, so a note that survived the flush would
  // show up.
  EXPECT_TRUE(a.receive(200).empty());
}

}  // namespace
}  // namespace quil
