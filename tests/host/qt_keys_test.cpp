// Real Qt key events into the screen view, and the X68000 codes the key
// buffer holds afterwards.
#include <QKeyEvent>

#include <string>
#include <vector>

#include "console/key_buffer.h"
#include "console/key_tables.h"
#include "host/qt_keys.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"

namespace quil::test {
namespace {

// One event: press or release of a Qt key with the modifiers the event
// carries and its text.
using key = qt_key;

key down(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const char *text = "") { return {true, k, m, text}; }
key up(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const char *text = "") { return {false, k, m, text}; }

class QtKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app();
    XQuil_reset_key_bindings();
    XQuil_key_reset();
    view = new X68kView(1);
    view->show();
  }
  void TearDown() override { delete view; }

  void send(const key &k) {
    send_key(view, k);
  }

  // The codes queued by the events, modifier events included.
  std::vector<int> codes(const std::vector<key> &events) {
    XQuil_key_reset();
    for (const key &k : events) send(k);
    std::vector<int> out;
    while (int c = XQuil_get_key(KEY_NO_WAIT | KEY_MODIFIERS)) out.push_back(c);
    return out;
  }

  X68kView *view = nullptr;
};

const Qt::KeyboardModifiers SHIFT = Qt::ShiftModifier, CTRL = Qt::ControlModifier, ALT = Qt::AltModifier,
                            PAD = Qt::KeypadModifier;

TEST_F(QtKeys, EventsGiveTheirCodes) {
  struct {
    const char *what;
    std::vector<key> events;
    std::vector<int> want;
  } cases[] = {
      {"a", {down(Qt::Key_A, {}, "a"), up(Qt::Key_A, {}, "a")}, {0x1E61}},
      {"A with shift",
       {down(Qt::Key_Shift), down(Qt::Key_A, SHIFT, "A"), up(Qt::Key_A, SHIFT, "A"), up(Qt::Key_Shift, SHIFT)},
       {0x7000, 0x1E41, 0xF000}},
      // The modifier's own event may or may not carry its flag already.
      {"shift press that reports shift", {down(Qt::Key_Shift, SHIFT), up(Qt::Key_Shift)}, {0x7000, 0xF000}},
      // A control character is carried by no key of the table.
      {"control-A, text filled in by the platform", {down(Qt::Key_Control), down(Qt::Key_A, CTRL, "\x01")},
       {0x7100, 0x0001}},
      {"control-A without text", {down(Qt::Key_A, CTRL)}, {0x0001}},
      {"control-[ is ESC", {down(Qt::Key_BracketLeft, CTRL, "[")}, {0x011B}},
      {"control-1 is F1", {down(Qt::Key_Control), down(Qt::Key_1, CTRL, "1")}, {0x7100, 0x6300}},
      {"control-0 is F10", {down(Qt::Key_0, CTRL, "0")}, {0x6C00}},
      {"control-option-3 is XF3",
       {down(Qt::Key_Control), down(Qt::Key_Alt, CTRL), down(Qt::Key_3, CTRL | ALT, "3")},
       {0x7100, 0x7200, 0x5700}},
      {"F1", {down(Qt::Key_F1)}, {0x6300}},
      {"F10", {down(Qt::Key_F10)}, {0x6C00}},
      // ALT + F1 ... F5 have no default binding (desktops take them); one
      // that reaches the view is the F-key with OPT.1 held (a preset).
      {"option-F1 and F4 are F1 and F4", {down(Qt::Key_F1, ALT), down(Qt::Key_F4, ALT)}, {0x6300, 0x6600}},
      {"control-left is LEFT", {down(Qt::Key_Left, CTRL)}, {0x3B00}},
      {"control-option-5 is XF5", {down(Qt::Key_5, CTRL | ALT, "5")}, {0x5900}},
      {"end is UNDO; pause and menu are HELP", {down(Qt::Key_End), down(Qt::Key_Pause), down(Qt::Key_Menu)},
       {0x3A00, 0x5400, 0x5400}},
      {"F11 is TOROKU, F12 KIGOU", {down(Qt::Key_F11), down(Qt::Key_F12)}, {0x5300, 0x5200}},
      {"scroll lock is KANA", {down(Qt::Key_ScrollLock)}, {0x5A00}},
      // The editor tells CTRL + M (play from a measure asked for) from
      // RETURN by the control held.
      {"control-M is character 13 of the RETURN key, with control",
       {down(Qt::Key_Control), down(Qt::Key_M, CTRL, "\r")}, {0x7100, 0x1D0D}},
      {"arrows", {down(Qt::Key_Up), down(Qt::Key_Down), down(Qt::Key_Left), down(Qt::Key_Right)},
       {0x3C00, 0x3E00, 0x3B00, 0x3D00}},
      {"delete with the platform's DEL text", {down(Qt::Key_Delete, {}, "\x7f")}, {0x3700}},
      {"home, page up, page down, clear, insert, help",
       {down(Qt::Key_Home), down(Qt::Key_PageUp), down(Qt::Key_PageDown), down(Qt::Key_Clear), down(Qt::Key_Insert),
        down(Qt::Key_Help)},
       {0x3600, 0x3900, 0x3800, 0x3F00, 0x5E00, 0x5400}},
      {"keypad 5 and main 5", {down(Qt::Key_5, PAD, "5"), down(Qt::Key_5, {}, "5")}, {0x4835, 0x0635}},
      {"keypad enter and main return", {down(Qt::Key_Enter, PAD, "\r"), down(Qt::Key_Return, {}, "\r")},
       {0x4E0D, 0x1D0D}},
      {"keypad operators", {down(Qt::Key_Plus, PAD, "+"), down(Qt::Key_Period, PAD, ".")}, {0x462B, 0x512E}},
      // The track list's jumps: OPT.1 with a key of the numeric keypad keeps the key's character.
      {"option with keypad 5 and enter",
       {down(Qt::Key_Alt), down(Qt::Key_5, ALT | PAD, "5"), down(Qt::Key_Enter, ALT | PAD, "\r")},
       {0x7200, 0x4835, 0x4E0D}},
      {"option-a", {down(Qt::Key_A, ALT, "a")}, {0x1E61}},
      {"escape, tab, backspace", {down(Qt::Key_Escape), down(Qt::Key_Tab), down(Qt::Key_Backspace)},
       {0x011B, 0x1009, 0x0F08}},
      {"shift-tab is still tab", {down(Qt::Key_Backtab, SHIFT)}, {0x1009}},
      {"punctuation", {down(Qt::Key_Exclam, SHIFT, "!"), down(Qt::Key_Underscore, SHIFT, "_")}, {0x0221, 0x345F}},
      {"caps lock is a lock", {down(Qt::Key_CapsLock), up(Qt::Key_CapsLock), down(Qt::Key_CapsLock)},
       {0x7300, 0xF300}},
      {"release of an ordinary key queues nothing", {up(Qt::Key_A, {}, "a")}, {}},
      {"characters no key carries", {down(Qt::Key_Eacute, {}, "\xC3\xA9")}, {}},
  };
  for (const auto &c : cases) EXPECT_EQ(codes(c.events), c.want) << c.what;
}

