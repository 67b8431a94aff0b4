// The host MIDI output as the core uses it: the destination list, port
// slots bound by index and by configuration line, and time-stamped sending
// into the built-in synthesizers (without an audio device: QUIL_AUDIO_DRIVER
// is "none" so a test never plays aloud).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/midi_destinations.h"
#include "host/synth_output.h"
#include "midi/midi_output.h"
#include "midi/player.h"
#include "support/rcp_builder.h"

namespace quil {
namespace {

struct delivery {
  int synth;
  std::vector<u8> bytes;
  u64 stamp;
  u64 delivered;
};

std::mutex seen_lock;
std::vector<delivery> seen;

void record(int k, const u8 *bytes, int len, u64 stamp, u64 delivered) {
  std::lock_guard<std::mutex> hold(seen_lock);
  seen.push_back({k, std::vector<u8>(bytes, bytes + len), stamp, delivered});
}

std::vector<delivery> take_seen() {
  std::lock_guard<std::mutex> hold(seen_lock);
  std::vector<delivery> out;
  out.swap(seen);
  return out;
}

std::map<std::string, std::string> prefs;
void store_pref(const char *key, const char *value) { prefs[key] = value; }

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

constexpr u64 MS = 1000000;

// Waits up to a second for the synth's controller to read value.
bool cc_becomes(int k, int ch, int ctrl, int value) {
  for (int i = 0; i < 1000; ++i) {
    if (synth_cc(k, ch, ctrl) == value) return true;
    sleep_ms(1);
  }
  return false;
}

const char *const small_font = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class MidiOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUIL_AUDIO_DRIVER", "none", 1);
    // The small General MIDI SoundFont keeps many test processes running
    // side by side light; the default pair is rendered in the WAV tests.
    if (access(small_font, R_OK) == 0) synth_soundfont_choose(small_font);
    CoreMIDIInitIfNeeded();
    CoreMIDISelectDeviceForPort(0, 0);
    CoreMIDISelectDeviceForPort(1, 1);
    take_seen();
    synth_watch(record);
    prefs.clear();
    midi_pref_hook(store_pref);
  }
  void TearDown() override {
    synth_watch(nullptr);
    midi_pref_hook(nullptr);
    CoreMIDIFlush();
  }
};

bool have_sequencer() { return access("/dev/snd/seq", R_OK | W_OK) == 0; }

TEST_F(MidiOutput, TheBuiltInSynthesizersComeFirst) {
  ASSERT_GE(CoreMIDIDeviceCount(), 2);
  EXPECT_STREQ(CoreMIDIDeviceNameAtIndex(0), "Internal Synth");
  EXPECT_STREQ(CoreMIDIDeviceNameAtIndex(1), "Internal Synth 2");
  EXPECT_EQ(CoreMIDIDeviceNameAtIndex(-1), nullptr);
  EXPECT_NE(CoreMIDIDeviceIdAtIndex(0), 0u);
  EXPECT_NE(CoreMIDIDeviceIdAtIndex(0), CoreMIDIDeviceIdAtIndex(1));
  // Port slots 0 and 1 start on the two synthesizers, without pacing.
  EXPECT_EQ(CoreMIDIPortDevice(0), CoreMIDIDeviceIdAtIndex(0));
  EXPECT_EQ(CoreMIDIPortDevice(1), CoreMIDIDeviceIdAtIndex(1));
  EXPECT_EQ(midi_byte_wait(0), 0);
  EXPECT_EQ(midi_byte_wait(1), 0);
}

