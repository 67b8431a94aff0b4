// Host key events to X68000 key codes, the key buffer and its readers, the
// sense calls and #KEY_ rebinding.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/dos_calls.h"
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/key_tables.h"
#include "files/host_settings.h"

namespace quil {
namespace {

// Each test starts from an empty key state, the initial bindings and zeroed key definitions. The
// helpers feed host events in, and the tests read codes, shift state or held-key bits back out.
class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    XQuil_key_reset();
    XQuil_reset_key_bindings();
    // With zeroed definitions a function or editing key carries no character; ReadersAndPeeks
    // relies on this when it presses F11.
    std::memset(fnc_func, 0, sizeof fnc_func);
    std::memset(fnc_key, 0, sizeof fnc_key);
  }
  // The binding table is global, and KeyLinesRebind leaves it full, so it is put back for whatever
  // test runs next in the same process.
  void TearDown() override { XQuil_reset_key_bindings(); }

  // An id of 0 means that the host did not tell the physical key; releases are then matched by the
  // plain character.
  static void event(host_key_kind kind, unsigned mods, int chars, int plain, bool keypad = false, int id = 0) {
    host_key_event e;
    e.kind = kind;
    e.mods = mods;
    e.chars = chars;
    e.plain = plain;
    e.keypad = keypad;
    e.key_id = id;
    XQuil_key_event(e);
  }
  static void down(unsigned mods, int chars, int plain, bool keypad = false) {
    event(HOST_KEY_DOWN, mods, chars, plain, keypad);
  }
  // mods is the whole new modifier state, not a change to it, so flags(0) releases everything
  // held.
  static void flags(unsigned mods) { event(HOST_FLAGS_CHANGED, mods, 0, 0); }
  // Every code in the buffer, oldest first, modifier events included.
  static std::vector<int> drain() {
    // KEY_NO_WAIT keeps the read from blocking, and KEY_MODIFIERS makes it return the modifier
    // codes that an ordinary read would skip and remove.
    std::vector<int> codes;
    while (XQuil_key_count() > 0) codes.push_back(XQuil_get_key(KEY_NO_WAIT | KEY_MODIFIERS));
    return codes;
  }
};

