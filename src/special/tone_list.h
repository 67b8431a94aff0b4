// The tone selection lists: the tones of a channel's part by name, bank by
// bank (timsel), or the named tones of all banks together (timsel2).
#pragma once

namespace quil {

// Added to timsel's channel to choose a rhythm key instead of a program.
constexpr unsigned TONE_RHYTHM_KEY = 0x100;

// The tone list of channel (1-32, plus TONE_RHYTHM_KEY) opened at text
// column + 40. When choosing a program, banks holds the bank (bits 0-6) and
// the second bank byte (bits 8-14), current the program to start on; when
// choosing a rhythm key, banks holds the rhythm set's program and bank and
// current the key. The result is the program plus the bank shown at the
// end x 256, or the key; -1 (es 1) when the channel has no part whose tones
// can be listed, -2 (es 1) when cancelled.
int timsel(unsigned channel, unsigned banks, int column, int current);

// Whether the bank of the last choice (timsel, timsel2) is the second bank
// byte, as parts 7, 9, 11 and 13 with mode flag 0x4 show it, rather than the
// first.
bool tone_bank_second();

// The named tones of every bank of the channel's part, bank by bank; the
// result is the program plus its bank x 256, -1 or -2 as for timsel. When
// the part names no tone in any bank the tone list is shown instead.
int timsel2(int channel, unsigned banks, int column, int current);

}  // namespace quil
