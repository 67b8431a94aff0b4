// Sound module set-up through quil2-script: what the program sends at
// start-up and on Z of the main menu, message by message, on both ports.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/script_run.h"

namespace quil::test {
namespace {

// The MIDI lines of the output ("port time bytes"), split at the screens.
std::vector<std::vector<std::string>> midi_parts(const std::string &out) {
  std::vector<std::vector<std::string>> parts(1);
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "----") {
      parts.emplace_back();
      continue;
    }
    int port = 0;
    unsigned long long us = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "%d %llu %n", &port, &us, &used) < 2 || used == 0) continue;
    std::string hex = line.substr(static_cast<std::size_t>(used));
    if (hex.size() < 5 || hex[2] != ' ') continue;
    parts.back().push_back(std::to_string(port) + " " + hex);
  }
  return parts;
}

// Controller c with value 0 on the 16 channels of port 0, then of port 1.
std::vector<std::string> on_all_channels(const char *c) {
  std::vector<std::string> v;
  for (int port = 0; port < 2; ++port)
    for (int ch = 0; ch < 16; ++ch) {
      char m[16];
      std::snprintf(m, sizeof m, "%d B%X %s 00", port, ch, c);
      v.push_back(m);
    }
  return v;
}

TEST(ModuleScript, SetUpAtStartAndOnZSilencesBothPortsThenSendsTheInitialExclusive) {
  struct config_case {
    const char *name, *rc;
    bool all_notes_off;
  };
  const config_case cases[] = {
      {"default", "", false},
      {"#NOTEOFF=ON", "#NOTEOFF=ON\n", true},
  };
  for (const config_case &c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir home;
    home.write(".quil2rc", c.rc);
    run_result r = run_script("idle\nmidi\nscreen\nkey z\nidle\nmidi\n", {}, {"HOME=" + home.path});
    ASSERT_EQ(r.status, 0) << r.out;

    // Stopping the player ends sustain and every note on both ports; then
    // the silencing of the modules, then the initial exclusive.
    std::vector<std::string> want;
    for (int port = 0; port < 2; ++port)
      for (int ch = 0; ch < 16; ++ch) {
        char m[32];
        std::snprintf(m, sizeof m, "%d B%X 40 00", port, ch);
        want.push_back(m);
        std::snprintf(m, sizeof m, "%d B%X 7B 00", port, ch);
        want.push_back(m);
      }
    std::vector<std::string> v;
    if (c.all_notes_off) v = on_all_channels("7B"), want.insert(want.end(), v.begin(), v.end());
    v = on_all_channels("79");
    want.insert(want.end(), v.begin(), v.end());
    want.push_back("0 F0 41 10 42 12 40 00 7F 00 41 F7");

    std::vector<std::vector<std::string>> parts = midi_parts(r.out);
    ASSERT_GE(parts.size(), 2u) << r.out;
    // At start-up the empty song is copied into the work area first, which
    // silences the modules once more.
    std::vector<std::string> start(want.begin(), want.end() - 1);
    start.insert(start.end(), want.begin(), want.end());
    EXPECT_EQ(parts[0], start) << "start-up";
    EXPECT_EQ(parts[1], want) << "Z";
  }
}

}  // namespace
}  // namespace quil::test
