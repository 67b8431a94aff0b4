// MIDI bytes as note input and the input monitor read and send them: the
// echo gathered into whole messages on the current port, the chord held on
// a keyboard, and ESC typed while waiting.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "console/key_buffer.h"
#include "core/config_tables.h"
#include "core/work_area.h"
#include "midi/midi_bytes.h"
#include "midi/midi_input.h"
#include "midi/midi_output.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

std::vector<std::string> sent;   // what the host outputs got, "port: bytes"
std::vector<int> device;         // what went to the device file
std::deque<int> input;           // what the device file gives
bool esc_when_empty = false;     // ESC is typed once the input ran out

int count() { return 2; }
int name(int i, char *buf, int size) {
  if (i < 0 || i > 1) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "D%d", i);
  return 0;
}
midi_uid uid(int i) { return i >= 0 && i < 2 ? static_cast<midi_uid>(i + 1) : 0; }
int hardware(midi_uid) { return 0; }
int record(midi_uid d, const u8 *b, int n, u64) {
  std::string h = std::to_string(d - 1) + ":";
  char x[4];
  for (int i = 0; i < n; ++i) std::snprintf(x, sizeof x, " %02X", b[i]), h += x;
  sent.push_back(h);
  return 0;
}
void flush() {}
int soundfont(const char *) { return 0; }
const midi_host_ops ops = {count, name, uid, hardware, record, record, flush, soundfont};

void put(int b) { device.push_back(b); }
int get() {
  if (input.empty() && esc_when_empty && XQuil_key_count() == 0) XQuil_queue_key(0x011B);
  if (input.empty()) return -1;
  int b = input.front();
  input.pop_front();
  return b;
}
void none() {}
void none_char(char) {}
void none_request(const u8 *) {}

struct MidiInputBytes : ::testing::Test {
  void SetUp() override {
    core_setup();
    rcd_entries_register({none, none, none, none, put, get, none_char, none_request});
    midi_host_install(&ops);
    CoreMIDISelectDeviceForPort(0, 0);
    CoreMIDISelectDeviceForPort(1, 1);
    midi_put_reset();
    XQuil_key_reset();
    sent.clear();
    device.clear();
    input.clear();
    thrumode = 0;
    esc_when_empty = false;
    rcd->out_port = 0;
  }
  void TearDown() override {
    midi_host_install(nullptr);
    thrumode = 0;
  }
  void feed(const std::vector<int> &bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
};

TEST_F(MidiInputBytes, BytesGoOutAsWholeMessagesOnTheCurrentPort) {
  struct row {
    const char *name;
    std::vector<int> bytes;
    int port;
    std::vector<std::string> want;
  } rows[] = {
      {"running status", {0x90, 0x3C, 0x64, 0x3E, 0x50, 0x3C, 0x00}, 0, {"0: 90 3C 64", "0: 90 3E 50", "0: 90 3C 00"}},
      {"one data byte", {0xC3, 5, 6, 0xD0, 0x40}, 1, {"1: C3 05", "1: C3 06", "1: D0 40"}},
      {"real time inside a message", {0xB0, 0x07, 0xF8, 0x64}, 0, {"0: F8", "0: B0 07 64"}},
      {"exclusive", {0xF0, 0x41, 0x10, 0xF7, 0x12}, 0, {"0: F0 41 10 F7"}},
      {"stray data and a lone end", {0x40, 0x41, 0xF7, 0xF6}, 0, {"0: F6"}},
      {"a status cuts a message", {0x90, 0x3C, 0xB0, 0x01, 0x02}, 1, {"1: B0 01 02"}},
      {"song position", {0xF2, 0x01, 0x02, 0x03}, 0, {"0: F2 01 02"}},
  };
  for (const row &r : rows) {
    midi_put_reset();
    sent.clear();
    device.clear();
    rcd->out_port = static_cast<u8>(r.port);
    for (int b : r.bytes) midi_put_byte(b);
    EXPECT_EQ(sent, r.want) << r.name;
    EXPECT_EQ(device, r.bytes) << r.name;  // the device file gets every byte once
  }
}

TEST_F(MidiInputBytes, LongExclusiveIsCutAtTheHostLimit) {
  midi_put_byte(0xF0);
  for (int i = 0; i < MIDI_MSG_MAX + 100; ++i) midi_put_byte(i & 0x7F);
  midi_put_byte(0xF7);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 2 + 3u * MIDI_MSG_MAX);
  EXPECT_EQ(sent[0].substr(sent[0].size() - 3), " F7");
}