// A code holds the key number in its high byte and the character in its low byte: 0x1E61 is key
// 0x1E with 'a'. Control with a digit gives a function key, so control 1 is 0x63 (F1) and control
// 0 is 0x63 + 9 = 0x6C (F10). Control A has a character but no key number.
TEST_F(Keyboard, KeyDownTranslation) {
  struct row {
    const char *what;
    unsigned mods;
    // chars is what the host made of the key with the modifiers applied, plain the same key
    // without them. Some rows leave chars at 0, so the special key must be found through plain.
    int chars, plain;
    bool keypad;
    int code;  // 0: no code
  } rows[] = {
      {"a", 0, 'a', 'a', false, 0x1E61},
      {"shift A", HOST_SHIFT, 'A', 'a', false, 0x1E41},
      {"control A", HOST_CONTROL, 0x01, 'a', false, 0x0001},
      {"control 1", HOST_CONTROL, '1', '1', false, 0x6300},
      {"control 0", HOST_CONTROL, '0', '0', false, 0x6C00},
      {"control option 3", HOST_CONTROL | HOST_OPTION, '3', '3', false, 0x5700},
      {"option F2 is F2, OPT.1 held (no binding takes it)", HOST_OPTION, 0, HOST_F1 + 1, false, 0x6400},
      {"control left is LEFT, CTRL held", HOST_CONTROL, 0, HOST_LEFT, false, 0x3B00},
      {"control option up is UP", HOST_CONTROL | HOST_OPTION, 0, HOST_UP, false, 0x3C00},
      {"control option 2", HOST_CONTROL | HOST_OPTION, '2', '2', false, 0x5600},
      {"end", 0, 0, HOST_END, false, 0x3A00},
      {"pause", 0, 0, HOST_PAUSE, false, 0x5400},
      {"menu", 0, 0, HOST_MENU, false, 0x5400},
      {"scroll lock", 0, 0, HOST_SCROLL_LOCK, false, 0x5A00},
      {"keypad 5", 0, '5', '5', true, 0x4835},
      {"main 5", 0, '5', '5', false, 0x0635},
      {"keypad enter", 0, 0x0D, 0x0D, true, 0x4E0D},
      {"main return", 0, 0x0D, 0x0D, false, 0x1D0D},
      {"keypad +", 0, '+', '+', true, 0x462B},
      {"keypad =", 0, '=', '=', true, 0x4A3D},
      {"main =", 0, '=', '=', false, 0x0C3D},
      {"keypad ,", 0, ',', ',', true, 0x502C},
      {"up", 0, HOST_UP, HOST_UP, false, 0x3C00},
      {"F11", 0, HOST_F1 + 10, HOST_F1 + 10, false, 0x5300},
      {"page up", 0, HOST_PAGE_UP, HOST_PAGE_UP, false, 0x3900},
      {"clear", 0, HOST_CLEAR, HOST_CLEAR, false, 0x3F00},
      {"insert", 0, HOST_INSERT, HOST_INSERT, false, 0x5E00},
      {"help", 0, HOST_HELP, HOST_HELP, false, 0x5400},
      {"space", 0, ' ', ' ', false, 0x3520},
      {"a character no key carries", 0, 0x7F, 0x7F, false, 0x007F},
      {"beyond 127", 0, 0xE9, 0xE9, false, 0},
      {"shift alone", HOST_SHIFT, 0, 0, false, 0},
  };
  for (const row &r : rows) {
    XQuil_key_reset();
    down(r.mods, r.chars, r.plain, r.keypad);
    std::vector<int> want;
    if (r.code) want.push_back(r.code);
    // The rows with modifiers expect no 0x70xx code in front: a key-down does not queue modifier
    // events, even when its mods differ from the state known so far.
    EXPECT_EQ(drain(), want) << r.what;
  }
}

TEST_F(Keyboard, ModifierEvents) {
  flags(HOST_SHIFT);
  down(HOST_SHIFT, 'A', 'a');
  // The key-up carries mods 0 while shift is still recorded as held, so it queues the shift
  // release. A release is the press code with 0x8000 added: 0x7000 becomes 0xF000.
  event(HOST_KEY_UP, 0, 'A', 'a');
  EXPECT_EQ(drain(), (std::vector<int>{0x7000, 0x1E41, 0xF000}));

  flags(HOST_CONTROL);
  // The mask keeps the four modifier bits and leaves out the lock states above them. Control is
  // bit 1 here, and also bit 1 of group 14, because its key number 0x71 is 14 * 8 + 1.
  EXPECT_EQ(_iocs_b_sftsns() & 15, 2);
  EXPECT_EQ(_iocs_bitsns(14), 2);
  flags(0);
  EXPECT_EQ(_iocs_b_sftsns() & 15, 0);
  EXPECT_EQ(drain(), (std::vector<int>{0x7100, 0xF100}));

  // Several at once, in the order control, shift, option, caps lock.
  flags(HOST_CAPS | HOST_OPTION | HOST_SHIFT | HOST_CONTROL);
  // Caps lock is still in mods, so only the other three are released and no 0xF300 follows.
  event(HOST_KEY_UP, HOST_CAPS, 0, 'q');
  EXPECT_EQ(drain(), (std::vector<int>{0x7100, 0x7000, 0x7200, 0x7300, 0xF100, 0xF000, 0xF200}));
  event(HOST_KEY_UP, HOST_CAPS, 'q', 'q');
  EXPECT_EQ(drain(), std::vector<int>{}) << "a key-up that changes no modifier";
}

