// The graphics view's keys in the track editor through quil2-script:
// CTRL+G steps the modes, CLR, W and I switch the view off, I and SHIFT+I
// show the data information, modes 5-7 of the configuration draw nothing,
// and the chord input shows its chord in the view.
#include <QImage>

#include <algorithm>

#include "console/screen.h"
#include "core/config_tables.h"

#include "track_editor_fixture.h"

namespace quil::test {
namespace {

bool has(const screen &s, const std::string &text) {
  for (const auto &row : s)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// The view's part of the screen (columns 41-95, rows 4-30) is blank.
bool view_blank(const screen &s) {
  for (std::size_t r = 4; r <= 30; ++r) {
    const std::string &row = s.at(r);
    if (row.size() > 41 && row.find_first_not_of(' ', 41) != std::string::npos) return false;
  }
  return true;
}

const std::string TITLE = "CONTROLLER GRAPHIC DISPLAY";

song varied() {
  return song({{0,
                {{0xEB, 0, 7, 90}, {60, 48, 40, 100}, {0xEB, 24, 10, 30}, {64, 24, 20, 80}, {0xFD, 0, 0, 0},
                 {67, 48, 40, 100}, {0x98, 0, 0, 0}, {0xF7, 0, 0x41, 0xF7}, {72, 96, 90, 110}}}});
}

TEST(TrackView, ModeKeysAndWhatSwitchesTheViewOff) {
  song s = varied();
  rc_home rc("#TIME_LAG=100\n");
  // CTRL+G: score, graph, both, the exclusive view (on the exclusive
  // line), off; then CLR and W switch a view off.
  auto m = edit(s.path,
                {"key CTRL+g!", "key CTRL+g!", "key CTRL+g!", "key CTRL+g", "key DOWN", "key DOWN", "key DOWN",
                 "key DOWN", "key DOWN", "key DOWN!", "key CTRL+g!", "key CTRL+g", "key CTRL+g!", "key CLR!", "key CTRL+g",
                 "key CTRL+g!", "key W!"},
                "", {}, rc.env());
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  ASSERT_GE(m.screens.size(), 9u) << m.r.out;
  EXPECT_FALSE(has(m.at(0), TITLE));
  EXPECT_FALSE(view_blank(m.at(0))) << "the score's clefs";
  EXPECT_TRUE(has(m.at(1), TITLE));
  EXPECT_TRUE(has(m.at(2), TITLE));
  EXPECT_TRUE(has(m.at(3), " Track Exclusive View"));
  EXPECT_TRUE(view_blank(m.at(4))) << "off";
  EXPECT_TRUE(has(m.at(5), TITLE));
  EXPECT_TRUE(view_blank(m.at(6))) << "CLR";
  EXPECT_TRUE(has(m.at(7), TITLE));
  EXPECT_FALSE(has(m.at(8), TITLE)) << "W";
}

// Rows 4-29 of the data information window, columns 40-55, blanks cut.
std::vector<std::string> info(const screen &s) {
  std::vector<std::string> rows;
  for (std::size_t r = 4; r <= 29; ++r) {
    std::string t = s.at(r).size() > 40 ? s.at(r).substr(40, 16) : "";
    while (!t.empty() && t.back() == ' ') t.pop_back();
    rows.push_back(t);
  }
  return rows;
}

TEST(TrackView, DataInformationPagesAtTheCursor) {
  song s = varied();
  rc_home rc("#TIME_LAG=100\n#GRAP_MODE=2\n");
  // I on the second note (after volume 90 and pan 30), SHIFT+I on the end
  // of the track.
  auto m = edit(s.path, {"!", "key DOWN", "key DOWN", "key DOWN", "key I!", "key DOWN", "key DOWN", "key DOWN",
                         "key DOWN", "key DOWN", "key SHIFT+i!"},
                "", {}, rc.env());
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  ASSERT_GE(m.screens.size(), 3u) << m.r.out;
  EXPECT_TRUE(has(m.at(0), TITLE)) << "#GRAP_MODE=2";
  std::vector<std::string> page1 = info(m.at(1));
  EXPECT_FALSE(has(m.at(1), TITLE)) << "the view is switched off first";
  EXPECT_EQ(page1[0], "P.INFO.1 /TR.: 1");
  EXPECT_EQ(page1[1], " MEAS:   1/   2");
  EXPECT_EQ(page1[2], " VOLUME   :  90");
  EXPECT_EQ(page1[5], " PANPOT   :  30");
  EXPECT_EQ(page1[19], " MIDI CH.:A 1");
  EXPECT_EQ(page1[22], " PROGRAM :  0");
  EXPECT_EQ(page1[24], " = TOTAL ST. =");
  EXPECT_EQ(page1[25], "         72");
  std::vector<std::string> page2 = info(m.at(2));
  EXPECT_EQ(page2[0], "P.INFO.2 /TR.: 1");
  EXPECT_EQ(page2[1], " MEAS:   2/   2");
  EXPECT_EQ(page2[14], " DECAY    : 64");
  EXPECT_EQ(page2[25], "        240");
}

TEST(TrackView, ModesFiveToSevenDrawNothing) {
  song s = varied();
  for (const char *mode : {"5", "6", "7"}) {
    rc_home rc(std::string("#TIME_LAG=100\n#GRAP_MODE=") + mode + "\n");
    auto m = edit(s.path, {"!", "key DOWN!", "key CTRL+g!"}, "", {}, rc.env());
    ASSERT_EQ(m.r.status, 0) << m.r.out;
    ASSERT_GE(m.screens.size(), 3u) << m.r.out;
    EXPECT_TRUE(view_blank(m.at(0))) << mode;
    EXPECT_TRUE(view_blank(m.at(1))) << mode;
    // The key goes on to off, and draws nothing either.
    EXPECT_TRUE(view_blank(m.at(2))) << mode;
  }
}

// The score's area of a screenshot.
QImage score_area(const std::string &png) {
  return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32).copy(320, 77, 448, 264);
}

TEST(TrackView, ChordInputShowsItsChordInTheScore) {
  song s({{0, {{60, 48, 40, 100}, {62, 48, 40, 100}}}});
  rc_home rc("#TIME_LAG=100\n#GRAP_MODE=1\n");
  // Before the chord input, its first chord, another type (F2), and the
  // view once the chord is entered.
  auto shot = [&](const char *name) { return "png " + s.d.file(name); };
  auto m = edit(s.path, {shot("before.png"), "key X", shot("major.png"), "key F2", shot("minor.png"), "key RET",
                         shot("entered.png")},
                "", {}, rc.env());
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  QImage before = score_area(s.d.file("before.png")), major = score_area(s.d.file("major.png")),
         minor = score_area(s.d.file("minor.png")), entered = score_area(s.d.file("entered.png"));
  ASSERT_FALSE(before.isNull());
  EXPECT_NE(before, major);
  EXPECT_NE(major, minor);
  EXPECT_EQ(minor, entered) << "the preview is the score of the chord entered";
}

// The columns of the score's area (lines 80-337) that a play mark covers:
// at least 200 dots of the text plane's colour 2 over the picture.
std::vector<int> mark_columns(const std::string &png) {
  QImage img = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  rgba c = color_from_word(gpal_no[2]);
  QRgb want = qRgb(c.r, c.g, c.b);
  std::vector<int> cols;
  for (int x = 320; x < 768 && !img.isNull(); ++x) {
    int n = 0;
    for (int y = 80; y <= 337; ++y) n += (img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    if (n >= 200) cols.push_back(x);
  }
  return cols;
}

TEST(TrackView, PlayMarksMoveWithTheSong) {
  // Eight eighths (a quarter of a second each at tempo 120) in two
  // measures; the score shows them 24 dots apart from 392, the mark
  // standing halfway through the step being played.
  events e;
  for (int i = 0; i < 8; ++i) {
    e.push_back({60 + i, 24, 20, 100});
    if (i == 3) e.push_back({0xFD, 0, 0, 0});
  }
  song s({{0, e}});
  rc_home rc("#TIME_LAG=100\n#GRAP_MODE=1\n");
  std::string after = "key p\nidle\nkey KANA\n";
  const int samples = 16;
  for (int i = 0; i < samples; ++i)
    after += "sleep 120\npng " + s.d.file("play" + std::to_string(i) + ".png") + "\n";
  after += "sleep 1000\nidle\npng " + s.d.file("ended.png") + "\n";
  auto m = edit(s.path, {}, after, {}, rc.env());
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  std::vector<int> seen;
  for (int i = 0; i < samples; ++i) {
    std::vector<int> cols = mark_columns(s.d.file("play" + std::to_string(i) + ".png"));
    if (cols.empty()) continue;
    ASSERT_EQ(cols.size(), 1u) << "one mark at a time, sample " << i;
    if (seen.empty() || seen.back() != cols[0]) seen.push_back(cols[0]);
  }
  ASSERT_GE(seen.size(), 3u) << "the mark moved with the song";
  // Steps start at 392, 416, 440, 464, then after the bar line (2 dots)
  // at 490, 514, 538, 562; the last ends at 586. A mark stands halfway
  // between a step and the next one.
  const std::vector<int> halfway = {404, 428, 452, 477, 502, 526, 550, 574};
  for (std::size_t k = 0; k < seen.size(); ++k) {
    EXPECT_NE(std::find(halfway.begin(), halfway.end(), seen[k]), halfway.end()) << seen[k];
    if (k > 0) {
      EXPECT_GT(seen[k], seen[k - 1]);
    }
  }
  EXPECT_TRUE(mark_columns(s.d.file("ended.png")).empty()) << "removed when following ends";
}

}  // namespace
}  // namespace quil::test
