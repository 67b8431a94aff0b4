// MIDI input from the ALSA sequencer: events turned into the bytes the core
// reads, and (where /dev/snd/seq exists) a port of the test's own read
// through the work area's input entry once it is chosen.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/alsa_input.h"
#include "midi/midi_device.h"

namespace quil {
namespace {

// Checks the ALSA input in two stages: single events turned into MIDI bytes, then a note sent
// through a real sequencer port and read back byte by byte. The first two tests build their events
// in memory and need no sequencer. event() hands them a cleared event; the snd_seq_ev_set macros
// for notes, controllers and exclusives write the type themselves, so event(0) is enough there.
snd_seq_event_t event(int type) {
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  ev.type = static_cast<snd_seq_event_type_t>(type);
  return ev;
}

// Pitch bend is signed in the sequencer and centred on 0: 8191 + 8192 = 16383, which splits into
// 0x7F and 0x7F, low seven bits first.
TEST(AlsaInput, EventsBecomeWholeMessagesWithTheirStatus) {
  struct {
    const char *what;
    snd_seq_event_t ev;
    std::vector<u8> bytes;
  } cases[] = {
      {"note on", [] { auto e = event(SND_SEQ_EVENT_NOTEON); snd_seq_ev_set_noteon(&e, 2, 60, 100); return e; }(), {0x92, 60, 100}},
      {"note off", [] { auto e = event(SND_SEQ_EVENT_NOTEOFF); snd_seq_ev_set_noteoff(&e, 0, 60, 64); return e; }(), {0x80, 60, 64}},
      {"controller", [] { auto e = event(0); snd_seq_ev_set_controller(&e, 15, 7, 90); return e; }(), {0xBF, 7, 90}},
      {"program", [] { auto e = event(0); snd_seq_ev_set_pgmchange(&e, 3, 41); return e; }(), {0xC3, 41}},
      {"pitch bend", [] { auto e = event(0); snd_seq_ev_set_pitchbend(&e, 0, 8191); return e; }(), {0xE0, 0x7F, 0x7F}},
      {"channel pressure", [] { auto e = event(0); snd_seq_ev_set_chanpress(&e, 1, 33); return e; }(), {0xD1, 33}},
      {"clock", event(SND_SEQ_EVENT_CLOCK), {0xF8}},
  };
  for (auto &c : cases) {
    u8 out[64];
    int n = alsa_event_bytes(&c.ev, out, sizeof out);
    // A negative n would make an invalid range, so it becomes an empty vector and fails the
    // comparison.
    EXPECT_EQ(std::vector<u8>(out, out + (n > 0 ? n : 0)), c.bytes) << c.what;
  }
  // Two notes in a row each keep their status (no running status).
  auto a = event(0), b = event(0);
  snd_seq_ev_set_noteon(&a, 0, 60, 1);
  snd_seq_ev_set_noteon(&b, 0, 62, 1);
  u8 out[8];
  alsa_event_bytes(&a, out, sizeof out);
  // Running status would shorten the second note to two bytes, 62 and 1.
  EXPECT_EQ(alsa_event_bytes(&b, out, sizeof out), 3);
  EXPECT_EQ(out[0], 0x90);
}

TEST(AlsaInput, ExclusivesArriveWholeOrNotAtAll) {
  std::vector<u8> sysex = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
  auto ev = event(0);
  // The event keeps a pointer to these bytes, not a copy, so sysex must outlive ev.
  snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(sysex.size()), sysex.data());
  u8 out[64];
  int n = alsa_event_bytes(&ev, out, sizeof out);
  EXPECT_EQ(std::vector<u8>(out, out + n), sysex);
  // Eleven bytes into room for five gives 0, not the first five.
  EXPECT_EQ(alsa_event_bytes(&ev, out, 5), 0) << "cut";
}

TEST(AlsaInput, AChosenPortIsReadThroughTheInputEntry) {
  if (access("/dev/snd/seq", R_OK | W_OK) != 0)
    GTEST_SKIP() << "no ALSA sequencer device (/dev/snd/seq) on this machine";
  snd_seq_t *keys = nullptr;
  ASSERT_EQ(snd_seq_open(&keys, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
  snd_seq_set_client_name(keys, "Quil Test Keys");
  int port = snd_seq_create_simple_port(keys, "Out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  ASSERT_GE(port, 0);
  ASSERT_EQ(alsa_input_start(), 0);
  alsa_input_install();
  bool listed = false;
  for (int i = 0; i < alsa_input_count(); ++i) {
    char name[160];
    listed = listed || (alsa_input_name(i, name, sizeof name) == 0 && std::string(name) == "Quil Test Keys-Out");
  }
  EXPECT_TRUE(listed);
  EXPECT_EQ(midi_input_name(), nullptr);
  ASSERT_EQ(alsa_input_choose("quil test keys-out"), 0);
  EXPECT_STREQ(midi_input_name(), "Quil Test Keys-Out");
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  // Addressed to subscribers, the note arrives only if choosing the port subscribed to it; direct
  // delivery skips the queues.
  snd_seq_ev_set_source(&ev, port);
  snd_seq_ev_set_subs(&ev);
  snd_seq_ev_set_direct(&ev);
  snd_seq_ev_set_noteon(&ev, 0, 64, 90);
  snd_seq_event_output_direct(keys, &ev);
  std::vector<int> got;
  // A negative result means no byte yet; with 1 ms between tries the wait gives up after about a
  // second.
  for (int tries = 0; got.size() < 3 && tries < 1000; ++tries) {
    int b = get_midi_data();
    if (b < 0) usleep(1000);
    else got.push_back(b);
  }
  EXPECT_EQ(got, (std::vector<int>{0x90, 64, 90}));
  // A failed choice also drops the port chosen before.
  EXPECT_EQ(alsa_input_choose("No Such Port"), -1);
  EXPECT_EQ(midi_input_name(), nullptr);
  midi_input_install(nullptr);
  alsa_input_stop();
  snd_seq_close(keys);
}

}  // namespace
}  // namespace quil