TEST_F(Keyboard, EachCodeKeepsTheShiftStateItCameWith) {
  flags(HOST_SHIFT);
  down(HOST_SHIFT, 'A', 'a');
  flags(0);
  down(0, 'b', 'b');
  flags(HOST_CONTROL | HOST_OPTION);
  // A code queued directly has no host event of its own and takes the modifiers held at that
  // moment, control and option.
  XQuil_queue_key(0x1E61);
  flags(0);
  int seen[3];
  for (int &v : seen) {
    // Without KEY_MODIFIERS each read passes over the modifier codes in between, so three reads
    // reach exactly the three keys.
    XQuil_get_key(KEY_NO_WAIT);
    v = XQuil_last_key_shift();
  }
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 0);
  EXPECT_EQ(seen[2], 2 | 4);
  // The live state is already 0 while the last key read still reports 6, so the two calls must not
  // share one variable.
  EXPECT_EQ(XQuil_sftsns() & 15, 0);
}

TEST_F(Keyboard, ReadersAndPeeks) {
  flags(HOST_SHIFT);
  flags(0);
  // The sense call finds no key but must leave both modifier codes in place, since _iocs_b_keyinp
  // still returns them below.
  EXPECT_EQ(_dos_inpout(0xFE), 0) << "only modifier events: nothing to sense";
  EXPECT_EQ(XQuil_key_count(), 2);
  EXPECT_EQ(_iocs_b_keyinp(), 0x7000);
  EXPECT_EQ(_iocs_b_keyinp(), 0xF000);

  // An ordinary read removes the modifier events it skipped.
  flags(HOST_SHIFT);
  down(HOST_SHIFT, 'B', 'b');
  flags(0);
  EXPECT_EQ(_dos_inpout(0xFE), 'B');
  EXPECT_EQ(XQuil_key_count(), 3) << "a peek leaves the buffer";
  // The buffer holds 0x7000, the B and 0xF000. The read removes the first two and stops there, so
  // the shift release stays for the next reader.
  EXPECT_EQ(_dos_inpout(0xFF), 'B');
  EXPECT_EQ(drain(), std::vector<int>{0xF000});
  EXPECT_EQ(_dos_inpout(0x10), 0) << "other modes return 0";

  // A key without a character is dropped by the peek.
  down(0, HOST_F1 + 10, HOST_F1 + 10);
  down(0, 'z', 'z');
  // F11 has no definition here, so the sense call returns 0 and removes it. Otherwise it would
  // stand in front of the 'z' for good.
  EXPECT_EQ(_dos_inpout(0xFE), 0);
  EXPECT_EQ(_iocs_b_keysns(), 'z');
  EXPECT_EQ(key_wait(), 'z') << "key_wait leaves the character";
  EXPECT_EQ(XQuil_key_count(), 1);
}

TEST_F(Keyboard, EditingAndFunctionKeysGiveTheirDefinitions) {
  // The block has 32-byte entries up to offset 640 and 6-byte entries after it: F10 is entry 9, at
  // 9 * 32, and DEL is at 640 + 3 * 6. The zero after each byte ends the definition.
  u8 set[712] = {};
  set[0] = 'F';                 // F1
  set[9 * 32] = 0x1B;           // F10
  set[640 + 18] = 0x07;         // DEL
  set[640 + 48] = 0x0C;         // CLR
  set[640 + 54] = 0x16;         // HELP
  set[640 + 60] = 0xA5;         // HOME, sign-extended
  set[640 + 12] = 0x01;         // INS
  _dos_fnckeyst(0, set);
  struct row {
    int host, want;
  } rows[] = {
      {HOST_F1, 'F'},      {HOST_F1 + 9, 0x1B}, {HOST_DELETE, 0x07}, {HOST_CLEAR, 0x0C},
      {HOST_HELP, 0x16},   {HOST_HOME, 0xFFA5}, {HOST_INSERT, 0x01},
  };
  for (const row &r : rows) {
    down(0, r.host, r.host);
    EXPECT_EQ(_dos_inpout(0xFF), r.want) << std::hex << r.host;
  }
}

