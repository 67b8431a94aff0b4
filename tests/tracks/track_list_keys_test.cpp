// The track list's cursor through the real program: moving, paging and
// jumping, seen in the banner's track number and the first shown row.
#include <string>
#include <vector>

#include "tracks/track_list_fixture.h"

namespace quil::test {
namespace {

struct move_case {
  std::vector<std::string> keys;
  const char *track;  // the banner's " TR.:nn"
  const char *first;  // the first shown track
};

TEST(TrackListKeys, MovesPagesAndJumps) {
  const move_case moves[] = {
      {{"key UP"}, " TR.:18", " 1"},  // UP on the first shown track: the last shown
      {{"key DOWN"}, " TR.: 1", " 1"},
      {{"key DOWN", "key DOWN", "key HOME"}, " TR.: 1", " 1"},
      {{"key DOWN", "key ROLLUP"}, " TR.:11", "10"},
      {{"key SHIFT+ROLLUP"}, " TR.:12", "11"},
      {{"key ROLLUP"}, " TR.:19", "19"},  // past 18: both 18
      {{"key ROLLUP"}, " TR.:19", "19"},
      {{"key UP"}, " TR.:36", "19"},
      {{"key ROLLDOWN"}, " TR.:27", "10"},
      {{"key ROLLDOWN"}, " TR.:18", " 1"},
      {{"key ROLLDOWN"}, " TR.:18", " 1"},
      {{"key SHIFT+ROLLUP", "key HOME"}, " TR.: 2", " 2"},
      // ROLL DOWN with the list from track 2 and the cursor on track 10.
      {{"key DOWN", "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key DOWN",
        "key ROLLDOWN"},
       " TR.: 1", " 1"},
      // TAB and the OPT.1 jumps bring the cursor's page into view.
      {{"key TAB", "type 30", "key RET"}, " TR.:30", "19"},
      {{"key OPT.1+5"}, " TR.: 5", " 1"},
      {{"key TAB", "type 12", "key RET"}, " TR.:12", " 1"},
      {{"key ROLLUP", "key OPT.1+2"}, " TR.: 2", " 1"},
      {{"key TAB", "type 37", "key RET"}, " TR.: 2", " 1"},
      {{"key TAB", "type 9", "key ESC"}, " TR.: 2", " 1"},
      {{"key OPT.1+ENTER"}, " TR.:18", " 1"},
      {{"key ROLLUP", "key ROLLUP", "key OPT.1+="}, " TR.:17", "10"},
      {{"key OPT.1+,"}, " TR.:11", "10"},
  };
  temp_dir d;
  rcp_builder b(36);
  b.write(d.file("song.R36"));
  std::vector<std::string> list;
  for (const move_case &m : moves) {
    list.insert(list.end(), m.keys.begin(), m.keys.end());
    list.push_back("!");
  }
  auto m = in_list(d.file("song.R36"), list);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  for (std::size_t i = 0; i < std::size(moves); ++i) {
    EXPECT_EQ(banner_track(m.at(i)), moves[i].track) << "step " << i;
    EXPECT_EQ(first_shown(m.at(i)), moves[i].first) << "step " << i;
  }
}

TEST(TrackListKeys, ColumnsCycleBothWays) {
  temp_dir d;
  rcp_builder b;
  b.write(d.file("song.rcp"));
  // LEFT from the track number reaches the memo, RIGHT from the memo the
  // track number and then the mode.
  auto m = in_list(d.file("song.rcp"), {"key DOWN", "key LEFT", "key RET", "line Wrapped", "key RIGHT",
                                        "key RIGHT", "key +!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(memo_of(m.at(0), 2), "Wrapped");
  EXPECT_EQ(cell(m.at(0), 2, 0), "Mute");
  EXPECT_EQ(cell(m.at(0), 1, 0), "Play");
}

TEST(TrackListKeys, ShiftedModesAndResetsReachEveryOtherTrack) {
  temp_dir d;
  rcp_builder b;
  for (int t = 0; t < 18; ++t) b.track(t).channel(t).step(t + 1);
  b.write(d.file("song.rcp"));
  // SHIFT+M in the mode column on track 5: every other track muted. SHIFT
  // and space in the step shift column on track 3: the others reset.
  auto m = in_list(d.file("song.rcp"), {"key OPT.1+5", "key RIGHT", "key SHIFT+m", "key UP", "key UP", "key RIGHT",
                                        "key RIGHT", "key SHIFT+SPACE!"},
                   save_to(d.file("out.rcp")));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  auto saved = rcp_tracks(file_bytes(d.file("out.rcp")));
  ASSERT_EQ(saved.size(), 18u);
  for (int t = 0; t < 18; ++t) {
    EXPECT_EQ(cell(m.at(0), t + 1, 0), t == 4 ? "Play" : "Mute") << t;
    EXPECT_EQ(saved[static_cast<std::size_t>(t)].head[7], t == 4 ? 0 : 1) << t;
    EXPECT_EQ(saved[static_cast<std::size_t>(t)].head[6], t == 2 ? 3 : 0) << t;
    EXPECT_EQ(cell(m.at(0), t + 1, 2), t == 2 ? "  3" : "  0") << t;
  }
}

TEST(TrackListKeys, OptionLettersRunTheProgramsOfTheConfiguration) {
  temp_dir d;
  rcp_builder b;
  b.write(d.file("song.rcp"));
  std::string mark = d.file("mark.txt");
  // #SUBPROG= A writes the track number and where it was started from.
  d.write(".quil2rc", "#SUBPROG=A,Mark,U,echo %t %s > " + mark + "\n");
  list_run m;
  m.r = run_script("idle\nkey E\nidle\n" +
                       steps({"key OPT.1+3", "key OPT.1+a", "key OPT.1+SHIFT+z", "key OPT.1+b", "key DOWN!"}),
                   {d.file("song.rcp")}, {"HOME=" + d.path});
  m.screens = screens_of(m.r.out);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(file_bytes(mark), "3 1\n") << m.r.out;
  // SHIFT: the #PROGRAM= letters, which only show the box.
  std::size_t box = m.r.out.find("ALERT: No optional functions are available yet.");
  ASSERT_NE(box, std::string::npos) << m.r.out;
  EXPECT_EQ(m.r.out.find("ALERT:", box + 1), std::string::npos) << "B has no program: nothing";
  EXPECT_EQ(banner_track(m.at(0)), " TR.: 4") << "the list goes on";
}

TEST(TrackListKeys, TsetOptSwapsTheShift) {
  temp_dir d;
  rcp_builder b;
  b.write(d.file("song.rcp"));
  d.write(".quil2rc", "#TSET_OPT=ON\n");
  list_run m;
  m.r = run_script("idle\nkey E\nidle\nkey OPT.1+a\nidle\n", {d.file("song.rcp")}, {"HOME=" + d.path});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_NE(m.r.out.find("ALERT: No optional functions are available yet."), std::string::npos) << m.r.out;
}

}  // namespace
}  // namespace quil::test
