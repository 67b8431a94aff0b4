// Tags in the track editor through the real program: set at the cursor
// with CTRL + TAB, for any track with SPACE, jumped to with SHIFT + TAB on
// their own track, and entry 22 going back and forth.
#include "special/list_fixture.h"

namespace quil::test {
namespace {

// Track 1: three measures; track 3: two.
struct tag_song {
  temp_dir d;
  std::string path = d.file("tune.rcp");
  tag_song() {
    rcp_builder b;
    auto &t1 = b.track(0).channel(0);
    t1.events.clear();
    t1.ev(60, 48, 46, 64).ev(0xFD).ev(62, 24, 20, 64).ev(64, 24, 20, 64).ev(0xFD).ev(65, 48, 46, 64).end();
    auto &t3 = b.track(2).channel(2);
    t3.events.clear();
    t3.ev(72, 48, 46, 64).ev(0xFD).ev(74, 24, 20, 64).ev(76, 24, 20, 64).end();
    b.write(path);
  }
};

// The header's track and measure ("TR.: 1 MEAS:   2").
std::string where(const screen &s) { return trimmed(s, 4, 2, 16); }

// The notes on the window rows of a screen, by name.
std::vector<std::string> notes(const screen &s) {
  std::vector<std::string> out;
  for (int r = 0; r < 24; ++r) {
    std::string l = line(s, r);
    if (l.size() > 14 && l[11] >= 'A' && l[11] <= 'G') out.push_back(l.substr(11, 3));
  }
  return out;
}

TEST(TagJump, SetAndJumpAcrossTracks) {
  tag_song s;
  // A at track 1, measure 2, step 24 (the line of E4), jumped to from
  // measure 2 of track 3; entry 22 then goes back and forth. DEL at the
  // end shows the line the cursor is on.
  auto m = edit(s.path, {"key DOWN", "key DOWN", "key DOWN", "key CTRL+TAB!", "key RET", "key CTRL+T", "type 3",
                         "key RET", "key SHIFT+TAB!", "key A", "key RET!", "key SHIFT+TAB!", "key UP", "key RET!",
                         "key SHIFT+TAB", "key UP", "key RET!", "key DEL!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(trimmed(m.at(0), 4, 40, 15), "### TAG SET ###");
  EXPECT_EQ(trimmed(m.at(0), 5, 40, 15), "NO.TR MEAS  ST");
  EXPECT_EQ(trimmed(m.at(0), 7, 40, 15), "A:");
  EXPECT_EQ(trimmed(m.at(0), 28, 40, 15), "V:");
  EXPECT_EQ(trimmed(m.at(0), 29, 40, 15), " :");
  EXPECT_EQ(trimmed(m.at(1), 4, 40, 15), "### TAG JUMP ##");
  EXPECT_EQ(trimmed(m.at(1), 7, 40, 15), "A:  1    2   24");
  EXPECT_EQ(where(m.at(1)), "TR.: 3 MEAS:   2");
  EXPECT_EQ(where(m.at(2)), "TR.: 1 MEAS:   2");
  // Entry 22 holds the place left.
  EXPECT_EQ(trimmed(m.at(3), 29, 40, 15), " :  3    2    0");
  EXPECT_EQ(where(m.at(4)), "TR.: 3 MEAS:   2");
  EXPECT_EQ(where(m.at(5)), "TR.: 1 MEAS:   2");
  EXPECT_EQ(notes(m.at(6)), (std::vector<std::string>{"C 4", "D 4", "F 4"}));
}

TEST(TagJump, AnyTrackEmptyAndCancelled) {
  tag_song s;
  // A for any track at measure 2, step 0, set on track 3; on track 1 it
  // goes to measure 2 there. C is empty and ESC cancels: the cursor stays
  // where A put it.
  auto m = edit(s.path, {"key CTRL+T", "type 3", "key RET", "key DOWN", "key DOWN", "key CTRL+TAB", "key SPACE",
                         "key SHIFT+TAB!", "key ESC", "key CTRL+T", "type 1", "key RET", "key CTRL+B", "key SHIFT+TAB",
                         "key A", "key RET!", "key SHIFT+TAB", "key C", "key RET", "key SHIFT+TAB", "key ESC",
                         "key DEL!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(trimmed(m.at(0), 7, 40, 15), "A: --    2    0");
  EXPECT_EQ(where(m.at(1)), "TR.: 1 MEAS:   2");
  EXPECT_EQ(notes(m.at(2)), (std::vector<std::string>{"C 4", "E 4", "F 4"}));
}

TEST(TagJump, MissingMeasureGoesToTheEnd) {
  tag_song s;
  // A for any track at measure 3, jumped to from the top of track 3, which
  // has two: the cursor goes to the end event, which DEL leaves.
  auto m = edit(s.path, {"key CTRL+N", "key CTRL+N", "key CTRL+TAB", "key SPACE", "key CTRL+T", "type 3", "key RET",
                         "key F1", "key SHIFT+TAB", "key A", "key RET", "key DEL!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(where(m.at(0)), "TR.: 3 MEAS:   2");
  EXPECT_EQ(notes(m.at(0)), (std::vector<std::string>{"C 5", "D 5", "E 5"}));
}

}  // namespace
}  // namespace quil::test
