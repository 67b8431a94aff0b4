#include "console/key_calls.h"

#include "console/dos_calls.h"
#include "console/fkey_strings.h"
#include "console/key_buffer.h"
#include "core/process.h"

namespace quil {

namespace {

// The character of a key: editing and function keys give the first byte of
// their definition (sign-extended to 16 bits), other keys their own.
int key_char(int code, bool take) {
  int def = -1;
  switch (code >> 8) {
    case 0x36: def = fnc_key[60]; break;  // HOME
    case 0x37: def = fnc_key[18]; break;  // DEL
    case 0x38: def = fnc_key[0]; break;   // ROLL UP
    case 0x39: def = fnc_key[6]; break;   // ROLL DOWN
    case 0x3A: def = fnc_key[66]; break;  // UNDO
    case 0x3B: def = fnc_key[30]; break;  // LEFT
    case 0x3C: def = fnc_key[24]; break;  // UP
    case 0x3D: def = fnc_key[36]; break;  // RIGHT
    case 0x3E: def = fnc_key[42]; break;  // DOWN
    case 0x3F: def = fnc_key[48]; break;  // CLR
    case 0x54: def = fnc_key[54]; break;  // HELP
    case 0x5E: def = fnc_key[12]; break;  // INS
    default:
      if ((code >> 8) >= 0x63 && (code >> 8) <= 0x6C) def = fkey_first((code >> 8) - 0x63, take);
  }
  if (def < 0) return code & 0xFF;
  return def >= 0x80 ? 0xFF00 | def : def;
}

int wait_char(long ms) {
  for (;;) {
    int c = XQuil_keyin(0xFE);
    if (c) return c;
    sleep_ms(ms);
  }
}

}  // namespace

int XQuil_keyinp() { return XQuil_get_key(KEY_MODIFIERS); }

int XQuil_keyin(int mode) {
  if (mode != 0xFE && mode != 0xFF) return 0;
  // The rest of a programmed function key comes first.
  int pending = fkey_next(mode == 0xFF);
  if (pending >= 0) return pending >= 0x80 ? 0xFF00 | pending : pending;
  int code;
  if (mode == 0xFE) code = XQuil_get_key(KEY_NO_WAIT | KEY_PEEK);
  else if (mode == 0xFF) code = XQuil_get_key(0);
  else return 0;
  if (!code) return 0;
  int c = key_char(code, mode == 0xFF);
  if (c == 0 && mode == 0xFE) {
    XQuil_get_key(0);  // a key without a character never blocks a sense loop
    return 0;
  }
  return c;
}

int XQuil_keysns() { return XQuil_keyin(0xFE); }
int XQuil_key_wait() { return wait_char(50); }
int XQuil_midi_wait() { return wait_char(10); }

int XQuil_ledmod(int led, int on) {
  if (led == 4) XQuil_set_insert(on);
  return 0;
}

int XQuil_key_init() { return 0; }

int _iocs_b_keyinp() { return XQuil_keyinp(); }
int _iocs_b_keysns() { return XQuil_keysns(); }
int _dos_inpout(int mode) { return XQuil_keyin(mode); }
int _iocs_b_sftsns() { return XQuil_sftsns(); }
int _iocs_bitsns(int group) { return XQuil_bitsns(group); }
int _iocs_ledmod(int led, int on) { return XQuil_ledmod(led, on); }
int key_wait() { return XQuil_key_wait(); }
int key_mouse_wait() { return XQuil_key_wait(); }
int key_midi_wait() { return XQuil_midi_wait(); }
void keyclr() {}

}  // namespace quil
