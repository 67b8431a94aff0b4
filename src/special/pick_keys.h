// The keys of the list and assignment screens: a key read with the shift
// state it was pressed in, and what it does as an editing key.
#pragma once

namespace quil {

struct pick_key {
  int c;      // character, a-z upper-cased
  int k;      // X68000 key number
  int shift;  // SHIFT 1, CTRL 2, OPT.1 4, OPT.2 8
};

// What a key does on these screens, by its key number or, as the console
// gives the editing keys, by its control character.
enum pick_kind {
  PK_OTHER,
  PK_UP,
  PK_DOWN,
  PK_LEFT,
  PK_RIGHT,
  PK_ROLL_UP,
  PK_ROLL_DOWN,
  PK_HOME,
  PK_CLR,
  PK_UNDO,
  PK_TAB,
  PK_RETURN,
  PK_ESC,
  PK_SPACE,
};

// Waits for a key.
pick_key pick_wait();
pick_kind pick_what(const pick_key &key);

// A number typed on the message line after prompt in a field of width
// digits (the shown value starting empty); -1 after ESC or an empty field.
int pick_number(const char *prompt, int width);

}  // namespace quil
