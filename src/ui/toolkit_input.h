// The line editor of the input fields: text and numbers edited in place at
// the print position. Both set es (1 after ESC) and ecode (the key that
// ended the input, after remapping).
#pragma once
#include "console/host_requests.h"  // es, ecode

namespace quil {

// Mode bits of sinput; bits 0-7 are the field width in bytes.
enum : int {
  IN_WIDTH = 0xFF,
  IN_CURSOR_EXIT = 0x100,   // LEFT, RIGHT, DOWN, UP and SPACE also end the input
  IN_DOWN_CANCEL = 0x200,   // DOWN ends without storing
  IN_CURSOR_END = 0x400,    // the cursor starts at the end of the text
  IN_START_EMPTY = 0x800,   // editing starts empty; an empty result keeps the text
  IN_NUMERIC = 0x1000,      // only "0123456789ABCDEFabcdef.-Hh$" can be typed
  IN_HEX = 0x2000,          // vinput: hexadecimal, (mode & 0xFF) digits
  IN_KEEP_BLANKS = 0x8000,  // trailing blanks are kept
  IN_MARK_CURSOR = 0x10000, // "$<" in the text is removed and places the cursor
};

// Edits buffer, which holds at least width + 1 bytes. The buffer changes
// only when the input ends with a storing key; it is redrawn either way.
void sinput(char *buffer, int mode);
// Edits value as a number and returns the result; ESC, and RETURN on an
// untouched field that starts empty, give back value.
int vinput(int value, int mode);

}  // namespace quil
