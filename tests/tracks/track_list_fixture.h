// Helpers of the track list's screen tests: the list opened from the main
// menu through the real program, its rows and the saved song.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {

using screen = std::vector<std::string>;

struct list_run {
  run_result r;
  std::vector<screen> screens;
  const screen &at(std::size_t i) const {
    static const screen none(32, std::string(96, ' '));
    return i < screens.size() ? screens[i] : none;
  }
};

// Script lines for steps: each step is followed by an idle, and a step
// ending in "!" by a screen as well (a lone "!" shows the screen).
inline std::string steps(const std::vector<std::string> &list) {
  std::string out;
  for (std::string s : list) {
    bool show = !s.empty() && s.back() == '!';
    if (show) s.pop_back();
    if (!s.empty()) out += s + "\nidle\n";
    if (show) out += "screen\n";
  }
  return out;
}

// Opens the track list with key (E for EDIT&SET, R for RECORD) on song and
// runs the steps, then the script text after.
inline list_run in_list(const std::string &song, const std::vector<std::string> &list, const std::string &after = "",
                        const std::vector<std::string> &args = {}, const std::string &key = "E") {
  list_run m;
  std::vector<std::string> a = args;
  a.push_back(song);
  m.r = run_script("idle\nkey " + key + "\nidle\n" + steps(list) + after, a);
  m.screens = screens_of(m.r.out);
  return m;
}

inline std::string cells(const screen &s, int row, int col, int width) {
  const std::string &line = s.at(static_cast<std::size_t>(row));
  if (line.size() < static_cast<std::size_t>(col + width)) return "";
  return line.substr(static_cast<std::size_t>(col), static_cast<std::size_t>(width));
}

// The banner's current track number (" TR.:nn").
inline std::string banner_track(const screen &s) { return cells(s, 0, 30, 7); }
// The first shown track number and the text row of track n (1-based).
inline std::string first_shown(const screen &s) { return cells(s, 12, 13, 2); }

// Column positions and widths of a row's cells: mode, channel, step shift,
// key shift, rhythm, memo, events, total steps.
struct cell_at {
  int col, width;
};
inline const cell_at row_cells[8] = {{16, 4}, {21, 3}, {25, 3}, {29, 3}, {33, 3}, {37, 36}, {74, 5}, {80, 12}};

// Cell c of track n (1-based) on a screen whose first shown track is first.
inline std::string cell(const screen &s, int n, int c, int first = 1) {
  return cells(s, 12 + n - first, row_cells[c].col, row_cells[c].width);
}

// A whole row from the track number to the total steps.
inline std::string row(int n, const char *mode, const char *ch, int st, const char *key, const char *rhy,
                       const char *memo, int events, int total) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%2d %-4s %-3s %3d %3s %-3s %-36s %5d %12d", n, mode, ch, st, key, rhy, memo,
                events, total);
  return buf;
}

// The memo text of track n, without trailing blanks.
inline std::string memo_of(const screen &s, int n, int first = 1) {
  std::string m = cell(s, n, 5, first);
  while (!m.empty() && m.back() == ' ') m.pop_back();
  return m;
}

// Steps that move the cursor to track n with TAB.
inline std::vector<std::string> to_track(int n) { return {"key TAB", "type " + std::to_string(n), "key RET"}; }

inline std::string save_to(const std::string &path) { return "key ESC\nidle\nkey S\nfile " + path + "\nidle\n"; }

}  // namespace quil::test