TEST_F(MidiOutput, WithoutASequencerOnlyTheSynthesizersAreListed) {
  if (have_sequencer()) GTEST_SKIP() << "/dev/snd/seq exists: the sequencer ports are listed too";
  EXPECT_EQ(CoreMIDIDeviceCount(), 2);
  EXPECT_EQ(CoreMIDIDeviceNameAtIndex(2), nullptr);
  EXPECT_EQ(CoreMIDIDeviceIdAtIndex(2), 0u);
  // Selecting past the last destination empties the slot; sending to it
  // is dropped.
  CoreMIDISelectDeviceForPort(2, 1);
  EXPECT_EQ(CoreMIDIPortDevice(1), 0u);
  const u8 cc[] = {0xB2, 7, 11};
  CoreMIDISend(cc, 3, 1, 0);
  sleep_ms(20);
  EXPECT_TRUE(take_seen().empty());
}

TEST_F(MidiOutput, WithoutAHostEverythingIsDropped) {
  CoreMIDIShutdown();
  EXPECT_EQ(CoreMIDIDeviceCount(), 0);
  EXPECT_EQ(CoreMIDIDeviceNameAtIndex(0), nullptr);
  EXPECT_EQ(CoreMIDISelectDeviceByNameForPort("Internal Synth", 0), -1);
  EXPECT_EQ(CoreMIDIPortDevice(0), 0u);
  const u8 on[] = {0x90, 60, 100};
  CoreMIDISend(on, 3, 0, 0);
  CoreMIDIAllSoundOff();
  EXPECT_EQ(midi_byte_wait(0), 0);
  // The output comes back on the next start.
  CoreMIDIInitIfNeeded();
  EXPECT_STREQ(CoreMIDIDeviceNameAtIndex(1), "Internal Synth 2");
  EXPECT_EQ(CoreMIDIPortDevice(1), CoreMIDIDeviceIdAtIndex(1));
}

struct device_line {
  const char *line;
  int slot0;  // destination index bound to slot 0 afterwards, -1 for none
  int slot1;
  std::map<std::string, std::string> stored;
};

class MidiDeviceLine : public MidiOutput, public ::testing::WithParamInterface<device_line> {};

TEST_P(MidiDeviceLine, BindsPortsByName) {
  const device_line &c = GetParam();
  // Start from an empty slot 0 and slot 1 on the first synthesizer, so a
  // line that leaves a slot alone is seen to.
  CoreMIDISelectDeviceForPort(99, 0);
  CoreMIDISelectDeviceForPort(0, 1);
  XQuil_register_midi_device(c.line);
  EXPECT_EQ(CoreMIDIPortDevice(0), c.slot0 < 0 ? 0u : CoreMIDIDeviceIdAtIndex(c.slot0)) << c.line;
  EXPECT_EQ(CoreMIDIPortDevice(1), CoreMIDIDeviceIdAtIndex(c.slot1)) << c.line;
  EXPECT_EQ(prefs, c.stored) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MidiDeviceLine,
    ::testing::Values(
        device_line{"#MIDI_DEVICE_OUTPUT=Internal Synth, Internal Synth 2",
                    0,
                    1,
                    {{"midiout1", "Internal Synth"}, {"midiout2", "Internal Synth 2"}}},
        device_line{"#midi_device_Output=internal synth 2,INTERNAL SYNTH",
                    1,
                    0,
                    {{"midiout1", "internal synth 2"}, {"midiout2", "INTERNAL SYNTH"}}},
        device_line{"#MIDI_DEVICE_OUTPUT= ,Internal Synth 2", 1, 0, {{"midiout1", "Internal Synth 2"}}},
        device_line{"#MIDI_DEVICE_OUTPUT=,,Internal Synth 2,", 1, 0, {{"midiout1", "Internal Synth 2"}}},
        device_line{"#MIDI_DEVICE_OUTPUT=No Such Port,Internal Synth 2",
                    -1,
                    1,
                    {{"midiout1", "No Such Port"}, {"midiout2", "Internal Synth 2"}}},
        // Trailing spaces belong to the name, which then matches nothing.
        device_line{"#MIDI_DEVICE_OUTPUT=Internal Synth 2 ", -1, 0, {{"midiout1", "Internal Synth 2 "}}},
        device_line{"#MIDI_DEVICE_OUTPUT=Internal Synth 2\r\n", 1, 0, {{"midiout1", "Internal Synth 2"}}},
        device_line{"#MIDI_DEVICE_OUTPUT extra=Internal Synth 2", 1, 0, {{"midiout1", "Internal Synth 2"}}},
        device_line{"#MIDI_DEVICE_INPUT=Internal Synth 2", -1, 0, {}},
        device_line{"#MIDI_DEVICE_SIDEWAYS=Internal Synth 2", -1, 0, {}},
        device_line{"#MIDI_DEVICE_OUTPUT", -1, 0, {}},
        device_line{"#MIDI_DEVICE_OUTPUT=Internal Synth 2,Internal Synth 2,Internal Synth",
                    0,
                    1,
                    {{"midiout1", "Internal Synth 2"},
                     {"midiout2", "Internal Synth 2"},
                     {"midiout3", "Internal Synth"}}}));

