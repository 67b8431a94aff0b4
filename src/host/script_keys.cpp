#include "host/script_keys.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "console/key_buffer.h"
#include "console/key_tables.h"

namespace quil {

namespace {

struct key_name {
  const char *name;
  int code;
};

// Names that mean the same key stand next to each other. ROLLUP and
// ROLLDOWN name the keys as they are labelled; the #KEY_ names RUP and
// RDOWN keep the configuration file's meaning (RUP is key 0x39).
const key_name s_keys[] = {
    {"ESC", 0x011B},   {"RET", 0x1D0D},   {"RETURN", 0x1D0D},   {"ENTER", 0x4E0D},  // ENTER: the keypad's
    {"TAB", 0x1009},   {"BS", 0x0F08},    {"SPACE", 0x3520},    {"UP", 0x3C00},
    {"DOWN", 0x3E00},  {"LEFT", 0x3B00},  {"RIGHT", 0x3D00},    {"ROLLUP", 0x3800},
    {"ROLLDOWN", 0x3900},
};

struct modifier_name {
  const char *name;
  unsigned flag;
  int key;
};

const modifier_name s_modifiers[] = {
    {"SHIFT", HOST_SHIFT, 0x70}, {"CTRL", HOST_CONTROL, 0x71}, {"OPT1", HOST_OPTION, 0x72},
    {"OPT.1", HOST_OPTION, 0x72}, {"OPT2", HOST_CAPS, 0x73},   {"OPT.2", HOST_CAPS, 0x73},
};

// The help list: the names of one key and its number, keys with several
// names as one item.
void add(std::vector<std::string> &items, int &last, const char *name, int key) {
  char number[8];
  std::snprintf(number, sizeof number, " %02X", key);
  if (!items.empty() && last == key) items.back().insert(items.back().size() - 3, std::string(" ") + name);
  else items.push_back(name + std::string(number));
  last = key;
}

// Items joined by ", " in lines of at most 79 characters.
std::string wrap(const std::vector<std::string> &items, const std::string &lead) {
  std::string out, line;
  for (const std::string &item : items) {
    if (!line.empty() && lead.size() + line.size() + 2 + item.size() > 79) {
      out += lead + line + ",\n";
      line.clear();
    } else if (!line.empty()) {
      line += ", ";
    }
    line += item;
  }
  return line.empty() ? out : out + lead + line + "\n";
}

}  // namespace

int script_key_code(const char *name) {
  for (const key_name &k : s_keys)
    if (strcasecmp(name, k.name) == 0) return k.code;
  int key = x68k_key_by_name(name);
  return key << 8;
}

unsigned script_modifier(const char *name) {
  for (const modifier_name &m : s_modifiers)
    if (strcasecmp(name, m.name) == 0) return m.flag;
  return 0;
}

std::string script_key_help(int indent) {
  std::vector<std::string> keys, modifiers;
  int last = -1;
  for (const key_name &k : s_keys) add(keys, last, k.name, k.code >> 8);
  int key = 0;
  for (int i = 0; const char *name = x68k_key_name_at(i, &key); ++i) add(keys, last, name, key);
  keys.push_back("F1-F10 63-6C");
  keys.push_back("XF1-XF5 55-59");
  for (const modifier_name &m : s_modifiers) add(modifiers, last, m.name, m.key);
  modifiers[0] = "modifiers: " + modifiers[0];
  const std::string lead(static_cast<std::size_t>(indent), ' ');
  return wrap(keys, lead) + wrap(modifiers, lead);
}

}  // namespace quil
