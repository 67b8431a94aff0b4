/*
 * Reads one key and sorts it into an editing action for the list and assignment screens. pick_wait
 * splits the key code into character and key number and adds the shift state; pick_what then looks
 * these up in one table. Screens test the kind for editing keys and the character for letters and
 * digits.
 */
#include "special/pick_keys.h"

#include "console/iocs.h"
#include "console/key_tables.h"
#include "core/message.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int XK_RETURN = 0x1D, XK_ENTER = 0x4E, XK_SPACE = 0x35;

struct kind_of {
  int key;   // key number
  int code;  // the character the console gives it
  pick_kind kind;
};

// The -1 for XK_ENTER can never equal a character, which is always 0-255, so that key is known by
// its number alone.
const kind_of kinds[] = {
    {XK_UP, 0x05, PK_UP},           {XK_DOWN, 0x18, PK_DOWN},       {XK_LEFT, 0x13, PK_LEFT},
    {XK_RIGHT, 0x04, PK_RIGHT},     {XK_ROLL_UP, 0x12, PK_ROLL_UP}, {XK_ROLL_DOWN, 0x17, PK_ROLL_DOWN},
    {XK_HOME, 0x0B, PK_HOME},       {XK_CLR, 0x0C, PK_CLR},         {XK_UNDO, 0x15, PK_UNDO},
    {XK_TAB, 0x09, PK_TAB},         {XK_RETURN, 0x0D, PK_RETURN},   {XK_ENTER, -1, PK_RETURN},
    {XK_ESC, 0x1B, PK_ESC},         {XK_SPACE, ' ', PK_SPACE},
};

}  // namespace

pick_key pick_wait() {
  pick_key key;
  key.shift = _iocs_b_sftsns() & 15;
  // The shift state goes in by address, so the wait can replace the value read before the key
  // came.
  int code = key_code_wait(&key.shift);
  key.c = code & 0xFF;
  key.k = (code >> 8) & 0x7F;
  if (key.c >= 'a' && key.c <= 'z') key.c -= 32;
  return key;
}

pick_kind pick_what(const pick_key &key) {
  for (const kind_of &m : kinds)
    if (key.k == m.key) return m.kind;
  // The key number has priority over the whole table; only then does the character count, so a
  // code of 0x05 from a key not listed still acts as UP.
  for (const kind_of &m : kinds)
    if (key.c == m.code) return m.kind;
  return PK_OTHER;
}

int pick_number(const char *prompt, int width) {
  msg(prompt);
  int v = vinput(-1, IN_START_EMPTY | width);
  msg_clr();
  return es ? -1 : v;
}

}  // namespace quil