// The key matrix shows the key held whatever the modifiers make of its
// character (the music keyboard reads keys there).
TEST_F(QtKeys, HeldKeysShowInTheKeyMatrixWithAnyModifier) {
  struct {
    const char *what;
    key press, release;
    int key_number;
  } cases[] = {
      {"c", down(Qt::Key_C, {}, "c"), up(Qt::Key_C, {}, "c"), 0x2C},
      {"control-C", down(Qt::Key_C, CTRL, "\x03"), up(Qt::Key_C, CTRL, "\x03"), 0x2C},
      {"control-C without text", down(Qt::Key_C, CTRL), up(Qt::Key_C, CTRL), 0x2C},
      {"control-]", down(Qt::Key_BracketRight, CTRL, "\x1d"), up(Qt::Key_BracketRight, CTRL, "\x1d"), 0x29},
      {"shift-2", down(Qt::Key_QuoteDbl, SHIFT, "\""), up(Qt::Key_QuoteDbl, SHIFT, "\""), 0x03},
      {"shift-comma", down(Qt::Key_Less, SHIFT, "<"), up(Qt::Key_Less, SHIFT, "<"), 0x31},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    XQuil_key_reset();
    int group = c.key_number >> 3, bit = 1 << (c.key_number & 7);
    send(c.press);
    EXPECT_TRUE(XQuil_bitsns(group) & bit);
    EXPECT_TRUE(XQuil_bitsns(group) & bit) << "still held";
    send(c.release);
    EXPECT_FALSE(XQuil_bitsns(group) & bit) << "released";
  }
}

