// The sound test: one note played on a channel through the work area, and
// the test key and velocity that the tone lists show and edit.
#pragma once

namespace quil {

extern int tkey;  // test key, 60 when a tone list opens
extern int tvel;  // test velocity, 127 when a tone list opens

// Plays key on channel (1-32; a 0x100 flag is ignored) with velocity, after
// the bank (first byte MSB, second LSB; sent only for bank-mapped parts) and
// the program; a negative bank or program, or a byte of 128 or more, sends
// none. With SHIFT held the computer keyboard plays instead (m_keyb). The
// note lasts while UNDO is held. Nothing is sent for a channel outside 1-32
// or a key outside 1-127.
void s_test(int channel, int bank, int program, int key, int velocity);

// Selects the channel's voice before a test: bank and program as s_test
// sends them, on the current output port.
void stest_voice(int channel, int bank, int program);

// Shows "KEY= " with the test key's name and "VEL= " with the velocity at
// column + 44 of rows 6 and 7.
void stest_para_disp(int column);
// Edits the test key (typed anew as a note name or number, 1-127) or, when
// velocity is not 0, the test velocity (0-127) in its place; ESC, an empty
// field or a value out of range leaves it.
void stest_para_edit(int column, int velocity);

}  // namespace quil
