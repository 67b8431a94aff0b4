// Helpers of the list and assignment screen tests: runs of the real
// program with a song, a configuration and a definition file written by
// the test, the screens it showed and the MIDI messages it sent.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>

#include <string>
#include <vector>

#include "editor/track_editor_fixture.h"

namespace quil::test {

// A definition file with bank tables: channel A1 plays part 7, whose bank 0
// maps to part 20 (three pianos) and bank 8 to part 21 (program 1 only),
// with the capital-tone fallback; A2 plays part 9, which has no bank
// table; A3 plays the plain part 5; A4 and the rest play nothing.
inline const char *const BANK_DEF =
    "#MODULE=Bank test\n"
    "#PART=5,Plain Tones,PL,0\nPlain 0,Plain 1\n"
    "#PART=7,Capital,CP,0\nCap 0,Cap 1,Cap 2\n"
    "#PART=9,No Banks,NB,0\nOwn 0,Own 1\n"
    "#PART=20,Bank Zero,B0,0\nPiano 1,Piano 2,Piano 3\n"
    "#PART=21,Bank Eight,B8,0\n,Piano 2 var\n"
    "#GS_PBANK\n20,,,,,,,,21\n#DEFOFF\n"
    "#GS_MODE=1\n"
    "#GROUP_A=7,9,5,0\n";

// len cells of row y of screen s from column x, trailing blanks cut.
inline std::string trimmed(const screen &s, std::size_t y, std::size_t x, std::size_t len = 96) {
  if (y >= s.size()) return "<no row>";
  std::string t = s[y].size() > x ? s[y].substr(x, len) : "";
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The name of a table case for gtest: its text, every character but letters
// and digits an underscore.
template <class T>
std::string case_name(const ::testing::TestParamInfo<T> &i) {
  std::string n;
  for (const char *p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

// Text expected on a screen from a cell on.
struct shown_cell {
  std::size_t row, col;
  std::string text;
};

struct list_run {
  temp_dir d;
  run_result r;
  std::vector<screen> screens;

  // Runs the steps (one script command a line, each followed by a wait;
  // "!" at the end of a step shows the screen; "{dir}" is the run's folder)
  // from the main menu, with the
  // lines of ~/.quil2rc, a definition file (none: the shipped one) and a
  // song whose track 1 holds `track` (none when empty and no song given).
  list_run(const std::vector<std::string> &steps, const std::string &rc = "", const std::string &def = "",
           const events &track = {}, bool song = false) {
    mkdir(d.file("home").c_str(), 0755);
    d.write("home/.quil2rc", rc);
    std::vector<std::string> args;
    if (!def.empty()) {
      d.write("test.def", def);
      args.push_back("-F" + d.file("test.def"));
    }
    if (song || !track.empty()) {
      rcp_builder b;
      b.track(0).channel(0).events.clear();
      for (const auto &e : track) b.track(0).ev(e[0], e[1], e[2], e[3]);
      b.track(0).end();
      b.write(d.file("tune.rcp"));
      args.push_back(d.file("tune.rcp"));
    }
    std::string script = "idle\n";
    for (std::string s : steps) {
      // "{dir}" stands for the run's folder.
      for (std::size_t at; (at = s.find("{dir}")) != std::string::npos;) s.replace(at, 5, d.path);
      bool show = !s.empty() && s.back() == '!';
      if (show) s.pop_back();
      if (!s.empty()) script += s + "\nidle\n";
      if (show) script += "screen\n";
    }
    r = run_script(script, args, {"HOME=" + d.file("home")});
    screens = screens_of(r.out);
  }

  std::string at(std::size_t s, std::size_t y, std::size_t x, std::size_t len = 96) const {
    static const screen none;
    return trimmed(s < screens.size() ? screens[s] : none, y, x, len);
  }
};

// The MIDI messages a "midi" command printed after screen n - 1 and before
// screen n, as "port: bytes", without the controllers that silencing sends.
inline std::vector<std::string> sent_before(const std::string &out, int n) {
  std::vector<std::string> got;
  int screens = 0;
  std::size_t pos = 0;
  while (pos < out.size() && screens <= n) {
    std::size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    if (line == "----") {
      ++screens;
      continue;
    }
    int port;
    long long us;
    std::string hex;
    if (screens != n || !midi_line(line, &port, &us, &hex)) continue;
    bool silencing = hex.size() == 8 && hex[0] == 'B' && (hex.substr(3) == "40 00" || hex.substr(3) == "7B 00" || hex.substr(3) == "79 00");
    if (!silencing) got.push_back(std::to_string(port) + ": " + hex);
  }
  return got;
}

}  // namespace quil::test