TEST_F(MidiInputBytes, ReadingSkipsRealTimeAndEchoesInThruMode) {
  feed({0xF8, 0xFE, 0x90, 0x3C});
  EXPECT_EQ(midi_in(), 0x90);
  EXPECT_EQ(midi_look(), 0x3C);
  EXPECT_EQ(midi_look(), -1);
  EXPECT_TRUE(device.empty());
  thrumode = 1;
  feed({0xFA, 0x64});
  EXPECT_EQ(midi_in(), 0x64);
  EXPECT_EQ(device, std::vector<int>{0x64});  // once, and no real-time byte
  feed({0x45});
  EXPECT_EQ(midi_get(), 0x45);  // the monitor's read echoes nothing itself
  EXPECT_EQ(device, std::vector<int>{0x64});
  feed({1, 2, 3});
  midi_clr();
  EXPECT_EQ(midi_get(), -1);
}

TEST_F(MidiInputBytes, EscAndFunctionKeysWhileWaiting) {
  XQuil_queue_key(0x1E61);  // "a": read and dropped
  XQuil_queue_key(0x011B);  // ESC
  EXPECT_EQ(midi_in(), MIDI_ESC);
  EXPECT_EQ(XQuil_key_count(), 0);
  XQuil_queue_key(0x6500);  // F3
  EXPECT_EQ(midi_in_fk(), MIDI_FKEY + 2);
  host_key_event shift;
  shift.kind = HOST_FLAGS_CHANGED;
  shift.mods = HOST_SHIFT;
  XQuil_key_event(shift);
  XQuil_queue_key(0x6C00);  // SHIFT+F10, SHIFT let go before it is read
  shift.mods = 0;
  XQuil_key_event(shift);
  EXPECT_EQ(midi_in_fk(), MIDI_SHIFT_FKEY + 9);
  XQuil_queue_key(0x1D0D);  // RETURN stays for whoever reads keys next
  EXPECT_FALSE(midi_esc_waiting());
  XQuil_key_reset();
  XQuil_queue_key(0x011B);
  EXPECT_TRUE(midi_esc_waiting());
  EXPECT_EQ(XQuil_key_count(), 0);
}

TEST_F(MidiInputBytes, HeldChord) {
  esc_when_empty = true;  // a chord that never ends fails instead of waiting
  struct row {
    const char *name;
    int first;
    std::vector<int> bytes;
    std::vector<int> notes;  // note, velocity pairs
    std::size_t left;        // input bytes not read
  } rows[] = {
      {"three notes, released", 0x90, {0x3C, 0x64, 0x40, 0x50, 0x43, 0x40, 0x3C, 0, 0x40, 0, 0x43, 0, 0x99},
       {0x3C, 0x64, 0x40, 0x50, 0x43, 0x40}, 1},
      {"note-offs", 0x90, {0x3C, 0x64, 0x40, 0x64, 0x80, 0x3C, 0x40, 0x40, 0x40}, {0x3C, 0x64, 0x40, 0x64}, 0},
      {"a release before the chord ends at once", 0x90, {0x3C, 0x00, 0x40, 0x64}, {}, 2},
      {"first is a note number", 0x3C, {0x64, 0x3C, 0x00}, {0x3C, 0x64}, 0},
      {"other messages are passed over", 0xB0, {0x07, 0x64, 0x90, 0x30, 0x20, 0xB0, 0x01, 0x90, 0x30, 0}, {0x30, 0x20}, 0},
      {"a fourth note pressed while two are held", 0x91, {1, 9, 2, 9, 1, 0, 3, 9, 2, 0, 3, 0}, {1, 9, 2, 9, 3, 9}, 0},
  };
  for (const row &r : rows) {
    input.clear();
    feed(r.bytes);
    midi_note notes[MIDI_NOTES_MAX];
    int n = polykey(r.first, notes, MIDI_NOTES_MAX);
    std::vector<int> got;
    for (int i = 0; i < n; ++i) got.insert(got.end(), {notes[i].note, notes[i].vel});
    EXPECT_EQ(got, r.notes) << r.name;
    EXPECT_EQ(input.size(), r.left) << r.name;
  }
  // ESC ends with what was kept.
  input.clear();
  feed({0x3C, 0x64});
  midi_note notes[4];
  EXPECT_EQ(polykey(0x90, notes, 4), 1);
  // More notes than the room: the first ones are kept, the chord still
  // ends when all are released.
  input.clear();
  for (int i = 0; i < 6; ++i) feed({i, 1});
  for (int i = 0; i < 6; ++i) feed({i, 0});
  EXPECT_EQ(polykey(0x90, notes, 4), 4);
  EXPECT_TRUE(input.empty());
}

}  // namespace
}  // namespace quil::test
