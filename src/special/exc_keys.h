// The editing keys the exclusive editors share: values typed in hexadecimal
// or stepped, placeholders, the end mark, the checksum, copies and deletions,
// and text taken as bytes.
#pragma once
#include "console/key_tables.h"
#include "special/exc_data.h"
#include "ui/toolkit_keys.h"

namespace quil {

// Key numbers of RETURN and the keypad's ENTER (the others are in
// console/key_tables.h).
constexpr int XK_RETURN = 0x1D, XK_ENTER = 0x4E;

// Directions of a cursor move.
enum exc_dir { DIR_LEFT, DIR_RIGHT, DIR_UP, DIR_DOWN };

// What a screen gives the shared keys: where the cursor's byte is shown
// (for the value field), how its cursor moves, and its own parts of the
// key loop.
struct exc_screen {
  void (*place)(const exc_buf &x, int *col, int *row);
  void (*move)(exc_buf &x, exc_dir dir);
  exc_buf &(*buf)();  // the buffer the cursor is in
  void (*info)();     // the line about the cursor's byte
  void (*cursor)();   // shows the cursor, or takes it away again
  void (*home)();     // HOME
  void (*key)(int c, int k, int shift);  // any other key
};

// Runs a screen's keys until ESC: the cursor keys and HOME move, every other
// key goes to the screen's key function (the shift state is taken again
// after it, an input field may have read keys).
void exc_run(const exc_screen &s);

enum exc_key_result {
  EXC_KEY_NONE,     // not an editing key
  EXC_KEY_SAME,     // taken, nothing changed (refused, or cancelled)
  EXC_KEY_CHANGED,  // the data changed
};

// Waits for a key: its character (a-z upper-cased) in *c, its key number
// in *k; *shift follows the modifier keys. False for ESC.
bool exc_key(int *shift, int *c, int *k);

// The direction of a cursor key (LEFT, RIGHT, UP, DOWN or c-S, c-D, c-E,
// c-X), or -1.
int exc_cursor_dir(int c, int k);

// Runs one editing key (code: the X68000 code, c its character upper-cased,
// k its key number, shift the shift state) on x.
exc_key_result exc_edit_key(exc_buf &x, const exc_screen &s, int c, int k, int shift);

// "User Exc. No.=": a user exclusive number 0-7 asked on the message line,
// or -1 (ESC or out of range).
int exc_ask_user_no();

}  // namespace quil
