// The key names of quil2-script: the X68000 key code each name queues, the
// modifier names, and the list of both for --help.
#pragma once
#include <string>

namespace quil {

// X68000 key code (key number << 8 | character) of a key name, case
// ignored: the script's own names, then the configuration file's #KEY_
// names. 0 when the name is unknown.
int script_key_code(const char *name);
// The host modifier flag of a modifier name (SHIFT, CTRL, OPT1 or OPT.1,
// OPT2 or OPT.2), case ignored; 0 for any other name.
unsigned script_modifier(const char *name);
// Every accepted name with its X68000 key number, in lines of at most 79
// characters, each indented by indent spaces.
std::string script_key_help(int indent);

}  // namespace quil
