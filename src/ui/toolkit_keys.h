// The key readers of the screens.
#pragma once

namespace quil {

// Codes inkey3 gives for the function keys (F1 240 ... F10 249).
enum : int { KEY_F1 = 240, KEY_F10 = 249, KEY_XF1 = 224, KEY_XF2 = 225 };

// Bits of the shift state that inkey3 and the key readers report.
enum : int { SFT_SHIFT = 1, SFT_CTRL = 2, SFT_OPT1 = 4, SFT_OPT2 = 8 };

// Characters of the editing keys as the console gives them (and as input
// fields report the key that ended them in ecode).
enum : int {
  CH_RIGHT = 0x04,
  CH_UP = 0x05,
  CH_TAB = 0x09,
  CH_HOME = 0x0B,
  CH_CLR = 0x0C,
  CH_RETURN = 0x0D,
  CH_ROLL_UP = 0x12,
  CH_LEFT = 0x13,
  CH_UNDO = 0x15,
  CH_ROLL_DOWN = 0x17,
  CH_DOWN = 0x18,
  CH_ESC = 0x1B,
};

// Discards every pending key, the rest of a programmed function key included.
void snsclr();
// True when a key is waiting and it is ESC; a waiting key is read either
// way (long commands look at the keyboard so between their steps).
bool esc_pressed();
// Discards pending keys, waits for a key and returns its character.
int inkey2();
// Discards pending keys, then waits until something is pressed; returns its
// code plus the shift state (SHIFT 1, CTRL 2, OPT.1 4, OPT.2 8) x 256. The
// function keys F10 ... F1, XF2, XF1 come first, in that order, else the
// character typed. XF3 and XF4 set the work area's play request to 0 and 1,
// XF5 without shift keys sends all notes off; none of them ends the wait.
// While the caller accepts dropped files (drop_accept), a dropped file ends
// the wait with KEY_DROP.
int inkey3();
// Waits for the next ordinary key code (X68000 key number and character) of
// the key buffer. The modifier events read on the way keep *shift up to
// date (SHIFT 1, CTRL 2, OPT.1 4, OPT.2 8): the state in which that key was
// pressed. Start *shift from _iocs_b_sftsns() & 15, and take it from there
// again after an input field has read keys.
int key_code_wait(int *shift);

}  // namespace quil
