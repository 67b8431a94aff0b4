/*
 * Sounds one test note on a channel, and shows and edits the key and velocity kept in tkey and
 * tvel. s_test selects the channel's output port, has stest_voice send bank and program there,
 * holds the note while UNDO is down and then restores the earlier port. It takes key and velocity
 * as arguments, so a caller that wants the edited values has to pass tkey and tvel itself.
 */
#include "special/sound_test.h"

#include <cstring>

#include "console/iocs.h"
#include "console/key_calls.h"
#include "core/note_text.h"
#include "core/process.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/module_control.h"
#include "midi/module_send.h"
#include "special/music_keyboard.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

int tkey = 60;
int tvel = 127;

namespace {

constexpr int KEY_UNDO = 0x3A;  // key number of UNDO in the key matrix

// The key number splits into a group (upper bits) and a bit within it: 0x3A gives group 7, bit 2.
bool undo_held() { return _iocs_bitsns(KEY_UNDO >> 3) & (1 << (KEY_UNDO & 7)); }

void send3(int status, int a, int b) {
  const u8 m[3] = {static_cast<u8>(status), static_cast<u8>(a & 0x7F), static_cast<u8>(b & 0x7F)};
  request_send(m, 3);
}

}  // namespace

void stest_voice(int channel, int bank, int program) {
  // Channels 1 and 17 both give 0 here; the port selected beforehand tells them apart.
  int c = (channel - 1) & 15;
  int part = channel >= 1 && channel <= 32 ? tim_asin[channel] : 0;
  if (bank >= 0 && (bank & 0xFF) < 128 && part >= 7 && part <= 14) {
    send3(0xB0 + c, 0x00, bank & 0x7F);
    send3(0xB0 + c, 0x20, (bank >> 8) & 0x7F);
  }
  if (program >= 0 && program < 128) {
    const u8 m[2] = {static_cast<u8>(0xC0 + c), static_cast<u8>(program)};
    request_send(m, 2);
  }
}

void s_test(int channel, int bank, int program, int key, int velocity) {
  channel &= ~0x100;
  if (channel < 1 || channel > 32 || !rcd) return;
  // Tested before the key range, because m_keyb is given no key.
  if (_iocs_b_sftsns() & 1) {
    m_keyb(channel, bank, program, velocity);
    return;
  }
  if (key < 1 || key > 127) return;
  if (velocity > 127) velocity = 127;
  if (velocity < 0) velocity = 0;
  if (rcd->play_state == 0) all_note_off(2);
  int keep = port_select(channel);
  twait(5);
  int c = (channel - 1) & 15;
  stest_voice(channel, bank, program);
  twait(8);
  send3(0x90 + c, key, velocity);
  twait(5);
  while (undo_held()) sleep_ms(10);
  // A note on with velocity 0 ends the note in MIDI.
  send3(0x90 + c, key, 0);
  snsclr();
  port_restore(keep);
}

void stest_para_disp(int column) {
  _iocs_b_locate(column + 44, 6);
  _iocs_b_print("KEY= ");
  _iocs_b_print(keystr(tkey & 127));
  _iocs_b_locate(column + 44, 7);
  _iocs_b_print("VEL= ");
  _iocs_b_print(fstr(tvel, 3));
}

void stest_para_edit(int column, int velocity) {
  if (velocity) {
    _iocs_b_locate(column + 49, 7);
    int v = vinput(tvel, IN_START_EMPTY | 3);
    if (!es && v >= 0 && v <= 127) tvel = v;
  } else {
    char text[8];
    std::strcpy(text, keystr(tkey & 127));
    _iocs_b_locate(column + 49, 6);
    sinput(text, IN_START_EMPTY | 3);
    if (!es) {
      int n = ctc(tkey, text, 0);
      if (n >= 1 && n <= 127) tkey = n;  // key 0 gives no test
    }
  }
  stest_para_disp(column);
}

}  // namespace quil
