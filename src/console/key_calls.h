// The IOCS and DOS key calls over the key buffer.
#pragma once

namespace quil {

int _iocs_b_keyinp();   // next code of any kind, removed (waits)
int _iocs_b_keysns();   // character waiting, or 0 (peeks)
int _dos_inpout(int mode);
int _iocs_b_sftsns();
int _iocs_bitsns(int group);
int _iocs_ledmod(int led, int on);

int XQuil_keyinp();
int XQuil_keysns();
int XQuil_keyin(int mode);
int XQuil_sftsns();
int XQuil_key_wait();
int XQuil_midi_wait();
int XQuil_ledmod(int led, int on);
int XQuil_key_init();

int key_wait();         // waits for a character and leaves it in the buffer
int key_mouse_wait();
int key_midi_wait();    // the same, polling every 10 ms
void keyclr();

}  // namespace quil