TEST_F(MidiOutput, MessagesArriveInStampOrderAtTheirTime) {
  // 300 controller messages with stamps spread over 300 ms, many shared,
  // handed over in shuffled order on both ports.
  std::mt19937 rng(7);
  u64 t0 = midi_now() + 50 * MS;
  struct msg {
    u64 stamp;
    int port;
    u8 value;
  };
  std::vector<msg> msgs;
  for (int i = 0; i < 300; ++i)
    msgs.push_back({t0 + (rng() % 60) * 5 * MS, static_cast<int>(rng() % 2), static_cast<u8>(i % 128)});
  std::shuffle(msgs.begin(), msgs.end(), rng);
  for (const msg &m : msgs) {
    const u8 cc[] = {0xB0, 7, m.value};
    CoreMIDISend(cc, 3, m.port, m.stamp);
  }
  sleep_ms(450);
  std::vector<delivery> got = take_seen();
  ASSERT_EQ(got.size(), msgs.size());
  // Stable order by stamp is the order of delivery.
  std::stable_sort(msgs.begin(), msgs.end(), [](const msg &a, const msg &b) { return a.stamp < b.stamp; });
  u64 worst = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].stamp, msgs[i].stamp) << i;
    EXPECT_EQ(got[i].synth, msgs[i].port) << i;
    EXPECT_EQ(got[i].bytes[2], msgs[i].value) << i;
    EXPECT_GE(got[i].delivered, got[i].stamp) << "delivered early: " << i;
    worst = std::max(worst, got[i].delivered - got[i].stamp);
  }
  // Far less than the 5 ms between two stamps, with room for a loaded
  // sanitizer build.
  EXPECT_LT(worst, 50 * MS);
}

TEST_F(MidiOutput, TheSynthesizerChangesAtTheStampNotBefore) {
  const u8 base[] = {0xB3, 7, 1};
  CoreMIDISend(base, 3, 0, 0);
  ASSERT_TRUE(cc_becomes(0, 3, 7, 1));
  u64 stamp = midi_now() + 120 * MS;
  const u8 cc[] = {0xB3, 7, 77};
  CoreMIDISend(cc, 3, 0, stamp);
  sleep_ms(60);
  EXPECT_EQ(synth_cc(0, 3, 7), 1);
  ASSERT_TRUE(cc_becomes(0, 3, 7, 77));
  EXPECT_GE(midi_now(), stamp);
  // The other synthesizer's channel is untouched.
  EXPECT_NE(synth_cc(1, 3, 7), 77);
}

