// A song file dropped onto the window: the main menu loads it as LOAD does,
// after asking when the song in memory would be lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

std::string cells(const std::vector<std::string> &s, int row, int col, int width) {
  return s.at(static_cast<std::size_t>(row)).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(width));
}

// Builds a song with the given number of 48-step notes on track 0. With no notes and an empty
// title it is a song that has nothing to lose.
std::string song(const std::string &title, int notes) {
  rcp_builder b;
  b.title(title);
  b.track(0).channel(0).events.clear();
  for (int i = 0; i < notes; ++i) b.track(0).ev(60, 48, 40, 100);
  b.track(0).end();
  return b.image();
}

TEST(SongDrop, ADroppedSongLoadsAsLoadDoesAndAsksBeforeASongIsLost) {
  temp_dir d;
  d.write("old.rcp", song("Old song", 2));
  d.write("new.rcp", song("New song", 1));
  d.write("bare.rcp", song("", 0));
  // Each case drops new.rcp. args choose the song in memory at the start, and keys answer the
  // question where one is expected.
  struct {
    const char *what;
    std::vector<std::string> args;
    std::string keys;       // after the drop of new.rcp
    const char *question;   // on the message line after the drop, "" none
    const char *title;      // the song's title afterwards
    const char *file;       // its file name field
  } cases[] = {
      {"nothing to lose", {}, "", "", "New song", "new.rcp"},
      {"an empty song with no title", {d.file("bare.rcp")}, "", "", "New song", "new.rcp"},
      {"yes", {d.file("old.rcp")}, "key y\nidle\n", "Replace the song in memory with new.rcp? (Y/N)", "New song", "new.rcp"},
      {"no", {d.file("old.rcp")}, "key n\nidle\n", "Replace the song in memory with new.rcp? (Y/N)", "Old song", "old.rcp"},
      {"ESC", {d.file("old.rcp")}, "key ESC\nidle\n", "Replace the song in memory with new.rcp? (Y/N)", "Old song", "old.rcp"},
  };
  for (auto &c : cases) {
    // The first screen is taken before the answer and shows the question; the second is taken
    // after it and shows which song remains. With no keys both show the same state.
    auto r = run_script("idle\ndrop " + d.file("new.rcp") + "\nidle\nscreen\n" + c.keys + "screen\n", c.args);
    ASSERT_EQ(r.status, 0) << c.what << r.out;
    auto screens = screens_of(r.out);
    ASSERT_GE(screens.size(), 2u) << c.what << r.out;
    std::string line = screens[0][1];
    // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased and equals the "" of a case without a question.
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, c.question) << c.what;
    // Padded to 9 cells, so "New song" must be followed by a blank. Titles in the table may not
    // exceed 9 characters, or the unsigned subtraction wraps.
    EXPECT_EQ(cells(screens[1], 3, 28, 9), std::string(c.title) + std::string(9 - std::string(c.title).size(), ' '))
        << c.what;
    EXPECT_EQ(cells(screens[1], 4, 28, 7), c.file) << c.what;
  }
}

TEST(SongDrop, AFileThatDoesNotLoadLeavesTheSongAndSaysWhy) {
  temp_dir d;
  d.write("old.rcp", song("Old song", 2));
  d.write("junk.rcp", "not a song at all");
  // The y accepts losing the old song, yet it must survive because the file then fails to load.
  auto r = run_script("idle\ndrop " + d.file("junk.rcp") + "\nidle\nkey y\nidle\nscreen\n", {d.file("old.rcp")});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u) << r.out;
  EXPECT_EQ(cells(screens[0], 3, 28, 8), "Old song");
  EXPECT_EQ(cells(screens[0], 4, 28, 7), "old.rcp");
  // Accepts any text on the message line; only a blank line fails.
  EXPECT_NE(screens[0][1].find_first_not_of(' '), std::string::npos) << "no message";
}

}  // namespace
}  // namespace quil::test