TEST_F(Keyboard, TheBufferHolds128Codes) {
  for (int i = 0; i < 129; ++i) down(0, 'a' + i % 26, 'a' + i % 26);
  EXPECT_EQ(XQuil_key_count(), 128);
  std::vector<int> codes = drain();
  ASSERT_EQ(codes.size(), 128u);
  // 127 % 26 is 23, so the last code kept is 'x'. A full buffer refuses the newest code and does
  // not overwrite the oldest.
  EXPECT_EQ(codes.back() & 0xFF, 'a' + 127 % 26) << "the 129th is the one lost";
  EXPECT_EQ(XQuil_queue_key(0x1E61), 0);
}

// A release finds its press by the physical key when the host tells it,
// else by the character without modifiers.
TEST_F(Keyboard, ReleasesFindTheirPresses) {
  const struct {
    const char *what;
    unsigned mods;
    int plain, id;                 // the press
    unsigned up_mods;
    int up_plain, up_id;           // the release
    bool released;
  } rows[] = {
      {"control 1 released as ! after shift", HOST_CONTROL, '1', 10, HOST_CONTROL | HOST_SHIFT, '!', 10, true},
      {"the same character, no physical key", HOST_CONTROL, '1', 0, HOST_CONTROL, '1', 0, true},
      {"another physical key leaves it held", HOST_CONTROL, '1', 10, HOST_CONTROL, '1', 11, false},
      {"another character and no physical key", HOST_CONTROL, '1', 0, HOST_CONTROL | HOST_SHIFT, '!', 0, false},
  };
  for (const auto &r : rows) {
    // The rows that expect no release leave F1 held, which would carry over into the next row.
    XQuil_key_reset();
    event(HOST_KEY_DOWN, r.mods, r.plain, r.plain, false, r.id);  // F1: group 12, bit 3
    // This first look also uses up the press. Without it a released key would still show once in
    // the second look, as a short press does.
    EXPECT_EQ(_iocs_bitsns(12), 8) << r.what;
    event(HOST_KEY_UP, r.up_mods, r.up_plain, r.up_plain, false, r.up_id);
    EXPECT_EQ(_iocs_bitsns(12), r.released ? 0 : 8) << r.what;
  }
}

TEST_F(Keyboard, HeldKeysAndLockStates) {
  // The group is the key number divided by 8 and the bit is the remainder: 0x63 is 99 = 12 * 8 +
  // 3, so the value is 1 << 3 = 8.
  down(0, HOST_F1, HOST_F1);  // F1 is key 0x63: group 12, bit 3
  EXPECT_EQ(_iocs_bitsns(12), 8);
  EXPECT_EQ(_iocs_bitsns(12), 8) << "still held";
  event(HOST_KEY_UP, 0, HOST_F1, HOST_F1);
  EXPECT_EQ(_iocs_bitsns(12), 0) << "released and already seen";

  down(0, 'q', 'q');  // key 0x11: group 2, bit 1
  event(HOST_KEY_UP, 0, 'q', 'q');
  EXPECT_EQ(_iocs_bitsns(2), 2) << "a short press is seen once";
  EXPECT_EQ(_iocs_bitsns(2), 0);

  down(0, 'w', 'w');
  // Losing the focus drops the held key and also the press nobody has looked at yet, unlike an
  // ordinary release.
  XQuil_focus_lost();
  EXPECT_EQ(_iocs_bitsns(2), 0);
  // The code is 0x007F, and its key number 0 must not be taken for bit 0 of group 0.
  down(0, 0x7F, 0x7F);  // no key number
  EXPECT_EQ(_iocs_bitsns(0), 0);

  _iocs_ledmod(4, 1);
  EXPECT_EQ(_iocs_b_sftsns() & 0x1000, 0x1000);
  down(0, HOST_INSERT, HOST_INSERT);
  EXPECT_EQ(_iocs_b_sftsns() & 0x1000, 0) << "INS toggles the insert state";
  XQuil_register_key("#KEY_KANA=f12");
  down(0, HOST_F1 + 11, HOST_F1 + 11);
  EXPECT_EQ(_iocs_b_sftsns() & 0x10, 0x10);
  // The second press toggles again although no release came between the two.
  down(0, HOST_F1 + 11, HOST_F1 + 11);
  EXPECT_EQ(_iocs_b_sftsns() & 0x10, 0);
}

