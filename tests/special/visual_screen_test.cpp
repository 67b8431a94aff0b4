// The controller visual editor through the real program: V in the track
// editor on a marked range and at the end of the track, the screen's text
// fields in the narrow and the wide graph, the curve stored and saved, the
// mark of the track editor after a change, and five-digit step fields for
// long measures.
#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

const std::string SAVE = "key ESC\nidle\nkey ESC\nidle\nkey S\nfile ";

// Measure 1 notes, measure 2 three volumes between notes, measure 3 a note.
const events TUNE = {{60, 48, 40, 64}, {62, 48, 40, 64}, {64, 96, 40, 64}, {0xFD, 0, 0, 0},
                     {0xEB, 0, 7, 10}, {65, 48, 40, 64}, {0xEB, 0, 7, 90}, {67, 48, 40, 64},
                     {0xEB, 0, 7, 30}, {69, 96, 40, 64}, {0xFD, 0, 0, 0}, {71, 192, 180, 64},
                     {0xFD, 0, 0, 0}};

// Down to measure 2, marked up to measure 3.
const std::vector<std::string> MARK_M2 = {"key DOWN", "key DOWN", "key DOWN", "key DOWN", "key F6", "key DOWN",
                                          "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key DOWN"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

events saved(const std::string &path) {
  events e = saved_events(path, 0);
  for (auto &v : e)
    if (v[0] == 0xFD) v = {0xFD, 0, 0, 0};
  return e;
}

TEST(VisualScreen, FieldsOfTheNarrowGraph) {
  song s({{0, TUNE}});
  auto m = edit(s.path, with(MARK_M2, {"key V!", "key V!", "key RIGHT", "key SHIFT+UP", "key SPACE!", "key Y!",
                                       "key ESC!"}));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "EDIT MODE(P/V/E/M/N/C/K/T/R/U/X/nn/G) =");
  const screen &a = m.at(1);
  EXPECT_EQ(cells(a, 4, 40, 23), " CONTROLLER VISUAL EDIT");
  EXPECT_EQ(cells(a, 5, 45, 16), "VOLUME Edit Mode");
  EXPECT_EQ(cells(a, 26, 42, 43), "STEP=   1/   3    STEP TIME=  48   PARA= 10");
  EXPECT_EQ(cells(a, 27, 42, 9), "         ");
  EXPECT_EQ(cells(a, 29, 66, 27), "Y-ZOOM= 1     TOTAL ST= 192");
  // The track editor's lines stay in the left half.
  EXPECT_EQ(line(a, 4), "    2    1:VOLUME            7    10");
  EXPECT_EQ(cells(a, 31, 0, 20), "  TOP POSI LAST POS ");
  const screen &b = m.at(2);
  EXPECT_EQ(cells(b, 26, 42, 43), "STEP=   2/   3    STEP TIME=  48   PARA=100");
  EXPECT_EQ(cells(b, 27, 42, 9), "SUB =   2");
  EXPECT_EQ(cells(m.at(3), 29, 66, 9), "Y-ZOOM= 2");
  // ESC leaves the track as it was, the cursor on the range's start.
  const screen &c = m.at(4);
  EXPECT_EQ(cells(c, 4, 40, 23), std::string(23, ' '));
  EXPECT_EQ(header(c).substr(0, 16), " TR.: 1 MEAS:   ");
  EXPECT_EQ(line(c, 6), "         2:VOLUME            7    90");
}

TEST(VisualScreen, WideGraphAndNewDataAtTheEnd) {
  song s({{0, TUNE}});
  std::string out = s.d.file("out.rcp");
  auto m = edit(s.path,
                {"key F2", "key SHIFT+V", "key P!", "type 96", "key RET!", "type /4", "key RET", "key SPACE", "key F2",
                 "key SHIFT+UP", "key SHIFT+UP", "key SHIFT+UP", "key F3!", "key RET!"},
                SAVE + out + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "PITCH TOTAL ST=");
  EXPECT_EQ(cells(m.at(1), 1, 25, 6), "COUNT=");
  const screen &w = m.at(2);
  // The wide graph clears the text screen: no editor lines are left.
  EXPECT_EQ(line(w, 0), "");
  EXPECT_EQ(cells(w, 4, 1, 23), " CONTROLLER VISUAL EDIT");
  EXPECT_EQ(cells(w, 5, 45, 15), "PITCH Edit Mode");
  EXPECT_EQ(cells(w, 26, 42, 45), "STEP=  24/  24    STEP TIME=   4   PARA= 2048");
  EXPECT_EQ(cells(w, 27, 42, 9), "SUB =   1");
  EXPECT_EQ(cells(w, 29, 80, 13), "TOTAL ST=  96");
  // Back in the editor on the end of the track, its frame drawn again.
  EXPECT_EQ(line(m.at(3), 8), END_LINE);
  EXPECT_EQ(cells(m.at(3), 5, 1, 10), " MEAS STEP");
  events want = TUNE;
  for (int j = 0; j < 24; ++j) {
    int v = j * 2048 / 23 + 8192;
    want.push_back({0xEE, 4, v & 0x7F, v >> 7});
  }
  want.push_back({0xFE, 0xFE, 0xFE, 0xFE});
  EXPECT_EQ(saved(out), want);
}

TEST(VisualScreen, TheEditorsMarkAfterTheCurve) {
  // Stored: the track changed under the mark, which is dropped, so COPY
  // and PASTE do nothing. Left with ESC: the mark stays and is copied.
  struct {
    const char *name;
    std::vector<std::string> keys;
    bool pasted;
  } cases[] = {
      {"stored", {"key V", "key V", "key F3", "key RET"}, false},
      {"left", {"key V", "key V", "key ESC"}, true},
  };
  for (const auto &c : cases) {
    song s({{0, TUNE}});
    std::string out = s.d.file("out.rcp");
    // The cursor comes back on the range's start: down to its end again.
    std::vector<std::string> keys = with(MARK_M2, c.keys);
    for (int i = 0; i < 7; ++i) keys.push_back("key DOWN");
    auto m = edit(s.path, with(keys, {"key F8", "key F9"}), SAVE + out + "\nidle\n");
    ASSERT_EQ(m.r.status, 0) << m.r.out;
    events e = saved(out);
    EXPECT_EQ(e.size(), TUNE.size() + 1 + (c.pasted ? 7 : 0)) << c.name;
  }
}

TEST(VisualScreen, StepFieldsOfLongMeasuresTakeFiveDigits) {
  // Time base 480: eight measures are 15,360 ticks.
  rcp_builder b;
  b.timebase(480);
  b.track(0).channel(0).events.clear();
  b.track(0).ev(60, 240, 200, 64).end();
  temp_dir d;
  std::string path = d.file("long.rcp");
  b.write(path);
  auto m = edit(path, {"key DOWN", "key V", "key V", "type 12000", "key RET", "type 3", "key RET!", "key Z",
                       "type 15361", "key RET!", "key ESC!", "key ESC"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 29, 80, 14), "TOTAL ST=12000");
  EXPECT_EQ(cells(m.at(0), 26, 60, 15), "STEP TIME= 4000");
  // A total above eight measures is refused and asked again.
  EXPECT_EQ(message(m.at(1)).substr(0, 21), "Too many data.  STEP=");
  EXPECT_EQ(cells(m.at(2), 29, 80, 14), "TOTAL ST=12000");
}

}  // namespace
}  // namespace quil::test
