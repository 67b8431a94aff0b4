/*
 * Turns the state of the key matrix into MIDI notes by polling. Each pass takes one snapshot of
 * the matrix, ends the notes of released keys, starts notes for newly held ones and then empties
 * the key buffer, where ESC ends the loop. A slot ties a held key to the note it started, which
 * both prevents repeats and tells what to switch off. The MIDI port is selected before the voice
 * is sent and put back after the last note is ended.
 */
#include "special/music_keyboard.h"

#include <cstring>

#include "console/key_buffer.h"
#include "console/key_calls.h"
#include "console/key_tables.h"
#include "core/message.h"
#include "core/process.h"
#include "core/work_area.h"
#include "midi/module_control.h"
#include "midi/module_send.h"
#include "special/sound_test.h"
#include "ui/toolkit_keys.h"

namespace quil {

const char keytable[43] = "AZSXCFVGBNJMK,L./:_]1Q2WE4R5TY7U8I9OP-@^[\\";

// Two overlapping runs: positions 0-19 give notes 44-63 and positions 20-41 give 56-77. Z at
// position 1 is 45, and Q at 21 is 57, an octave above.
int keycode(int position) { return position < 20 ? 44 + position : 36 + position; }

namespace {

constexpr int SLOTS = 16;
constexpr int ROWS = 7;          // key matrix rows 0-6 hold the keys played
constexpr int KEYS = ROWS * 8;
constexpr int POLL_MS = 5;

struct slot {
  char key;  // ' ' when free
  int note;
};

// Position in keytable of each key number of the matrix, -1 for the others.
struct key_positions {
  int of[KEYS];
  key_positions() {
    for (int &p : of) p = -1;
    for (int i = 0; keytable[i]; ++i) {
      int k = sKeyTable[static_cast<u8>(keytable[i])];
      // Characters without a key number, or with one outside the rows polled, stay unplayable.
      if (k > 0 && k < KEYS) of[k] = i;
    }
  }
};

// Velocity 0 makes this a note-off, as MIDI defines for a note-on message; c is the channel from
// 0.
void note(int c, int key, int velocity) {
  const u8 m[3] = {static_cast<u8>(0x90 + c), static_cast<u8>(key), static_cast<u8>(velocity)};
  request_send(m, 3);
}

// Takes every pending key; true when ESC was among them.
bool take_keys() {
  bool esc = false;
  for (int code; (code = XQuil_get_key(KEY_NO_WAIT | KEY_MODIFIERS));)
    if (code < 0x7000 && (code & 0xFF) == 0x1B) esc = true;
  return esc;
}

}  // namespace

void m_keyb(int channel, int bank, int program, int velocity) {
  static const key_positions pos;
  channel &= ~0x100;
  if (channel < 1 || channel > 32 || !rcd) return;
  if (velocity > 127) velocity = 127;
  if (velocity < 0) velocity = 0;
  msg("Music KeyBoard Emulater");
  if (rcd->play_state == 0) all_note_off(2);
  int keep = port_select(channel);
  twait(5);
  stest_voice(channel, bank, program);
  twait(8);
  // Channels 17-32 fold back to 0-15 here, as the port was chosen above: channel 18 becomes 1.
  const int c = (channel - 1) & 15;
  slot slots[SLOTS];
  for (slot &s : slots) s = {' ', 0};

  for (bool done = false; !done;) {
    bool down[sizeof keytable] = {};
    int rows[ROWS];
    for (int g = 0; g < ROWS; ++g) rows[g] = _iocs_bitsns(g);
    int shift = _iocs_b_sftsns();
    for (int k = 0; k < KEYS; ++k)
      if (pos.of[k] >= 0 && (rows[k >> 3] >> (k & 7) & 1)) down[pos.of[k]] = true;

    // Releases come before presses, so a slot freed in this pass can take a new key at once.
    for (slot &s : slots) {
      if (s.key == ' ') continue;
      if (down[std::strchr(keytable, s.key) - keytable]) continue;
      // Ends the note stored at the press rather than working it out again, since SHIFT or CAPS
      // may have changed while the key was down.
      note(c, s.note, 0);
      s.key = ' ';
    }
    for (int k = 0; k < KEYS; ++k) {
      int i = pos.of[k];
      if (i < 0 || !down[i]) continue;
      bool sounding = false;
      slot *open = nullptr;
      for (slot &s : slots) {
        if (s.key == keytable[i]) sounding = true;
        if (s.key == ' ' && !open) open = &s;
      }
      // A key that already has a slot is not struck again. With all 16 slots taken a further key
      // stays silent, but it is tried again on each pass while held.
      if (sounding || !open) continue;
      int n = keycode(i);
      if (shift & 1) n += 12;        // SHIFT
      if (shift & 2) n -= 12;        // CTRL
      if (shift & 8) n += 12;        // CAPS
      if (shift & 0x1000) n -= 12;   // INS
      if (n < 0 || n > 127) continue;
      *open = {keytable[i], n};
      note(c, n, velocity);
    }
    done = take_keys();
    if (!done) sleep_ms(POLL_MS);
  }

  // Keys may still be down when ESC arrives, so their notes are ended here, before the port is put
  // back.
  for (slot &s : slots)
    if (s.key != ' ') note(c, s.note, 0);
  for (int g = 0; g < 16; ++g) _iocs_bitsns(g);
  take_keys();
  snsclr();
  port_restore(keep);
  msg_clr();
}

}  // namespace quil
