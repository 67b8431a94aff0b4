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
    long long us = 0;
    std::string hex;
    if (midi_line(line, &port, &us, &hex)) parts.back().push_back(std::to_string(port) + " " + hex);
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

// What the built-in player's stop sends: sustain and all notes off on every
// channel of port 0, then of port 1.
std::vector<std::string> player_stop() {
  std::vector<std::string> v;
  for (int port = 0; port < 2; ++port)
    for (int ch = 0; ch < 16; ++ch) {
      char m[32];
      std::snprintf(m, sizeof m, "%d B%X 40 00", port, ch);
      v.push_back(m);
      std::snprintf(m, sizeof m, "%d B%X 7B 00", port, ch);
      v.push_back(m);
    }
  return v;
}

void add(std::vector<std::string> &to, const std::vector<std::string> &v) { to.insert(to.end(), v.begin(), v.end()); }

const char *const init_exclusive = "0 F0 41 10 42 12 40 00 7F 00 41 F7";

// Silencing with controller resets (mode 1) or without (mode 2).
std::vector<std::string> silencing(bool all_notes_off, bool reset) {
  std::vector<std::string> want = player_stop();
  if (all_notes_off) add(want, on_all_channels("7B"));
  if (reset) add(want, on_all_channels("79"));
  return want;
}

TEST(ModuleScript, SetUpAtStartSilencesBothPortsThenSendsTheInitialExclusive) {
  for (bool noteoff : {false, true}) {
    SCOPED_TRACE(noteoff);
    temp_dir home;
    home.write(".quil2rc", noteoff ? "#NOTEOFF=ON\n" : "");
    run_result r = run_script("idle\nmidi\nscreen\n", {}, {"HOME=" + home.path});
    ASSERT_EQ(r.status, 0) << r.out;
    // The empty song is copied into the work area (silencing the modules),
    // then the set-up silences them again and sends the initial exclusive.
    std::vector<std::string> want = silencing(noteoff, true);
    add(want, silencing(noteoff, true));
    want.push_back(init_exclusive);
    std::vector<std::vector<std::string>> parts = midi_parts(r.out);
    ASSERT_GE(parts.size(), 1u) << r.out;
    EXPECT_EQ(parts[0], want);
  }
}

TEST(ModuleScript, SetUpAndSilenceKeysOfTheMenuAndTheEditor) {
  struct key_case {
    const char *name, *reach, *key;
    bool noteoff, setup;  // setup: the module set-up, else silencing alone
  };
  const key_case cases[] = {
      {"Z of the main menu", "", "z", false, true},
      {"Z of the main menu, #NOTEOFF=ON", "", "z", true, true},
      {"Z of the editor", "key E\nidle\n", "z", true, true},
      {"XF5 of the editor", "key E\nidle\n", "XF5", false, false},
      {"XF5 of the editor, #NOTEOFF=ON", "key E\nidle\n", "XF5", true, false},
  };
  for (const key_case &c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir home;
    home.write(".quil2rc", c.noteoff ? "#NOTEOFF=ON\n" : "");
    run_result r = run_script(std::string("idle\n") + c.reach + "midi\nscreen\nkey " + c.key + "\nidle\nmidi\n", {},
                              {"HOME=" + home.path});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> want = silencing(c.noteoff, c.setup);
    if (c.setup) want.push_back(init_exclusive);
    std::vector<std::vector<std::string>> parts = midi_parts(r.out);
    ASSERT_GE(parts.size(), 2u) << r.out;
    EXPECT_EQ(parts[1], want);
  }
}

}  // namespace
}  // namespace quil::test
