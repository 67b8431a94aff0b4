// The computer keyboard played as a music keyboard: while a letter key is
// held its note sounds on the chosen channel, up to 16 at a time, until ESC.
#pragma once

namespace quil {

// The key characters in playing order and the note of each without octave
// shifts (SHIFT and CAPS raise by an octave, CTRL and INS lower).
extern const char keytable[43];
int keycode(int position);  // position 0-41

// Plays on channel (1-32; a 0x100 flag is ignored, channels 17-32 go to port
// B) with velocity, after the bank and program as the sound test sends them.
void m_keyb(int channel, int bank, int program, int velocity);

}  // namespace quil
