// The key readers of the screens.
#pragma once

namespace quil {

// Codes inkey3 gives for the function keys (F1 240 ... F10 249).
enum : int { KEY_F1 = 240, KEY_F10 = 249, KEY_XF1 = 224, KEY_XF2 = 225 };

// Discards every pending key, the rest of a programmed function key included.
void snsclr();
// Discards pending keys, waits for a key and returns its character.
int inkey2();
// Discards pending keys, then waits until something is pressed; returns its
// code plus the shift state (SHIFT 1, CTRL 2, OPT.1 4, OPT.2 8) x 256. The
// function keys F10 ... F1, XF2, XF1 come first, in that order, else the
// character typed. XF3 and XF4 set the work area's play request to 0 and 1,
// XF5 without shift keys sends all notes off; none of them ends the wait.
int inkey3();

}  // namespace quil
