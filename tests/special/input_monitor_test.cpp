// The MIDI input monitor through the real program (SHIFT+RECORD in the main
// menu): the lines shown for each kind of message, the output channel and
// program chosen on the screen and what reaches the MIDI output, and thru
// mode sending each byte once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/script_run.h"

namespace quil::test {
namespace {

using screen = std::vector<std::string>;

struct monitor_run {
  temp_dir d;
  run_result r;
  std::vector<screen> screens;
  // The monitor opened from the main menu (screen 0, what was sent until
  // then is taken), then the steps (each followed by a wait); "!" at the
  // end of a step shows the screen.
  monitor_run(const std::vector<std::string> &steps, const std::string &config = "", const std::string &start = "key SHIFT+R") {
    mkdir(d.file("home").c_str(), 0755);
    d.write("home/.quil2rc", config);
    std::string script = "idle\n" + start + "\nidle\nmidi\nscreen\n";
    for (std::string s : steps) {
      bool show = !s.empty() && s.back() == '!';
      if (show) s.pop_back();
      if (!s.empty()) script += s + "\nidle\n";
      if (show) script += "screen\n";
    }
    r = run_script(script, {}, {"HOME=" + d.file("home")});
    screens = screens_of(r.out);
  }
  std::string row(std::size_t s, std::size_t y) const {
    if (s >= screens.size() || y >= screens[s].size()) return "";
    std::string t = screens[s][y];
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
};

// The messages "midi" printed just before screen n (every screen ends with
// "----"), as "port: bytes" without the times.
std::vector<std::string> sent(const std::string &out, int n) {
  std::istringstream in(out);
  std::vector<std::string> got;
  int screens = 0;
  for (std::string line; std::getline(in, line) && screens <= n;) {
    if (line == "----") {
      ++screens;
      continue;
    }
    if (screens != n || line.size() < 4 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') continue;
    std::size_t bytes = line.find(' ', 2);
    if (bytes == std::string::npos) continue;
    got.push_back(line.substr(0, 1) + ":" + line.substr(bytes));
  }
  return got;
}

TEST(InputMonitor, LinesForEachKindOfMessage) {
  monitor_run m({"midiin 90 3c 64 40 00", "midiin 80 3c 40", "midiin b0 07 64 0a 40", "midiin a1 3c 10",
                 "midiin c9 05 7f", "midiin d0 40 41", "midiin e0 00 40 7f 7f", "midiin f0 41 10 42 12 f7",
                 "midiin 12 f6", "midiin fe f8", "midiin 9f 7f 7f!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  EXPECT_EQ(m.row(1, 2), " MIDI INPUT MONITOR");
  std::vector<std::string> want = {
      "ch= 1 : note on  :C 4 60,100:E 4 64,  0",
      "ch= 1 : note off :C 4 60, 64",
      "ch= 1 : control  :  7,100: 10, 64",
      "ch= 2 : after key: 60, 16",
      "ch=10 : prog ch. : no.=  6:128",
      "ch= 1 : after ch.: 64: 65",
      "ch= 1 : pitch    :    0: 8191",
      " exclusive : 41H 10H 42H 12H  247  18 246",
      "ch=16 : note on  :G 9127,127",
  };
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(m.row(1, 4 + i), want[i]) << i;
  EXPECT_EQ(m.row(1, 4 + want.size()), "");
  EXPECT_EQ(m.row(1, 31), "  MIDI IN:NoConnect      OUT MIDI CH.:THRU                                  [ESC] to exit.");
}

TEST(InputMonitor, LinesScrollAndWrap) {
  // Thirty note-ons: rows 4-30 keep the last 27. Then one message longer
  // than a row goes on on the next one.
  std::vector<std::string> steps;
  for (int i = 0; i < 30; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "midiin 9%X %02x 01", i % 16, 40 + i);
    steps.push_back(line);
  }
  std::string many = "midiin b0";
  for (int i = 0; i < 12; ++i) many += " 01 02";
  steps.push_back("!");
  steps.push_back(many + "!");
  monitor_run m(steps);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.row(1, 4), "ch= 4 : note on  :G 2 43,  1");   // the fourth message
  EXPECT_EQ(m.row(1, 30), "ch=14 : note on  :A 4 69,  1");  // the last
  std::string whole = "ch= 1 : control  :  1,  2";
  for (int i = 1; i < 12; ++i) whole += ":  1,  2";
  std::string first = m.row(2, 29), second = m.row(2, 30);
  EXPECT_GT(first.size(), 90u);
  EXPECT_LE(first.size(), 96u);
  EXPECT_EQ(first + second, whole);
  EXPECT_EQ(m.row(2, 28), "ch=14 : note on  :A 4 69,  1");  // scrolled up by two
}

TEST(InputMonitor, OutputChannelAndProgram) {
  // G opens the channel's tone list; TAB there moves to a number.
  monitor_run m({"key g", "midi!", "key c", "type B3", "key RET", "key g", "key TAB", "type 12", "key RET", "key RET!", "midiin 90 3c 64 80",
                 "midiin 3c 00", "midi!", "key c", "type 0", "key RET", "midiin c0 05", "midi!", "key ESC!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // Without an output channel G does nothing.
  EXPECT_EQ(sent(m.r.out, 1), std::vector<std::string>{});
  // B3 is channel 3 of port B; the program goes out there, and so does
  // what is played, moved to that channel.
  EXPECT_EQ(m.row(2, 31).substr(25, 50), "OUT MIDI CH.:B 3   PROGRAM:GM    Marimba          ");
  EXPECT_EQ(sent(m.r.out, 3), (std::vector<std::string>{"1: C2 0C", "1: 92 3C 64", "1: 82 3C 00"}));
  EXPECT_EQ(m.row(3, 4), "ch= 1 : note on  :C 4 60,100");  // shown as received
  // Channel 0 is thru again: port A, channel as received.
  EXPECT_EQ(m.row(4, 31).substr(25, 17), "OUT MIDI CH.:THRU");
  EXPECT_EQ(sent(m.r.out, 4), (std::vector<std::string>{"0: C0 05"}));
  // ESC leaves for the main menu with the text screen cleared.
  EXPECT_EQ(m.row(5, 4).find("ch="), std::string::npos);
  EXPECT_NE(m.r.out.find(" RECORD "), std::string::npos);
}

TEST(InputMonitor, ThruModeSendsEachByteOnce) {
  // In the monitor, and in the track editor both with the keyboard only
  // and while a note is entered from MIDI.
  monitor_run mon({"midiin 90 3c 64 3c 00", "midi"}, "#THRUMODE=ON\n");
  ASSERT_EQ(mon.r.status, 0) << mon.r.out;
  EXPECT_NE(mon.r.out.find(" 90 3C 64\n"), std::string::npos) << mon.r.out;
  EXPECT_EQ(mon.r.out.find(" 90 3C 64\n"), mon.r.out.rfind(" 90 3C 64\n")) << mon.r.out;
  EXPECT_EQ(mon.r.out.find(" 90 3C 00\n"), mon.r.out.rfind(" 90 3C 00\n")) << mon.r.out;
  monitor_run ed({"midiin b0 07 64", "key :", "key :", "midiin 90 3c 64", "midi!"}, "#THRUMODE=ON\n", "key E\nidle\nkey RET");
  ASSERT_EQ(ed.r.status, 0) << ed.r.out;
  EXPECT_EQ(sent(ed.r.out, 1), (std::vector<std::string>{"0: B0 07 64", "0: 90 3C 64"}));
  EXPECT_NE(ed.row(1, 6).find("C 4  60"), std::string::npos);  // and the note was entered
}

}  // namespace
}  // namespace quil::test
