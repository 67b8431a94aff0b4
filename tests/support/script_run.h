// Screen tests through the real quil2-script: run a script against the core
// and pick the screens out of what it printed.
#pragma once
#include <string>
#include <vector>

#include "support/core_env.h"

namespace quil::test {

// Runs quil2-script with the commands of script (one a line) and args for
// the core's command line, as run_program does.
run_result run_script(const std::string &script, const std::vector<std::string> &args = {},
                      const std::vector<std::string> &env = {}, const std::string &dir = "");

// One line of the midi command's output ("port time bytes", bytes in hex):
// true and its parts, or false for any other line.
bool midi_line(const std::string &line, int *port, long long *us, std::string *hex);

// The midi command's lines of an output as "port bytes", split at the
// screens: part 0 before the first screen, part i after screen i.
std::vector<std::vector<std::string>> midi_parts(const std::string &out);

// The screens in a quil2-script output, in order: each the 32 lines printed
// before a "----" line.
std::vector<std::vector<std::string>> screens_of(const std::string &out);

// Script lines that press each key (script key names) and wait until the
// core waits again.
std::string press_keys(const std::vector<std::string> &keys);
// Script lines that type text into the field the last key opened and end
// it with RETURN.
std::string answer_field(const std::string &text);
// width cells of a screen row from col.
std::string cells(const std::vector<std::string> &screen, int row, int col, int width);

}  // namespace quil::test
