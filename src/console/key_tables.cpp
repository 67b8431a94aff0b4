/*
 * Builds the tables that turn a host key into an X68000 key number. Characters go through two
 * constant arrays, one for the main keys and one for the keypad, computed by constexpr builders.
 * Keys matched by host character and modifiers go through s_x68k_special_key, which gets its
 * defaults during static initialisation; later XQuil_register_key parses a line and hands each
 * binding to store_binding. That table ends at its first 0 entry, so entries stay packed from the
 * front. Changes after start-up are made under sLock, which the key handler also holds while it
 * reads.
 */
#include "console/key_tables.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "console/screen.h"

namespace quil {

namespace {

constexpr u8 ESC = 0x1B;

// Indexed by ASCII character; an entry left at 0 means no key. Control-A (1) gives 0, for example,
// and XQuil_key_event then looks up the character the key has without modifiers.
struct key_table_init {
  u8 t[128]{};
  constexpr key_table_init() {
    auto put = [this](const char *chars, u8 key) {
      for (; *chars; ++chars) t[static_cast<u8>(*chars)] = key;
    };
    t[ESC] = 0x01;
    const char *digits = "1234567890";
    const char *shifted = "!\"#$%&'()";
    // The string has 0 last, as the key row does: '1' gives 0x02 and '0' gives 0x0B. The shifted
    // row has only nine characters, '!' (0x02) to ')' (0x0A), so its loop is one shorter.
    for (int i = 0; i < 10; ++i) t[static_cast<u8>(digits[i])] = static_cast<u8>(0x02 + i);
    for (int i = 0; i < 9; ++i) t[static_cast<u8>(shifted[i])] = static_cast<u8>(0x02 + i);
    put("-=", 0x0C);
    put("^~", 0x0D);
    put("\\|", 0x0E);
    t[0x08] = 0x0F;
    t[0x09] = 0x10;
    const char *row1 = "QWERTYUIOP", *row2 = "ASDFGHJKL", *row3 = "ZXCVBNM";
    // Adding 32 to an ASCII capital gives its small letter, so both cases share a key: 'Q' and 'q'
    // give 0x11, 'P' and 'p' 0x1A.
    for (int i = 0; row1[i]; ++i) t[static_cast<u8>(row1[i])] = t[static_cast<u8>(row1[i] + 32)] = static_cast<u8>(0x11 + i);
    for (int i = 0; row2[i]; ++i) t[static_cast<u8>(row2[i])] = t[static_cast<u8>(row2[i] + 32)] = static_cast<u8>(0x1E + i);
    for (int i = 0; row3[i]; ++i) t[static_cast<u8>(row3[i])] = t[static_cast<u8>(row3[i] + 32)] = static_cast<u8>(0x2A + i);
    put("@`", 0x1B);
    put("[{", 0x1C);
    t[0x0D] = 0x1D;
    put(";+", 0x27);
    put(":*", 0x28);
    put("]}", 0x29);
    put(",<", 0x31);
    put(".>", 0x32);
    put("/?", 0x33);
    put("_", 0x34);
    put(" ", 0x35);
  }
};

// Covers characters 0 to 63 only: translate uses sKeyTable for a keypad character above that.
struct pad_table_init {
  u8 t[64]{};
  constexpr pad_table_init() {
    t[0x08] = 0x0F;
    t[0x09] = 0x10;
    t[0x0D] = 0x4E;
    t[ESC] = 0x01;
    t[0x2F] = 0x40;  // /
    t[0x2A] = 0x41;  // *
    t[0x2D] = 0x42;  // -
    t[0x2B] = 0x46;  // +
    t[0x2E] = 0x51;  // .
    // The keypad's "=" and ",", which some PC keypads carry too.
    t[0x3D] = 0x4A;  // =
    t[0x2C] = 0x50;  // ,
    const u8 digits[10] = {0x4F, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x43, 0x44, 0x45};
    for (int i = 0; i < 10; ++i) t['0' + i] = digits[i];
  }
};

constexpr key_table_init s_key_init;
constexpr pad_table_init s_pad_init;

// CTRL + 1 for key 0x63 packs to 0x63020031. Lookups compare the low 24 bits, so host has to fit
// in 16 bits or it would spill into the modifiers.
constexpr u32 bind(int key, u32 mods, int host) {
  return (static_cast<u32>(key) << 24) | (mods << 16) | static_cast<u32>(host);
}

// The initial bindings. CLR is the host Clear key, and the host Insert and
// Help keys give INS and HELP. The keys a PC keyboard lacks get PC keys no
// common desktop takes for itself: End gives UNDO, Pause and Menu give HELP,
// Scroll Lock (a lock key, as KANA is) gives KANA;
// XF1-XF5 are CTRL + ALT + 1-5 (ALT + F1-F5, the desktops' keys for menus,
// run dialogs and closing windows, are bound only by #KEY_ lines).
void initial_bindings(u32 *t) {
  // n packs the entries without gaps, and the last loop zeroes the rest, which ends the table and,
  // on a reset, drops added bindings. No lock is taken here; XQuil_reset_key_bindings holds it
  // around the call.
  int n = 0;
  t[n++] = bind(0x3C, 0, HOST_UP);
  t[n++] = bind(0x3E, 0, HOST_DOWN);
  t[n++] = bind(0x3B, 0, HOST_LEFT);
  t[n++] = bind(0x3D, 0, HOST_RIGHT);
  for (int i = 0; i < 10; ++i) t[n++] = bind(0x63 + i, 0, HOST_F1 + i);
  for (int i = 0; i < 9; ++i) t[n++] = bind(0x63 + i, BIND_CONTROL, '1' + i);
  t[n++] = bind(0x6C, BIND_CONTROL, '0');
  for (int i = 0; i < 5; ++i) t[n++] = bind(0x55 + i, BIND_CONTROL | BIND_OPTION, '1' + i);
  t[n++] = bind(0x53, 0, HOST_F1 + 10);
  t[n++] = bind(0x52, 0, HOST_F1 + 11);
  t[n++] = bind(0x37, 0, HOST_DELETE);
  t[n++] = bind(0x36, 0, HOST_HOME);
  t[n++] = bind(0x39, 0, HOST_PAGE_UP);
  t[n++] = bind(0x38, 0, HOST_PAGE_DOWN);
  t[n++] = bind(0x3F, 0, HOST_CLEAR);
  t[n++] = bind(0x5E, 0, HOST_INSERT);
  t[n++] = bind(0x54, 0, HOST_HELP);
  t[n++] = bind(0x3A, 0, HOST_END);
  t[n++] = bind(0x54, 0, HOST_PAUSE);
  t[n++] = bind(0x54, 0, HOST_MENU);
  t[n++] = bind(0x5A, 0, HOST_SCROLL_LOCK);
  while (n < SPECIAL_KEYS) t[n++] = 0;
}

struct named_key {
  const char *name;
  int key;
};

const named_key s_x68k_keysym_table[] = {
    {"TOROKU", 0x53}, {"KIGOU", 0x52}, {"KANA", 0x5A}, {"DEL", 0x37},  {"HOME", 0x36}, {"RUP", 0x39},
    {"RDOWN", 0x38},  {"CLR", 0x3F},   {"INS", 0x5E},  {"UNDO", 0x3A}, {"HELP", 0x54}, {"", 0},
};

// A number 1..max written in full after a prefix, else 0.
int numbered(const char *text, const char *prefix, int max) {
  // The rest of the text must be digits to its end: with prefix "f" and max 12, "f5" gives 5,
  // while "f", "f5x" and "f13" give 0.
  std::size_t n = std::strlen(prefix);
  if (strncasecmp(text, prefix, n) != 0 || !text[n]) return 0;
  for (const char *p = text + n; *p; ++p)
    if (*p < '0' || *p > '9') return 0;
  int v = std::atoi(text + n);
  return v >= 1 && v <= max ? v : 0;
}

int host_char_by_name(const char *name) {
  struct named {
    const char *name;
    int host;
  };
  static const named names[] = {
      {"space", 0x20},         {"up", HOST_UP},     {"down", HOST_DOWN},       {"left", HOST_LEFT},
      {"right", HOST_RIGHT},   {"delete", HOST_DELETE}, {"home", HOST_HOME},   {"page_up", HOST_PAGE_UP},
      {"page_down", HOST_PAGE_DOWN}, {"clear", HOST_CLEAR}, {"insert", HOST_INSERT}, {"help", HOST_HELP},
      {"end", HOST_END},       {"pause", HOST_PAUSE},   {"menu", HOST_MENU},
      {"scroll_lock", HOST_SCROLL_LOCK},
  };
  for (const named &n : names)
    if (strcasecmp(name, n.name) == 0) return n.host;
  // "f5" gives 0xF708. A lone "f" has no number, so it falls through to the single-character case
  // and means the letter key.
  if (int f = numbered(name, "f", 12)) return HOST_F1 - 1 + f;
  if (name[0] && !name[1]) {
    int c = static_cast<u8>(name[0]) & 0x7F;
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
  }
  return 0;
}

// The key handler reads the table on the interface thread: change it under
// the screen lock.
void store_binding(int key, u32 value) {
  std::lock_guard<std::mutex> hold(sLock);
  // Reuses the entry with the same host key and modifiers, else takes the first free one, so a
  // host key has one meaning: binding KANA to "c-1" turns 0x63020031 into 0x5A020031. Stopping one
  // entry early keeps the final 0 in place; when no entry is left, the binding is dropped.
  for (int i = 0; i < SPECIAL_KEYS - 1; ++i) {
    u32 &e = s_x68k_special_key[i];
    if (e == 0 || (e & 0xFFFFFF) == value) {
      e = (static_cast<u32>(key) << 24) | value;
      return;
    }
  }
}

}  // namespace

const u8 sKeyTable[128] = {
#define K(i) s_key_init.t[i]
#define K8(i) K(i), K(i + 1), K(i + 2), K(i + 3), K(i + 4), K(i + 5), K(i + 6), K(i + 7)
    K8(0), K8(8), K8(16), K8(24), K8(32), K8(40), K8(48), K8(56),
    K8(64), K8(72), K8(80), K8(88), K8(96), K8(104), K8(112), K8(120),
#undef K8
#undef K
};

const u8 sPadKeyTable[64] = {
#define P(i) s_pad_init.t[i]
#define P8(i) P(i), P(i + 1), P(i + 2), P(i + 3), P(i + 4), P(i + 5), P(i + 6), P(i + 7)
    P8(0), P8(8), P8(16), P8(24), P8(32), P8(40), P8(48), P8(56),
#undef P8
#undef P
};

u32 s_x68k_special_key[SPECIAL_KEYS];

namespace {
// Runs during static initialisation and takes no lock. The table is defined above it in the same
// source, so nothing later in start-up overwrites the bindings.
const bool s_bindings_set = (initial_bindings(s_x68k_special_key), true);
}

void XQuil_reset_key_bindings() {
  std::lock_guard<std::mutex> hold(sLock);
  initial_bindings(s_x68k_special_key);
}

int x68k_key_by_name(const char *name) {
  // "XF3" gives 0x57 and "F10" gives 0x6C; numbers out of range fall through to the name table and
  // end as 0.
  if (int n = numbered(name, "XF", 5)) return 0x54 + n;
  if (int n = numbered(name, "F", 10)) return 0x62 + n;
  for (const named_key *k = s_x68k_keysym_table; k->name[0]; ++k)
    if (strcasecmp(name, k->name) == 0) return k->key;
  return 0;
}

const char *x68k_key_name_at(int i, int *key) {
  // The last entry only marks the end, so it is not counted. key is written only for a valid index
  // and must not be null then.
  constexpr int n = sizeof s_x68k_keysym_table / sizeof s_x68k_keysym_table[0] - 1;
  if (i < 0 || i >= n) return nullptr;
  *key = s_x68k_keysym_table[i].key;
  return s_x68k_keysym_table[i].name;
}

void XQuil_register_key(const char *line) {
  // The parsing below writes terminators into the text, so it works on a copy; anything past 127
  // characters is ignored.
  char copy[128];
  std::strncpy(copy, line, 127);
  copy[127] = 0;
  if (strncasecmp(copy, "#KEY_", 5) != 0) return;
  char *eq = std::strchr(copy + 5, '=');
  if (!eq) return;  // no bindings
  *eq = 0;
  char *name = copy + 5;
  if (char *sp = std::strchr(name, ' ')) *sp = 0;
  int key = x68k_key_by_name(name);
  if (key == 0) return;

  char *save = nullptr;
  for (char *word = strtok_r(eq + 1, " \t\r\n", &save); word; word = strtok_r(nullptr, " \t\r\n", &save)) {
    u32 mods = 0;
    char *rest = word;
    // Each part before a dash is a modifier, and what follows the last dash is the host key. The
    // cuts stay inside the current word, so strtok_r's saved position remains good.
    while (char *dash = std::strchr(rest, '-')) {
      *dash = 0;
      if (!strcasecmp(rest, "c") || !strcasecmp(rest, "ctrl") || !strcasecmp(rest, "control")) mods |= BIND_CONTROL;
      else if (!strcasecmp(rest, "o") || !strcasecmp(rest, "opt") || !strcasecmp(rest, "option")) mods |= BIND_OPTION;
      rest = dash + 1;
    }
    if (!*rest) continue;
    int host = host_char_by_name(rest);
    if (host == 0) continue;  // a binding to no key would match nothing useful
    // For "#KEY_UNDO = c-z", key is 0x3A, mods 2 and host 0x7A, stored as 0x3A02007A. Other host
    // keys already bound to UNDO keep their bindings.
    store_binding(key, (mods << 16) | static_cast<u32>(host));
  }
}

}  // namespace quil
