// The sound test: one note on the channel's port, with the bank and program
// before it, and the test key and velocity shown and edited on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/message.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "special/sound_test.h"
#include "support/midi_recorder.h"
#include "ui/toolkit_fixture.h"

namespace quil::test {
namespace {

// Counts calls through the replaced stop entry. It is a file-level variable because the lambda
// that raises it captures nothing.
int stops = 0;
std::vector<std::string> shown;
// The second callback records an empty string, so a message being taken away shows up in order
// after its text.
const message_sink sink = {[](const char *t) { shown.push_back(t); }, [] { shown.push_back(""); }};

struct SoundTest : ToolkitTest {
  // Copy of the whole entry table, put back in TearDown so that the counting stop entry does not
  // outlive the test.
  rcd_entries keep{};
  void SetUp() override {
    ToolkitTest::SetUp();
    keep = rcd_entry;
    rcd_entry.stop_entry = [] { ++stops; };
    stops = 0;
    rcd->play_state = 0;
    rcd->out_port = 0;
    mdlflag = 0;
    midi_record_start();
  }
  void TearDown() override {
    ToolkitTest::TearDown();
    rcd_entry = keep;
    midi_record_stop();
    message_sink_install(nullptr);
    // The part table is indexed from 1 by channel, 32 in all, and is shared by the tests, as are
    // the test key and velocity reset below.
    for (int ch = 1; ch <= 32; ++ch) tim_asin[ch] = 0;
    tkey = 60;
    tvel = 127;
  }
};

TEST_F(SoundTest, OneNoteOnTheChannelsPortAndItsNoteOff) {
  struct test_case {
    const char *name;
    // The low byte of channel is the channel number, and 0x100 is the rhythm-key flag. A bank or
    // program of -1 means none. A bank holds the controller 0x00 value in its low byte and the
    // controller 0x20 value in the next byte.
    int channel, part, bank, program, key, velocity;
    std::vector<sent> want;
  };
  // Channel 17 is expected on port 1 with status 0xC0, since 17 - 1 = 16 gives port 1 and channel
  // nibble 0. Bank 2 << 8 | 8 becomes controller 0x00 with 8, then controller 0x20 with 2; for
  // 0x85 the second value is 0x85 & 0x7F = 5. An empty want means that the call must send nothing
  // at all.
  const test_case cases[] = {
      {"A1", 1, 1, -1, 5, 60, 100, {{0, {0xC0, 5}}, {0, {0x90, 60, 100}}, {0, {0x90, 60, 0}}}},
      {"A16", 16, 1, -1, 5, 61, 100, {{0, {0xCF, 5}}, {0, {0x9F, 61, 100}}, {0, {0x9F, 61, 0}}}},
      {"B1 goes to port B", 17, 1, -1, 5, 62, 100, {{1, {0xC0, 5}}, {1, {0x90, 62, 100}}, {1, {0x90, 62, 0}}}},
      {"B16 with the rhythm-key flag", 0x100 | 32, 1, -1, -1, 36, 90, {{1, {0x9F, 36, 90}}, {1, {0x9F, 36, 0}}}},
      {"bank of a bank-mapped part", 3, 7, 2 << 8 | 8, 10, 64, 100,
       {{0, {0xB2, 0x00, 8}}, {0, {0xB2, 0x20, 2}}, {0, {0xC2, 10}}, {0, {0x92, 64, 100}}, {0, {0x92, 64, 0}}}},
      {"the second bank byte masked to seven bits", 3, 14, 0x85 << 8 | 1, -1, 64, 100,
       {{0, {0xB2, 0x00, 1}}, {0, {0xB2, 0x20, 5}}, {0, {0x92, 64, 100}}, {0, {0x92, 64, 0}}}},
      {"no bank for another part", 3, 1, 8, 10, 64, 100, {{0, {0xC2, 10}}, {0, {0x92, 64, 100}}, {0, {0x92, 64, 0}}}},
      {"bank and program bytes of 128 and more are none", 3, 7, 255, 255, 64, 100,
       {{0, {0x92, 64, 100}}, {0, {0x92, 64, 0}}}},
      {"velocity capped at 127", 2, 1, -1, -1, 1, 200, {{0, {0x91, 1, 127}}, {0, {0x91, 1, 0}}}},
      {"channel 0", 0, 1, -1, 5, 60, 100, {}},
      {"channel 33", 33, 1, -1, 5, 60, 100, {}},
      {"key 0", 1, 1, -1, 5, 0, 100, {}},
      {"key 128", 1, 1, -1, 5, 128, 100, {}},
  };
  for (const test_case &c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the rhythm-key flag, so 0x100 | 32 sets the part of channel 32. Channels 0 and 33 have
    // no entry here and must not write to the table.
    int ch = c.channel & 0xFF;
    if (ch >= 1 && ch <= 32) tim_asin[ch] = static_cast<u8>(c.part);
    stops = 0;
    XQuil_queue_key('x');  // a key typed ahead is not left behind
    s_test(c.channel, c.bank, c.program, c.key, c.velocity);
    std::vector<sent> got = midi_taken();
    EXPECT_EQ(got, c.want) << show(got);
    EXPECT_EQ(stops, c.want.empty() ? 0 : 1);  // the notes were silenced first
    // The port B cases send on port 1, yet the selected port must read 0 again afterwards.
    EXPECT_EQ(rcd->out_port, 0);
    if (!c.want.empty()) {
      EXPECT_EQ(XQuil_key_count(), 0);
    }
    // Refused calls are not checked for emptying the queue, so it is reset here before the next
    // case.
    XQuil_key_reset();
  }
}

TEST_F(SoundTest, WhilePlayingTheSongGoesOn) {
  rcd->play_state = 1;
  s_test(1, -1, -1, 60, 100);
  EXPECT_EQ(stops, 0);
  // Without bank and program, the two messages are the note on and its note off.
  EXPECT_EQ(midi_taken().size(), 2u);
  rcd->play_state = 0;
}

TEST_F(SoundTest, WithShiftTheKeyboardPlaysInstead) {
  message_sink_install(&sink);
  shown.clear();
  tim_asin[1] = 1;
  mods(HOST_SHIFT);
  // Queued before the call, because s_test returns only when the keyboard has been left.
  XQuil_queue_key(C_ESC);
  s_test(1, -1, 7, 60, 100);
  mods(0);
  // The program still goes out, but the test note, key 60 at velocity 100, does not.
  EXPECT_EQ(midi_taken(), (std::vector<sent>{{0, {0xC0, 7}}}));
  EXPECT_EQ(shown, (std::vector<std::string>{"Music KeyBoard Emulater", ""}));
}

TEST_F(SoundTest, TestKeyAndVelocityShownAndEdited) {
  struct edit_case {
    const char *name;
    int velocity;      // 0: edit the key
    const char *typed; // then RET, or ESC when empty
    int key, vel;      // afterwards
    const char *row6, *row7;
  };
  const edit_case cases[] = {
      {"a note name", 0, "D5", 74, 127, "KEY= D 5", "VEL= 127"},
      {"a note number", 0, "48", 48, 127, "KEY= C 3", "VEL= 127"},
      {"not a note", 0, "ZZ", 60, 127, "KEY= C 4", "VEL= 127"},
      {"key 0 plays nothing", 0, "0", 60, 127, "KEY= C 4", "VEL= 127"},
      {"key left with ESC", 0, "", 60, 127, "KEY= C 4", "VEL= 127"},
      {"a velocity", 1, "90", 60, 90, "KEY= C 4", "VEL=  90"},
      {"a velocity out of range", 1, "200", 60, 127, "KEY= C 4", "VEL= 127"},
      {"velocity left with ESC", 1, "", 60, 127, "KEY= C 4", "VEL= 127"},
  };
  for (const edit_case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each edit changes these shared values, and the expected results assume a start from 60 and
    // 127.
    tkey = 60;
    tvel = 127;
    stest_para_disp(10);
    // The text stands 44 columns to the right of the offset passed in, so 10 puts it at column 54.
    EXPECT_EQ(row(6).substr(54, 8), "KEY= C 4");
    EXPECT_EQ(row(7).substr(54, 8), "VEL= 127");
    start([&] { stest_para_edit(10, c.velocity); });
    if (c.typed[0]) {
      type(c.typed);
      key(C_RET);
    } else {
      key(C_ESC);
    }
    finish();
    EXPECT_EQ(tkey, c.key);
    EXPECT_EQ(tvel, c.vel);
    // The display call is not repeated after the edit, so the edit itself must have redrawn both
    // rows.
    EXPECT_EQ(row(6).substr(54, 8), c.row6);
    EXPECT_EQ(row(7).substr(54, 8), c.row7);
  }
}

}  // namespace
}  // namespace quil::test
