// The computer keyboard as a music keyboard: held keys sound their notes
// with the octave shifts, a release ends the note, at most 16 at a time,
// ESC ends every note and leaves no key behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_tables.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "special/music_keyboard.h"
#include "support/midi_recorder.h"
#include "ui/toolkit_fixture.h"

namespace quil::test {
namespace {

struct MusicKeyboard : ToolkitTest {
  rcd_entries keep{};
  void SetUp() override {
    ToolkitTest::SetUp();
    keep = rcd_entry;
    rcd_entry.stop_entry = [] {};
    rcd->play_state = 0;
    rcd->out_port = 0;
    midi_record_start();
  }
  void TearDown() override {
    ToolkitTest::TearDown();
    rcd_entry = keep;
    midi_record_stop();
    XQuil_key_reset();
    tim_asin[18] = 0;
  }
  // A key held down (and released) as the host reports it; with control
  // the host gives the control character.
  static void press(char c, unsigned held = 0) { event(HOST_KEY_DOWN, c, held); }
  static void release(char c, unsigned held = 0) { event(HOST_KEY_UP, c, held); }
  static void event(host_key_kind kind, char c, unsigned held) {
    host_key_event e;
    e.kind = kind;
    e.mods = held;
    e.plain = c >= 'A' && c <= 'Z' ? c + 32 : c;
    e.chars = (held & HOST_CONTROL) && c >= 'A' && c <= 'Z' ? c & 0x1F : e.plain;
    XQuil_key_event(e);
  }
  // Waits until n messages have been sent.
  static std::vector<sent> wait_for(std::size_t n) {
    for (int ms = 0; ms < 5000; ms += 2) {
      if (midi_seen().size() >= n) break;
      nap(2);
    }
    return midi_seen();
  }
};

TEST_F(MusicKeyboard, KeysPlayTheirNotesWithTheOctaveShifts) {
  struct key_case {
    const char *name;
    char key;
    unsigned held;  // host modifiers
    bool insert;    // the INS lock
    int note;
  };
  const key_case cases[] = {
      {"C", 'C', 0, false, 48},
      {"SHIFT C", 'C', HOST_SHIFT, false, 60},
      {"CTRL C", 'C', HOST_CONTROL, false, 36},
      {"CAPS C", 'C', HOST_CAPS, false, 60},
      {"INS C", 'C', 0, true, 36},
      {"SHIFT and CAPS", 'C', HOST_SHIFT | HOST_CAPS, false, 72},
      {"SHIFT and INS", 'C', HOST_SHIFT, true, 48},
      {"the lowest key", 'A', 0, false, 44},
      {"the last of the lower rows", ']', 0, false, 63},
      {"the first of the upper rows", '1', 0, false, 56},
      {"E", 'E', 0, false, 60},
      {"comma", ',', 0, false, 57},
      {"the highest key", '\\', 0, false, 77},
  };
  tim_asin[18] = 1;
  start([] { m_keyb(18, -1, 9, 100); });  // B2: port B, status nibble 1
  std::size_t n = 1;
  EXPECT_EQ(wait_for(n), (std::vector<sent>{{1, {0xC1, 9}}}));
  for (const key_case &c : cases) {
    SCOPED_TRACE(c.name);
    XQuil_set_insert(c.insert);
    mods(c.held);
    press(c.key, c.held);
    std::vector<sent> got = wait_for(n + 1);
    ASSERT_EQ(got.size(), n + 1) << show(got);
    EXPECT_EQ(got.back(), (sent{1, {0x91, static_cast<u8>(c.note), 100}}));
    release(c.key, c.held);
    mods(0);
    got = wait_for(n + 2);
    ASSERT_EQ(got.size(), n + 2) << show(got);
    EXPECT_EQ(got.back(), (sent{1, {0x91, static_cast<u8>(c.note), 0}}));
    n += 2;
  }
  XQuil_set_insert(0);
  // A key pressed and released between two looks sounds once and ends.
  XQuil_queue_key(sKeyTable['z'] << 8 | 'z');
  std::vector<sent> got = wait_for(n + 2);
  ASSERT_EQ(got.size(), n + 2) << show(got);
  EXPECT_EQ(got[n], (sent{1, {0x91, 45, 100}}));
  EXPECT_EQ(got[n + 1], (sent{1, {0x91, 45, 0}}));
  XQuil_queue_key(C_ESC);
  finish();
  EXPECT_EQ(midi_taken().size(), n + 2);
  EXPECT_EQ(rcd->out_port, 0);
  EXPECT_EQ(XQuil_key_count(), 0);
}

TEST_F(MusicKeyboard, SixteenAtATimeAndEscEndsThemAll) {
  // 17 keys held, in the order of the key matrix: the last one gets no slot.
  const char keys[] = "QWERTYUIOPASFGJKL";
  const int notes[] = {57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 44, 46, 49, 51, 54, 56};
  for (const char *k = keys; *k; ++k) press(*k);
  start([] { m_keyb(1, -1, -1, 127); });
  std::vector<sent> want;
  for (int note : notes) want.push_back({0, {0x90, static_cast<u8>(note), 127}});
  EXPECT_EQ(wait_for(16), want);
  nap(30);  // a few more looks at the keys: nothing changes
  EXPECT_EQ(midi_seen().size(), 16u);
  XQuil_queue_key(C_ESC);
  finish();
  for (int note : notes) want.push_back({0, {0x90, static_cast<u8>(note), 0}});
  std::vector<sent> got = midi_taken();
  EXPECT_EQ(got, want) << show(got);
  EXPECT_EQ(XQuil_key_count(), 0);  // the keys played and ESC were all taken
}

TEST_F(MusicKeyboard, NothingForAChannelOutsideTheRange) {
  for (int channel : {0, 33, 0x200 | 1}) {
    XQuil_queue_key(C_ESC);
    m_keyb(channel, -1, 5, 100);
    EXPECT_TRUE(midi_taken().empty());
    XQuil_key_reset();
  }
}

}  // namespace
}  // namespace quil::test