TEST_F(MidiOutput, FlushDiscardsWhatIsScheduled) {
  const u8 base[] = {0xB1, 10, 20};
  CoreMIDISend(base, 3, 1, 0);
  ASSERT_TRUE(cc_becomes(1, 1, 10, 20));
  take_seen();
  u64 t = midi_now();
  for (int i = 0; i < 50; ++i) {
    const u8 cc[] = {0xB1, 10, static_cast<u8>(30 + i)};
    CoreMIDISend(cc, 3, 1, t + (100 + i) * MS);
  }
  CoreMIDIFlush();
  sleep_ms(200);
  EXPECT_EQ(synth_cc(1, 1, 10), 20);
  EXPECT_TRUE(take_seen().empty());
  // Sending goes on after a flush.
  const u8 after[] = {0xB1, 10, 99};
  CoreMIDISend(after, 3, 1, midi_now() + 10 * MS);
  EXPECT_TRUE(cc_becomes(1, 1, 10, 99));
}

TEST_F(MidiOutput, AllSoundOffSilencesBothSynthesizers) {
  const u8 on0[] = {0x90, 60, 100, 64, 100};  // two notes, running status
  const u8 on1[] = {0x95, 67, 100};
  CoreMIDISend(on0, 5, 0, 0);
  CoreMIDISend(on1, 3, 1, 0);
  for (int i = 0; i < 500 && (synth_voices(0) == 0 || synth_voices(1) == 0); ++i) sleep_ms(1);
  ASSERT_GT(synth_voices(0), 0);
  ASSERT_GT(synth_voices(1), 0);
  const u8 later[] = {0x90, 72, 100};
  CoreMIDISend(later, 3, 0, midi_now() + 100 * MS);
  take_seen();
  CoreMIDIAllSoundOff();
  sleep_ms(200);
  EXPECT_EQ(synth_voices(0), 0);
  EXPECT_EQ(synth_voices(1), 0);
  std::vector<delivery> got = take_seen();
  // Sixteen all-sound-off messages per port and nothing else.
  ASSERT_EQ(got.size(), 32u);
  for (const delivery &d : got) {
    ASSERT_EQ(d.bytes.size(), 3u);
    EXPECT_EQ(d.bytes[0] & 0xF0, 0xB0);
    EXPECT_EQ(d.bytes[1], 120);
    EXPECT_EQ(d.bytes[2], 0);
  }
}

TEST_F(MidiOutput, StopEndsEverySoundingNoteOnce) {
  midi_notes_clear();
  const u8 on[] = {0x93, 60, 100};
  const u8 on_vel0[] = {0x93, 62, 0};
  const u8 off_unplayed[] = {0x83, 64, 0};
  const u8 on64[] = {0x83 + 0x10, 64, 90};
  const u8 on_b[] = {0x9F, 36, 100};
  const u8 off_b[] = {0x8F, 36, 64};
  CoreMIDISend(on, 3, 0, 0);
  CoreMIDISend(on, 3, 0, 0);         // the same key twice
  CoreMIDISend(on_vel0, 3, 0, 0);    // a note-off: 62 never sounded
  CoreMIDISend(off_unplayed, 3, 0, 0);
  CoreMIDISend(on64, 3, 0, 0);       // a stray note-off does not hide this one
  CoreMIDISend(on_b, 3, 1, 0);
  CoreMIDISend(on_b, 3, 1, 0);
  CoreMIDISend(off_b, 3, 1, 0);
  EXPECT_EQ(midi_notes_sounding(0, 3, 60), 2);
  EXPECT_EQ(midi_notes_sounding(0, 3, 62), 0);
  EXPECT_EQ(midi_notes_sounding(0, 3, 64), 1);
  EXPECT_EQ(midi_notes_sounding(1, 15, 36), 1);
  // Scheduled for later and discarded by the stop.
  const u8 late[] = {0xB3, 7, 5};
  CoreMIDISend(late, 3, 0, midi_now() + 100 * MS);
  sleep_ms(30);
  take_seen();
  midi_stop_output();
  sleep_ms(150);
  std::vector<delivery> got = take_seen();
  std::vector<std::vector<u8>> port0, port1;
  for (const delivery &d : got) (d.synth == 0 ? port0 : port1).push_back(d.bytes);
  ASSERT_EQ(port0.size(), 3u + 32u);
  ASSERT_EQ(port1.size(), 1u + 32u);
  EXPECT_EQ(port0[0], (std::vector<u8>{0x83, 60, 0}));
  EXPECT_EQ(port0[1], (std::vector<u8>{0x83, 60, 0}));
  EXPECT_EQ(port0[2], (std::vector<u8>{0x83, 64, 0}));
  EXPECT_EQ(port1[0], (std::vector<u8>{0x8F, 36, 0}));
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_EQ(port0[3 + 2 * ch], (std::vector<u8>{static_cast<u8>(0xB0 + ch), 64, 0}));
    EXPECT_EQ(port0[4 + 2 * ch], (std::vector<u8>{static_cast<u8>(0xB0 + ch), 123, 0}));
    EXPECT_EQ(port1[1 + 2 * ch], (std::vector<u8>{static_cast<u8>(0xB0 + ch), 64, 0}));
  }
  EXPECT_EQ(midi_notes_sounding(0, 3, 60), 0);
  EXPECT_EQ(midi_notes_sounding(1, 15, 36), 0);
  EXPECT_NE(synth_cc(0, 3, 7), 5);
}

