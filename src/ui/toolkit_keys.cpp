#include "ui/toolkit_keys.h"

#include "console/dropped_file.h"
#include "console/fkey_strings.h"
#include "console/key_buffer.h"
#include "console/key_calls.h"
#include "core/process.h"
#include "core/work_area.h"
#include "midi/midi_output.h"

namespace quil {

namespace {

constexpr int POLL_MS = 50;
constexpr int FIRST_GROUP = 10;  // key matrix groups 10-13 hold XF1-XF5 and F1-F10
constexpr int GROUPS = 4;

// XF1-XF5 and F1-F10; the other keys of these groups (keypad ".", HELP,
// INS, ...) are read as characters.
bool in_groups(int key) { return (key >= 0x55 && key <= 0x59) || (key >= 0x63 && key <= 0x6C); }
void mark(int *groups, int key) { groups[(key >> 3) - FIRST_GROUP] |= 1 << (key & 7); }
bool down(const int *groups, int key) { return (groups[(key >> 3) - FIRST_GROUP] >> (key & 7)) & 1; }

// Removes every pending ordinary key; the XF and F keys among them are
// noted in groups, since they were pressed and not handled yet.
void discard(int *groups) {
  fkey_clear();
  for (int code; (code = XQuil_get_key(KEY_NO_WAIT));)
    if (groups && in_groups(code >> 8)) mark(groups, code >> 8);
}

// Takes the XF and F key codes waiting at the head of the key buffer
// into groups: their presses count even when the matrix read missed them.
void take_group_keys(int *groups) {
  for (int code; (code = XQuil_get_key(KEY_NO_WAIT | KEY_PEEK)) && in_groups(code >> 8);) {
    XQuil_get_key(KEY_NO_WAIT);
    mark(groups, code >> 8);
  }
}

// All notes off on the 16 channels of both output ports.
void notes_off() {
  for (int port = 0; port < 2; ++port)
    for (int ch = 0; ch < 16; ++ch) {
      u8 m[3] = {static_cast<u8>(0xB0 | ch), 123, 0};
      CoreMIDISend(m, 3, port, 0);
    }
}

}  // namespace

void snsclr() { discard(nullptr); }

bool esc_pressed() { return _iocs_b_keysns() != 0 && (_dos_inpout(0xFF) & 0xFF) == CH_ESC; }

int inkey2() {
  snsclr();
  key_wait();
  return _dos_inpout(0xFF) & 0xFF;
}

int inkey3() {
  int pending[GROUPS] = {0, 0, 0, 0};
  discard(pending);
  // A key the matrix still reports from before the call, but which was
  // already read through the key buffer, is not a new press.
  for (int g = 0; g < GROUPS; ++g) _iocs_bitsns(FIRST_GROUP + g);
  static const int fkeys[] = {0x6C, 0x6B, 0x6A, 0x69, 0x68, 0x67, 0x66, 0x65, 0x64, 0x63, 0x56, 0x55};
  static const int fcodes[] = {249, 248, 247, 246, 245, 244, 243, 242, 241, 240, KEY_XF2, KEY_XF1};
  bool xf5_was = false;
  for (;;) {
    // A song file dropped on the window, where the caller takes drops.
    if (drop_waiting()) return KEY_DROP;
    int shift = _iocs_b_sftsns() & 15;
    int groups[GROUPS];
    for (int g = 0; g < GROUPS; ++g) {
      groups[g] = _iocs_bitsns(FIRST_GROUP + g) | pending[g];
      pending[g] = 0;
    }
    take_group_keys(groups);
    int code = 0;
    for (int i = 0; i < 12 && !code; ++i)
      if (down(groups, fkeys[i])) code = fcodes[i];
    if (!code) {
      if (down(groups, 0x57) && rcd) rcd->play_request = 0;  // XF3
      if (down(groups, 0x58) && rcd) rcd->play_request = 1;  // XF4
      bool xf5 = down(groups, 0x59);
      if (xf5 && !xf5_was && shift == 0) notes_off();
      xf5_was = xf5;
      if (_dos_inpout(0xFE)) {
        code = _dos_inpout(0xFF) & 0xFF;
        shift = XQuil_last_key_shift();  // as it was when the key came
      }
    }
    if (code) {
      snsclr();
      // The polls of this pass found the key; the core is busy with it, not
      // waiting for the next one.
      XQuil_core_active();
      return code + shift * 256;
    }
    sleep_ms(POLL_MS);
  }
}

int key_code_wait(int *shift) {
  for (;;) {
    int code = _iocs_b_keyinp();
    if (code >= 0x7000) {
      // Pressed (0x70-0x73) and released (0xF0-0xF3) modifiers.
      int k = (code >> 8) & 0xFF;
      int bit = 1 << (k & 3);
      if (k & 0x80) *shift &= ~bit;
      else *shift |= bit;
      continue;
    }
    if (code) return code;
  }
}

}  // namespace quil
