// Helpers of the track editor's screen tests: songs on disk, editor runs
// through quil2-script, the lines of the window and the saved events.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {

using screen = std::vector<std::string>;
using events = std::vector<std::vector<int>>;

struct song {
  temp_dir d;
  std::string path = d.file("tune.rcp");
  // Tracks given as events; each track ends with an end event.
  explicit song(const std::vector<std::pair<int, events>> &tracks) {
    rcp_builder b;
    for (const auto &[t, evs] : tracks) {
      b.track(t).channel(t).events.clear();
      for (const auto &e : evs) b.track(t).ev(e[0], e[1], e[2], e[3]);
      b.track(t).end();
    }
    b.write(path);
  }
};

struct ed_run {
  run_result r;
  std::vector<screen> screens;
  const screen &at(std::size_t i) const {
    static const screen none(32, "");
    return i < screens.size() ? screens[i] : none;
  }
};

// Opens the editor, runs the steps (one script command a line, each
// followed by a wait) and shows the screen after every step marked with a
// final "!". args come before the song on the command line; env as
// run_program takes it.
inline ed_run edit(const std::string &path, const std::vector<std::string> &steps, const std::string &after = "",
                   const std::vector<std::string> &args = {}, const std::vector<std::string> &env = {}) {
  // EDIT&SET opens the track list on track 1, RETURN the editor on it.
  std::string script = "idle\nkey E\nidle\nkey RET\nidle\n";
  for (std::string s : steps) {
    bool show = !s.empty() && s.back() == '!';
    if (show) s.pop_back();
    if (!s.empty()) script += s + "\nidle\n";
    if (show) script += "screen\n";
  }
  script += after;
  ed_run m;
  std::vector<std::string> all = args;
  all.push_back(path);
  m.r = run_script(script, all, env);
  m.screens = screens_of(m.r.out);
  return m;
}

// The editor line on window row r (text row r + 6), columns 1-37.
inline std::string line(const screen &s, int r) {
  const std::string &row = s.at(static_cast<std::size_t>(r + 6));
  std::string t = row.size() > 1 ? row.substr(1, 37) : "";
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The message line (text row 1), its trailing blanks cut.
inline std::string message(const screen &s) {
  std::string t = s.at(1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// A home folder whose ~/.quil2rc holds the lines, for edit's env.
struct rc_home {
  temp_dir d;
  explicit rc_home(const std::string &lines) { d.write(".quil2rc", lines); }
  std::vector<std::string> env() const { return {"HOME=" + d.path}; }
};

// The header values: the cursor's measure, the channel and the events.
inline std::string header(const screen &s) { return s.at(4).substr(1, 38); }

inline std::string lft(int meas, int step) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%5s%5s:", meas ? std::to_string(meas).c_str() : "",
                step ? std::to_string(step).c_str() : "");
  return buf;
}

inline std::string note_line(int meas, int step, const char *name, int n, int st, int gt, int vel) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%s%4d%6d%6d%6d", lft(meas, step).c_str(), name, n, st, gt, vel);
  return buf;
}

// A comment line's event part: the text from index 3 of a 25-character field.
inline std::string comment_text(const std::string &text) {
  return " [ " + (text + std::string(21, ' ')).substr(0, 21) + "]";
}

inline const std::string END_LINE = std::string(12, ' ') + "      [End of Track]";

// Events of track t (0-based) of a saved 18-track song.
inline events saved_events(const std::string &path, int t) {
  std::string b = file_bytes(path);
  std::size_t off = 1414;
  for (int i = 0; i < t && off + 2 <= b.size(); ++i)
    off += static_cast<unsigned char>(b[off]) | (static_cast<unsigned char>(b[off + 1]) << 8);
  events out;
  if (off + 44 > b.size()) return out;
  std::size_t len = static_cast<unsigned char>(b[off]) | (static_cast<unsigned char>(b[off + 1]) << 8);
  for (std::size_t p = off + 44; p + 4 <= off + len && p + 4 <= b.size(); p += 4)
    out.push_back({static_cast<unsigned char>(b[p]), static_cast<unsigned char>(b[p + 1]),
                   static_cast<unsigned char>(b[p + 2]), static_cast<unsigned char>(b[p + 3])});
  return out;
}

}  // namespace quil::test