// A note counts as sounding from its stamp on; what a stop discards never
// sounded, so the stop ends only the notes that were heard.
TEST_F(MidiOutput, StopEndsTheNotesHeardNotThoseStillToCome) {
  midi_notes_clear();
  u64 t = midi_now();
  const u8 on60[] = {0x92, 60, 100}, off60[] = {0x82, 60, 0}, on62[] = {0x92, 62, 100}, off62[] = {0x82, 62, 0};
  CoreMIDISend(on60, 3, 0, 0);
  CoreMIDISend(off60, 3, 0, t + 300 * MS);  // heard, its end still to come
  CoreMIDISend(on62, 3, 0, t + 300 * MS);   // still to come altogether
  CoreMIDISend(off62, 3, 0, t + 400 * MS);
  for (int i = 0; i < 500 && synth_voices(0) == 0; ++i) sleep_ms(1);
  ASSERT_GT(synth_voices(0), 0);
  EXPECT_EQ(midi_notes_sounding(0, 2, 60), 1);
  EXPECT_EQ(midi_notes_sounding(0, 2, 62), 0);
  take_seen();
  midi_stop_output();
  sleep_ms(500);
  std::vector<delivery> got = take_seen();
  std::vector<std::vector<u8>> notes;
  for (const delivery &d : got)
    if ((d.bytes[0] & 0xF0) != 0xB0) notes.push_back(d.bytes);
  EXPECT_EQ(notes, (std::vector<std::vector<u8>>{{0x82, 60, 0}}));
  EXPECT_EQ(midi_notes_sounding(0, 2, 60), 0);
}

// The player stamps a second ahead; a stop while its notes wait for their
// time lets none of them reach the synthesizer.
TEST_F(MidiOutput, APlayerStopKeepsTheWaitingNotesFromTheSynthesizer) {
  test::rcp_builder song;  // 96 steps a second
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 48, 90, 100).ev(62, 24, 20, 100).ev(64, 24, 20, 100).end();
  std::string im = song.image();
  u64 start = midi_now();
  play_coremidi_rcpplayer(reinterpret_cast<const u8 *>(im.data()), static_cast<int>(im.size()));
  for (int i = 0; i < 500 && synth_voices(0) == 0; ++i) sleep_ms(1);
  ASSERT_GT(synth_voices(0), 0);
  stop_coremidi_rcpplayer();
  u64 stopped = midi_now();
  ASSERT_LT(stopped - start, 450 * MS) << "the notes at 0.5 s were due before the stop";
  sleep_ms(1000);
  int on60 = 0, off60 = 0;
  for (const delivery &d : take_seen()) {
    if (d.bytes.size() < 3 || (d.bytes[0] & 0xF0) == 0xB0) continue;
    EXPECT_LE(d.delivered, stopped + 100 * MS) << "delivered after the stop: " << int(d.bytes[1]);
    bool on = (d.bytes[0] & 0xF0) == 0x90 && d.bytes[2] > 0;
    on60 += on && d.bytes[1] == 60;
    off60 += !on && d.bytes[1] == 60;
    EXPECT_TRUE(!on || d.bytes[1] == 60) << "a waiting note sounded: " << int(d.bytes[1]);
  }
  EXPECT_EQ(on60, 1);
  EXPECT_EQ(off60, 1);
}