TEST_F(Keyboard, KeyLinesRebind) {
  // The reset clears the buffer and held keys but keeps the bindings, so codes from an earlier
  // press cannot be mistaken for this one.
  auto code_of = [](unsigned mods, int chars, int plain) {
    XQuil_key_reset();
    down(mods, chars, plain);
    return XQuil_get_key(KEY_NO_WAIT);
  };
  // The table ends at its first zero entry; the bound keeps the count inside the array should that
  // mark be missing.
  auto slots = [] {
    int n = 0;
    while (n < SPECIAL_KEYS && s_x68k_special_key[n]) ++n;
    return n;
  };
  int initial = slots();
  // The host sends 0x18 for control x, so the binding has to match on the plain 'x'. F3 is 0x63 +
  // 2 = 0x65.
  XQuil_configure_mac_settings("#KEY_F3=c-x\n");
  EXPECT_EQ(code_of(HOST_CONTROL, 0x18, 'x'), 0x6500);
  EXPECT_EQ(slots(), initial + 1);
  // Names and letters are matched without regard to case, and binding the same host key again
  // replaces its target in place.
  XQuil_configure_mac_settings("#key_f4=ctrl-X");
  EXPECT_EQ(code_of(HOST_CONTROL, 0x18, 'x'), 0x6600);
  EXPECT_EQ(slots(), initial + 1) << "the same slot";

  XQuil_configure_mac_settings("#KEY_XF1=opt-f1 c-o-1 control-page_down");
  EXPECT_EQ(code_of(HOST_CONTROL, 0, HOST_PAGE_DOWN), 0x5500);
  XQuil_configure_mac_settings("#KEY_HELP=c-scroll_lock");
  EXPECT_EQ(code_of(HOST_CONTROL, 0, HOST_SCROLL_LOCK), 0x5400);
  XQuil_configure_mac_settings("#KEY_UNDO =  shift-space  ");
  EXPECT_EQ(code_of(HOST_SHIFT, ' ', ' '), 0x3A00) << "unknown modifier words are ignored";

  // Lines that change nothing.
  int before = slots();
  // These lines have no value, a target that does not exist, no key after the modifier, or another
  // setting's name. None may take a slot.
  for (const char *line : {"#KEY_F3", "#KEY_F11=x", "#KEY_XF6=x", "#KEY_NOSUCH=y", "#KEY_F2=c-",
                           "#KEY_F2=c-nosuch", "#MIDI_DEVICE_1=x", "#KEY_=a"}) {
    XQuil_configure_mac_settings(line);
    EXPECT_EQ(slots(), before) << line;
  }
  EXPECT_EQ(code_of(0, 'x', 'x'), 0x2B78);

  // A full table drops new bindings and keeps its end mark.
  char line[64];
  // The 200 rounds name only 12 + 26 different host keys, so repeats reuse their slots. The loop
  // below adds the many different ones that fill the table.
  for (int i = 0; i < 200; ++i) {
    std::snprintf(line, sizeof line, "#KEY_F1=c-o-f%d", 1 + i % 12);
    XQuil_register_key(line);
    std::snprintf(line, sizeof line, "#KEY_F1=%c", 'a' + i % 26);
    XQuil_register_key(line);
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    std::snprintf(line, sizeof line, "#KEY_F2=c-%c o-%c c-o-%c", c, c, c);
    XQuil_register_key(line);
  }
  // The last entry stays zero even when the table is full, because a scan such as slots() stops at
  // it.
  EXPECT_EQ(slots(), SPECIAL_KEYS - 1);
  EXPECT_EQ(s_x68k_special_key[SPECIAL_KEYS - 1], 0u);
}

}  // namespace
}  // namespace quil
