// MIDI thru in the track editor: a byte coming in while a song plays from
// the editor stops the song first, then is echoed, so the player's note-offs
// never cut the note played in.
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

TEST(TrackThru, InputStopsTheSongThenIsEchoed) {
  events e;
  for (int i = 0; i < 16; ++i) e.push_back({60 + (i % 12), 24, 20, 100});
  song s({{0, e}});
  mkdir(s.d.file("home").c_str(), 0755);
  s.d.write("home/.quil2rc", "#THRUMODE=ON\n");
  std::string script = "idle\nkey E\nidle\nkey RET\nidle\nmidi\nkey p\nidle\nsleep 500\nmidiin 90 30 64\nsleep 1500\nmidi\n";
  run_result r = run_script(script, {s.path}, {"HOME=" + s.d.file("home")});
  ASSERT_EQ(r.status, 0) << r.out;
  // The messages of the second "midi", in order.
  std::vector<std::string> got;
  std::istringstream in(r.out.substr(r.out.find("90 3C 64")));
  for (std::string line; std::getline(in, line);) {
    std::size_t at = line.find(' ', 2);
    if (line.size() > 4 && line[1] == ' ' && at != std::string::npos) got.push_back(line.substr(at + 1));
  }
  auto echo = std::find(got.begin(), got.end(), "90 30 64");
  ASSERT_NE(echo, got.end()) << r.out;
  for (auto it = echo + 1; it != got.end(); ++it)
    EXPECT_FALSE(it->size() == 8 && (*it)[0] == '9' && it->substr(6) != "00") << "the song went on: " << *it;
  // The stop's all-notes-off came before the echo.
  bool stopped = false;
  for (auto it = got.begin(); it != echo; ++it) stopped = stopped || *it == "B0 7B 00";
  EXPECT_TRUE(stopped) << r.out;
}

}  // namespace
}  // namespace quil::test