TEST_F(MidiOutput, ExclusivesGoAtTheirStampInOrder) {
  u64 t = midi_now() + 20 * MS;
  const u8 before[] = {0xB4, 7, 10};
  // A GS reset, which puts every controller back to its default.
  const u8 reset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
  const u8 after[] = {0xB4, 7, 20};
  CoreMIDISend(after, 3, 0, t + 40 * MS);
  CoreMIDISend(reset, sizeof reset, 0, t + 20 * MS);
  CoreMIDISend(before, 3, 0, t);
  sleep_ms(150);
  std::vector<delivery> got = take_seen();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].bytes[2], 10);
  EXPECT_EQ(got[1].bytes, std::vector<u8>(reset, reset + sizeof reset));
  EXPECT_EQ(got[2].bytes[2], 20);
  EXPECT_EQ(synth_cc(0, 4, 7), 20);
}

TEST_F(MidiOutput, LongExclusivesArriveWholeAndLongerOnesNotAtAll) {
  auto exclusive = [](int n) {
    std::vector<u8> m(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) m[static_cast<std::size_t>(i)] = static_cast<u8>((i * 5 + i / 100) & 0x7F);
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
  };
  // More long messages than the synth keeps long buffers, one at the
  // largest size, then one byte too many, then a note as a marker.
  std::vector<std::vector<u8>> want;
  for (int n : {300, 400, 4000, 257, 1000, 256, MIDI_MSG_MAX}) want.push_back(exclusive(n));
  for (const auto &m : want) CoreMIDISend(m.data(), static_cast<int>(m.size()), 1, 0);
  std::vector<u8> too_long = exclusive(MIDI_MSG_MAX + 1);
  CoreMIDISend(too_long.data(), static_cast<int>(too_long.size()), 1, 0);
  const u8 marker[] = {0xB5, 7, 33};
  CoreMIDISend(marker, 3, 1, 0);
  ASSERT_TRUE(cc_becomes(1, 5, 7, 33));
  std::vector<std::vector<u8>> got;
  for (const delivery &d : take_seen()) got.push_back(d.bytes);
  want.emplace_back(marker, marker + 3);
  EXPECT_EQ(got, want);
}

TEST_F(MidiOutput, SoundFontChoice) {
  EXPECT_EQ(synth_set_soundfont("/no/such/font.sf2"), -1);
  EXPECT_EQ(synth_set_soundfont(""), -1);
  // A file that is not a SoundFont leaves the loaded ones in place.
  EXPECT_EQ(synth_set_soundfont("/etc/hostname"), -1);
  const u8 on[] = {0x92, 60, 100};
  CoreMIDISend(on, 3, 0, 0);
  for (int i = 0; i < 500 && synth_voices(0) == 0; ++i) sleep_ms(1);
  EXPECT_GT(synth_voices(0), 0);
  CoreMIDIAllSoundOff();
  if (access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) != 0) GTEST_SKIP() << "no TimGM6mb SoundFont";
  // The configuration line loads another SoundFont into both synthesizers.
  XQuil_register_soundfont("#SOUNDFONT=/usr/share/sounds/sf2/TimGM6mb.sf2\n");
  CoreMIDISend(on, 3, 1, 0);
  for (int i = 0; i < 500 && synth_voices(1) == 0; ++i) sleep_ms(1);
  EXPECT_GT(synth_voices(1), 0);
}

}  // namespace
}  // namespace quil
