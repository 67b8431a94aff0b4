// Helpers of the recording tests through quil2-script: a song on disk, the
// recording panel opened from RECORD's track list with tracks marked for
// recording, the steps of a test, and the song saved after the panel is
// left.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {

using screen = std::vector<std::string>;
using events = std::vector<std::vector<int>>;

// A track of the song: its channel byte (0-31, 0xFF off) and events (the
// end event is added).
struct song_track {
  int t;
  int channel;
  events ev;
};

inline rcp_builder song_of(const std::vector<song_track> &tracks) {
  rcp_builder b;
  for (const song_track &s : tracks) {
    b.track(s.t).channel(s.channel).events.clear();
    for (const auto &e : s.ev) b.track(s.t).ev(e[0], e[1], e[2], e[3]);
    b.track(s.t).end();
  }
  return b;
}

// A mark put on a track in the list's mode column: 'R' records in place of
// the measures taken, 'X' mixes.
struct mark {
  int t;
  char mode;
};

struct rec_run {
  temp_dir d;
  std::string song = d.file("tune.rcp");
  std::string out = d.file("out.rcp");
  run_result r;
  std::vector<screen> screens;

  // Opens the panel with the marks set, runs the steps (each followed by a
  // wait; "!" at the end of one shows the screen after it, and a step "!"
  // alone only shows it), leaves the panel and the list with ESC and saves
  // the song to out. The screen of the open panel is screens[0]. The steps
  // of `before` run in the list before RETURN opens the panel.
  rec_run(const rcp_builder &b, const std::vector<mark> &marks, const std::vector<std::string> &steps,
          const std::vector<std::string> &before = {}, std::vector<std::string> options = {}) {
    b.write(song);
    mkdir(d.file("home").c_str(), 0755);
    d.write("home/.quil2rc", "");
    std::string s = "idle\nkey R\nidle\n";
    int at = 0;
    for (const mark &m : marks) {
      for (; at < m.t; ++at) s += "key DOWN\nidle\n";
      s += std::string("key RIGHT\nidle\nkey ") + m.mode + "\nidle\nkey LEFT\nidle\n";
    }
    for (const std::string &step : before) s += step + "\nidle\n";
    s += "key RET\nidle\nscreen\n";
    for (std::string step : steps) {
      bool show = !step.empty() && step.back() == '!';
      if (show) step.pop_back();
      if (!step.empty()) s += step + "\nidle\n";
      if (show) s += "screen\n";
    }
    s += "midi\nkey ESC\nidle\nkey S\nfile " + out + "\nidle\n";
    options.push_back(song);
    r = run_script(s, options, {"HOME=" + d.file("home")});
    screens = screens_of(r.out);
  }

  const screen &at(std::size_t i) const {
    static const screen none(32, "");
    return i < screens.size() ? screens[i] : none;
  }
  // A row of screen i, its trailing blanks cut.
  std::string row(std::size_t i, std::size_t y) const {
    const screen &s = at(i);
    std::string t = y < s.size() ? s[y] : "";
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  bool clean() const { return r.status == 0 && r.out.find("Sanitizer") == std::string::npos; }

  // Events of track t of the saved song, measure ends and the end event by
  // their code alone.
  events saved(int t) const {
    std::string bytes = file_bytes(out);
    std::size_t off = 1414;
    for (int i = 0; i < t && off + 2 <= bytes.size(); ++i)
      off += static_cast<unsigned char>(bytes[off]) | (static_cast<unsigned char>(bytes[off + 1]) << 8);
    events e;
    if (off + 44 > bytes.size()) return e;
    std::size_t len = static_cast<unsigned char>(bytes[off]) | (static_cast<unsigned char>(bytes[off + 1]) << 8);
    for (std::size_t p = off + 44; p + 4 <= off + len && p + 4 <= bytes.size(); p += 4) {
      std::vector<int> v;
      for (int k = 0; k < 4; ++k) v.push_back(static_cast<unsigned char>(bytes[p + k]));
      if (v[0] >= 0xFD) v = {v[0], 0, 0, 0};
      e.push_back(v);
    }
    return e;
  }
  // The header bytes of track t of the saved song.
  std::string saved_head(int t) const {
    std::string bytes = file_bytes(out);
    std::size_t off = 1414;
    for (int i = 0; i < t && off + 2 <= bytes.size(); ++i)
      off += static_cast<unsigned char>(bytes[off]) | (static_cast<unsigned char>(bytes[off + 1]) << 8);
    return off + 44 <= bytes.size() ? bytes.substr(off + 2, 42) : "";
  }

  // The note messages (8n, 9n) sent on channel ch (0-15), in order, as
  // hex bytes.
  std::vector<std::string> notes_sent(int ch) const {
    std::vector<std::string> got;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
      int port = 0;
      long long us = 0;
      std::string hex;
      if (!midi_line(line, &port, &us, &hex)) continue;
      unsigned status = std::stoul(hex.substr(0, 2), nullptr, 16);
      if ((status == (0x90u | ch) || status == (0x80u | ch)) && hex.size() >= 8) got.push_back(hex);
    }
    return got;
  }
};

// The notes of an event list (code below 0x80 with a gate and a velocity),
// as {note, gate, velocity}.
inline events notes_of(const events &e) {
  events n;
  for (const auto &v : e)
    if (v[0] < 0x80 && v[2] > 0 && v[3] > 0) n.push_back({v[0], v[2], v[3]});
  return n;
}

// Script text for n bytes of the MIDI input, 64 to a midiin line.
inline std::string midi_bytes(const std::vector<int> &bytes) {
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); i += 64) {
    s += "midiin";
    for (std::size_t k = i; k < bytes.size() && k < i + 64; ++k) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", bytes[k] & 0xFF);
      s += hex;
    }
    if (i + 64 < bytes.size()) s += "\n";
  }
  return s;
}

}  // namespace quil::test
