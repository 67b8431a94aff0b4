// Which X68000 key a host key gives: the character tables, the special-key
// bindings (changed by #KEY_ lines of the configuration file) and the
// host's characters for keys that have no printable character.
#pragma once
#include "core/types.h"

namespace quil {

// Host key characters of the keys without a printable character.
enum : int {
  HOST_UP = 0xF700,
  HOST_DOWN = 0xF701,
  HOST_LEFT = 0xF702,
  HOST_RIGHT = 0xF703,
  HOST_F1 = 0xF704,  // F1-F12: 0xF704-0xF70F
  HOST_INSERT = 0xF727,
  HOST_DELETE = 0xF728,
  HOST_HOME = 0xF729,
  HOST_END = 0xF72B,
  HOST_PAGE_UP = 0xF72C,
  HOST_PAGE_DOWN = 0xF72D,
  HOST_SCROLL_LOCK = 0xF72F,
  HOST_PAUSE = 0xF730,
  HOST_MENU = 0xF735,
  HOST_CLEAR = 0xF739,
  HOST_HELP = 0xF746,
};

// X68000 key numbers (the high byte of a key code) that screens test.
enum : int {
  XK_ESC = 0x01,
  XK_CARET = 0x0D,  // the "^" key
  XK_BS = 0x0F,
  XK_TAB = 0x10,
  XK_CLOSE_BRACKET = 0x29,  // the "]" key
  XK_HOME = 0x36,
  XK_DEL = 0x37,
  XK_ROLL_UP = 0x38,
  XK_ROLL_DOWN = 0x39,
  XK_UNDO = 0x3A,
  XK_LEFT = 0x3B,
  XK_UP = 0x3C,
  XK_RIGHT = 0x3D,
  XK_DOWN = 0x3E,
  XK_CLR = 0x3F,
  XK_KIGOU = 0x52,
  XK_TOROKU = 0x53,
  XK_HELP = 0x54,
  XK_XF1 = 0x55,  // XF1-XF5: 0x55-0x59
  XK_XF5 = 0x59,
  XK_KANA = 0x5A,
  XK_INS = 0x5E,
  XK_F1 = 0x63,  // F1-F10: 0x63-0x6C
  XK_F10 = 0x6C,
};

// Modifier bits of a binding.
constexpr u32 BIND_CONTROL = 2;
constexpr u32 BIND_OPTION = 4;

constexpr int SPECIAL_KEYS = 128;
extern const u8 sKeyTable[128];
extern const u8 sPadKeyTable[64];
// (X68000 key << 24) | (modifier bits << 16) | host character; in use up to
// the first 0 entry.
extern u32 s_x68k_special_key[SPECIAL_KEYS];

// Puts the special-key table back to its initial bindings.
void XQuil_reset_key_bindings();
// X68000 key number of a #KEY_ name (case ignored), 0 when unknown.
int x68k_key_by_name(const char *name);
// The i-th name of the #KEY_ name table (F1-F10 and XF1-XF5 aside) and its
// key number; nullptr past the last.
const char *x68k_key_name_at(int i, int *key);
// Adds or changes the bindings of one #KEY_ line.
void XQuil_register_key(const char *line);

}  // namespace quil
