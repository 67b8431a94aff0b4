// The key readers: inkey3's function-key priorities, shift bits and the
// XF keys; inkey2 and snsclr.
#include <mutex>
#include <vector>

#include "console/dos_calls.h"
#include "core/work_area.h"
#include "midi/midi_output.h"
#include "toolkit_fixture.h"
#include "ui/toolkit_keys.h"

namespace quil::test {
namespace {

enum : int { C_F2 = 0x6400, C_F10 = 0x6C00, C_XF2 = 0x5600, C_XF3 = 0x5700, C_XF4 = 0x5800, C_XF5 = 0x5900 };

// A MIDI destination that records what reaches it.
std::mutex s_sent_lock;
std::vector<std::vector<u8>> s_sent;
int dest_count() { return 1; }
int dest_name(int index, char *buf, int size) { return index == 0 ? std::snprintf(buf, size, "rec") : -1; }
midi_uid dest_uid(int index) { return index == 0 ? 1 : 0; }
int dest_hardware(midi_uid) { return 0; }
int dest_send(midi_uid, const u8 *bytes, int len, u64) {
  std::lock_guard<std::mutex> hold(s_sent_lock);
  s_sent.emplace_back(bytes, bytes + len);
  return 0;
}
const midi_host_ops recorder = {dest_count, dest_name, dest_uid, dest_hardware, dest_send, nullptr, nullptr, nullptr};

class KeyReaders : public ToolkitTest {
 protected:
  int read3(std::function<void()> press) {
    int got = -1;
    start([&] { got = inkey3(); });
    press();
    finish();
    return got;
  }
};

TEST_F(KeyReaders, Inkey3FunctionKeysComeFirst) {
  struct row {
    std::vector<int> pressed;
    int code;
  } rows[] = {
      {{C_F1, C_XF1, C_F10}, 249}, {{C_F1, C_F2}, 241}, {{C_XF1, C_F1}, 240},
      {{'a', C_XF2, C_XF1}, 225},  {{'a', C_XF1}, 224}, {{C_F1 + 0x400, C_F1 + 0x500}, 245},  // F6 over F5: the two matrix groups
  };
  for (const row &r : rows) {
    XQuil_key_reset();
    // Pressed before the call, while the screen was busy.
    for (int k : r.pressed) XQuil_queue_key(k);
    EXPECT_EQ(read3([] {}), r.code);
    EXPECT_EQ(XQuil_key_count(), 0) << "pending keys are discarded";
  }
}

TEST_F(KeyReaders, Inkey3CharactersAndShiftBits) {
  struct row {
    unsigned mods;
    int key, code;
  } rows[] = {
      {0, 'q', 'q'},
      {HOST_SHIFT, 'Q', 'Q' + 0x100},
      {HOST_CONTROL, 0x11, 0x11 + 0x200},
      {HOST_OPTION, 'x', 'x' + 0x400},
      {HOST_CAPS, 'x', 'x' + 0x800},
      {HOST_SHIFT | HOST_CONTROL, C_F2, 241 + 0x300},
      {HOST_OPTION, C_F10, 249 + 0x400},
      {0, 0x512E, '.'},  // keypad ".": a key of the same matrix group as XF1
      {0, 0x5400, 0x16}, // HELP gives its installed character
  };
  for (const row &r : rows) {
    XQuil_key_reset();
    XQuil_queue_key('z');  // typed ahead: discarded
    EXPECT_EQ(read3([&] {
                settle();
                mods(r.mods);
                key(r.key);
              }),
              r.code)
        << std::hex << r.key;
    mods(0);
  }
}

TEST_F(KeyReaders, Inkey3KeepsTheShiftOfAKeyTypedQuickly) {
  // SHIFT goes up before the core reads the key: the key keeps its SHIFT.
  EXPECT_EQ(read3([&] {
              settle();
              mods(HOST_SHIFT);
              key('R');
              mods(0);
            }),
            'R' + 0x100);
}

TEST_F(KeyReaders, Inkey3IgnoresAFunctionKeyAlreadyRead) {
  // F1 was pressed and read as a character elsewhere: the key matrix still
  // holds the press, but it is no new one.
  XQuil_queue_key(C_F1);
  XQuil_get_key(KEY_NO_WAIT);
  EXPECT_EQ(read3([&] {
              settle();
              key('k');
            }),
            'k');
}

TEST_F(KeyReaders, Inkey3XfKeysDoNotEndTheWait) {
  ASSERT_NE(rcd, nullptr);
  midi_host_install(&recorder);
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(0, 1);
  s_sent.clear();
  rcd->play_request = 5;
  int got = -1;
  start([&] { got = inkey3(); });
  key(C_XF3);
  settle();
  EXPECT_EQ(rcd->play_request, 0);
  key(C_XF4);
  settle();
  EXPECT_EQ(rcd->play_request, 1);
  key(C_XF5);
  settle();
  {
    std::lock_guard<std::mutex> hold(s_sent_lock);
    ASSERT_EQ(s_sent.size(), 32u) << "all notes off on 16 channels of both ports";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s_sent[i], (std::vector<u8>{static_cast<u8>(0xB0 + i), 123, 0}));
    s_sent.clear();
  }
  mods(HOST_SHIFT);
  key(C_XF5);
  settle();
  mods(0);
  {
    std::lock_guard<std::mutex> hold(s_sent_lock);
    EXPECT_TRUE(s_sent.empty()) << "XF5 with SHIFT sends nothing";
  }
  EXPECT_FALSE(done_);
  key('e');
  finish();
  EXPECT_EQ(got, 'e');
  midi_host_install(nullptr);
}

TEST_F(KeyReaders, ProgrammedKeyTypesItsWholeDefinitionInOrder) {
  u8 def[32] = {'a', 'b', 'c'};
  _dos_fnckeyst(2, def);  // F2
  u8 sdef[32] = {'X'};
  _dos_fnckeyst(12, sdef);  // SHIFT+F2
  XQuil_queue_key(C_F2);
  XQuil_queue_key('d');
  mods(HOST_SHIFT);
  XQuil_queue_key(C_F2);
  mods(0);
  EXPECT_EQ(_dos_inpout(0xFE), 'a');
  std::string got;
  got += static_cast<char>(_dos_inpout(0xFF));
  EXPECT_EQ(_dos_inpout(0xFE), 'b') << "a peek sees the rest of the definition";
  got += static_cast<char>(_dos_inpout(0xFF));
  got += static_cast<char>(_dos_inpout(0xFF));
  got += static_cast<char>(_dos_inpout(0xFF));
  EXPECT_EQ(got, "abcd");
  mods(HOST_SHIFT);
  EXPECT_EQ(_dos_inpout(0xFF), 'X') << "SHIFT held: the shifted definition";
  mods(0);
  // snsclr drops what is left of a definition.
  XQuil_queue_key(C_F2);
  EXPECT_EQ(_dos_inpout(0xFF), 'a');
  snsclr();
  EXPECT_EQ(_dos_inpout(0xFE), 0);
}

TEST_F(KeyReaders, Inkey2DiscardsTypeAheadAndWaits) {
  XQuil_queue_key('a');
  XQuil_queue_key('b');
  int got = -1;
  start([&] { got = inkey2(); });
  settle();
  EXPECT_FALSE(done_);
  key(C_DOWN);
  finish();
  EXPECT_EQ(got, 0x18) << "DOWN gives its installed character";
  EXPECT_EQ(XQuil_key_count(), 0);

  XQuil_queue_key('a');
  snsclr();
  EXPECT_EQ(XQuil_key_count(), 0);
}

}  // namespace
}  // namespace quil::test