// A release is matched to its press by the physical key: pressed before
// SHIFT, "1" is released as "!".
struct held_case {
  const char *what;
  std::vector<std::pair<key, int>> events;  // with their native scan codes
  int group, bit;                           // the key in the matrix
};

TEST_F(QtKeys, AReleaseFindsItsPressByThePhysicalKey) {
  const held_case cases[] = {
      {"control-1, shift, release as \"!\"",
       {{down(Qt::Key_Control), 37}, {down(Qt::Key_1, CTRL, "1"), 10}, {down(Qt::Key_Shift, CTRL), 50},
        {up(Qt::Key_Exclam, CTRL | SHIFT, "!"), 10}, {up(Qt::Key_Shift, CTRL | SHIFT), 50},
        {up(Qt::Key_Control, CTRL), 37}},
       12, 8},
      {"a letter released with shift", {{down(Qt::Key_A, {}, "a"), 38}, {down(Qt::Key_Shift), 50},
                                         {up(Qt::Key_A, SHIFT, "A"), 38}, {up(Qt::Key_Shift, SHIFT), 50}},
       3, 1 << 6},
      {"without scan codes, by the character", {{down(Qt::Key_F1), 0}, {up(Qt::Key_F1), 0}}, 12, 8},
  };
  for (const held_case &c : cases) {
    XQuil_key_reset();
    for (const auto &[k, scan] : c.events) {
      QKeyEvent e(k.press ? QEvent::KeyPress : QEvent::KeyRelease, k.qt_key, k.mods, static_cast<quint32>(scan), 0, 0,
                  QString::fromUtf8(k.text));
      QApplication::sendEvent(view, &e);
    }
    // The press is seen once, then the key is up.
    EXPECT_EQ(XQuil_bitsns(c.group) & c.bit, c.bit) << c.what;
    EXPECT_EQ(XQuil_bitsns(c.group) & c.bit, 0) << c.what << ": the key stays held";
  }
}

TEST_F(QtKeys, ShiftStateFollowsModifiers) {
  XQuil_key_reset();
  send(down(Qt::Key_Control));
  EXPECT_EQ(XQuil_sftsns() & 0xF, 2);
  send(down(Qt::Key_Shift, CTRL));
  EXPECT_EQ(XQuil_sftsns() & 0xF, 3);
  send(up(Qt::Key_Control, CTRL | SHIFT));
  send(up(Qt::Key_Shift, SHIFT));
  EXPECT_EQ(XQuil_sftsns() & 0xF, 0);
}

TEST_F(QtKeys, KeyBindingsOfTheConfigurationApply) {
  XQuil_register_key("#KEY_F3=c-x");
  EXPECT_EQ(codes({down(Qt::Key_X, CTRL, "\x18")}), std::vector<int>{0x6500});
  XQuil_register_key("#KEY_XF2=opt-f7");
  EXPECT_EQ(codes({down(Qt::Key_F7, ALT)}), std::vector<int>{0x5600});
}

TEST_F(QtKeys, LosingFocusReleasesHeldModifiers) {
  XQuil_key_reset();
  send(down(Qt::Key_Control));
  send(down(Qt::Key_CapsLock, CTRL));
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(view, &out);
  std::vector<int> got;
  while (int c = XQuil_get_key(KEY_NO_WAIT | KEY_MODIFIERS)) got.push_back(c);
  // Caps lock stays on: it is a lock, not a held key.
  EXPECT_EQ(got, (std::vector<int>{0x7100, 0x7300, 0xF100}));
}

TEST(QtKeyMap, NativeLockStateIsFollowed) {
  qt_app();
  qt_keys keys(true);
  QKeyEvent locked(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, 0, 2, "A");
  EXPECT_EQ(keys.map(locked, true).mods, unsigned{HOST_CAPS});
  QKeyEvent open(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, 0, 0, "a");
  EXPECT_EQ(keys.map(open, true).mods, 0u);
  // The lock key itself turns the state over, whatever the word says.
  QKeyEvent lock(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, 0, 0, 0, "");
  host_key_event e = keys.map(lock, true);
  EXPECT_EQ(e.kind, HOST_FLAGS_CHANGED);
  EXPECT_EQ(e.mods, unsigned{HOST_CAPS});
}

}  // namespace
}  // namespace quil::test
