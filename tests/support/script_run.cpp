/*
 * Runs quil2-script on a script held in a temporary file and takes its printed output apart.
 * press_keys() and answer_field() make script text for run_script(), whose output then goes to
 * screens_of() for the screens or to midi_parts() for the MIDI lines. Both split at "----" lines,
 * and cells() cuts a piece out of one screen row.
 */
#include "support/script_run.h"

#include <cstdio>

namespace quil::test {

run_result run_script(const std::string &script, const std::vector<std::string> &args,
                      const std::vector<std::string> &env, const std::string &dir) {
  // This local must live until run_program returns, as the program reads the script from it.
  temp_dir d;
  d.write("script.txt", script);
  std::vector<std::string> all = {"--script=" + d.file("script.txt"), "--"};
  all.insert(all.end(), args.begin(), args.end());
  return run_program("quil2-script", all, env, dir);
}

bool midi_line(const std::string &line, int *port, long long *us, std::string *hex) {
  unsigned long long t = 0;
  int used = 0;
  // %n is not counted in sscanf's result, so 2 means both numbers were read, and used is then the
  // offset of the hex text.
  if (std::sscanf(line.c_str(), "%d %llu %n", port, &t, &used) < 2 || used == 0) return false;
  *hex = line.substr(static_cast<std::size_t>(used));
  // At least two bytes are needed, as in "90 3C" with its blank at index 2. On this failure *port
  // and *hex are already overwritten, while *us is not.
  if (hex->size() < 5 || (*hex)[2] != ' ') return false;
  *us = static_cast<long long>(t);
  return true;
}

// The time is dropped, so parts compare equal whatever the timing; a line that is neither MIDI nor
// "----" is skipped.
std::vector<std::vector<std::string>> midi_parts(const std::string &out) {
  std::vector<std::vector<std::string>> parts(1);
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    if (line == "----") {
      parts.emplace_back();
      continue;
    }
    int port = 0;
    long long us = 0;
    std::string hex;
    if (midi_line(line, &port, &us, &hex)) parts.back().push_back(std::to_string(port) + " " + hex);
  }
  return parts;
}

std::vector<std::vector<std::string>> screens_of(const std::string &out) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(pos, end - pos));
    pos = end + 1;
  }
  std::vector<std::vector<std::string>> screens;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "----" && i >= 32) screens.emplace_back(lines.begin() + static_cast<long>(i - 32), lines.begin() + static_cast<long>(i));
  return screens;
}

std::string press_keys(const std::vector<std::string> &keys) {
  std::string s;
  for (const std::string &k : keys) s += "key " + k + "\nidle\n";
  return s;
}

std::string answer_field(const std::string &text) { return "type " + text + "\nkey RET\nidle\n"; }

std::string cells(const std::vector<std::string> &screen, int row, int col, int width) {
  return screen.at(static_cast<std::size_t>(row)).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(width));
}

}  // namespace quil::test
