// The controller visual editor through the real program: V in the track
// editor on a marked range and at the end of the track, the screen's text
// fields in the narrow and the wide graph, the curve stored and saved, the
// mark of the track editor after a change, and five-digit step fields for
// long measures.
#include "editor/track_editor_fixture.h"
#include "console/screen.h"
#include "core/config_tables.h"
#include "support/png_read.h"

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
  // The wide graph clears the text screen: no editor lines are left (row
  // 6 shows the time labels, 0 to 96 every 8 steps).
  EXPECT_EQ(line(w, 0), " 0   8  16  24  32  40  48  56  64  7");
  EXPECT_EQ(line(w, 1), "");
  EXPECT_EQ(line(w, 2), "");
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
                       "type 15361", "key RET!", "type 2", "key RET!", "key ESC!", "key ESC"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 29, 80, 14), "TOTAL ST=12000");
  EXPECT_EQ(cells(m.at(0), 26, 60, 15), "STEP TIME= 4000");
  // A total above eight measures is refused and asked again.
  EXPECT_EQ(message(m.at(1)).substr(0, 21), "Too many data.  STEP=");
  // So is one below a tick for each of the three entries.
  EXPECT_EQ(message(m.at(2)).substr(0, 20), "Too few data.  STEP=");
  EXPECT_EQ(cells(m.at(3), 29, 80, 14), "TOTAL ST=12000");
}

// The picture of the screen: graphics colours by number, and what the
// text plane shows of its colour 1 (the curve) and 2 (the cursor line)
// over them.
struct picture {
  png_image im;
  explicit picture(const std::string &path) : im(read_png(path)) {}
  static unsigned graph(int c) {
    rgba v = color_from_word(gpal_no[c]);
    return static_cast<unsigned>(v.r) << 16 | static_cast<unsigned>(v.g) << 8 | v.b;
  }
  bool is(int x, int y, int c) const { return im.at(x, y) == graph(c); }
  // The text plane's colours are laid over the graphics.
  bool curve(int x, int y) const { return (im.at(x, y) & graph(1)) == graph(1); }
  bool cursor(int x, int y) const { return (im.at(x, y) & graph(2)) == graph(2); }
  // Lines 128-384 on which dot x shows graphics colour c.
  std::vector<int> rows(int x, int c) const {
    std::vector<int> r;
    for (int y = 128; y <= 384; ++y)
      if (is(x, y, c)) r.push_back(y);
    return r;
  }
  // The dots from x0 to x1 on line y that show the curve.
  int curve_dots(int x0, int x1, int y) const {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += curve(x, y);
    return n;
  }
};

std::vector<int> every(int from, int to, int by) {
  std::vector<int> v;
  for (int y = from; y <= to; y += by) v.push_back(y);
  return v;
}

TEST(VisualScreen, GridAndCurveInThePicture) {
  song s({{0, TUNE}});
  auto shot = [&](const char *name) { return "png " + s.d.file(name); };
  auto m = edit(s.path, with(MARK_M2, {"key V", "key V!", shot("volume.png"), "key RIGHT", "key Y!",
                                       shot("zoomed.png"), "key ESC"}));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  picture a(s.d.file("volume.png")), b(s.d.file("zoomed.png"));
  ASSERT_EQ(a.im.w, 768);
  ASSERT_EQ(b.im.w, 768);
  EXPECT_EQ(cells(m.at(0), 26, 42, 43), "STEP=   1/   3    STEP TIME=  48   PARA= 10");
  EXPECT_EQ(cells(m.at(1), 29, 66, 9), "Y-ZOOM= 2");

  // The narrow graph: the frame at 319 and 767 (lines 76-489 of the
  // screen, which shows the lower graphics page).
  for (int y = 80; y <= 485; y += 15) {
    EXPECT_TRUE(a.is(319, y, 14) && a.is(767, y, 14)) << "frame at line " << y;
  }
  // Value lines every 16 lines (long ticks at 322), small ticks every 2
  // lines (at 320), the centre line across.
  EXPECT_EQ(a.rows(322, 14), every(128, 384, 16));
  EXPECT_EQ(a.rows(320, 14), every(128, 384, 2));
  for (int x = 319; x <= 767; x += 37) EXPECT_TRUE(a.is(x, 256, 14) || a.curve(x, 256)) << x;
  // Dotted: the value line at 144 between the time lines at 330 and 346,
  // the time line of step 8 (346) between the value lines at 128 and 144.
  for (int i = 331; i <= 345; ++i) {
    EXPECT_TRUE(a.is(i, 144, i % 2 ? 0 : 4)) << "value line, dot " << i;
    EXPECT_TRUE(a.is(346, i - 202, i % 2 ? 0 : 4)) << "time line, line " << i - 202;
  }
  // Time lines every 8 steps at 2 dots a step, the measure (192) solid.
  // Time lines every 8 steps at 2 dots a step, the measure (192) solid
  // (even dots: the dotted value lines cross it there).
  EXPECT_EQ(a.rows(714, 4), every(128, 384, 1));
  for (int x = 346; x < 714; x += 16) EXPECT_TRUE(a.is(x, 130, 4) && a.is(x, 131, 0)) << "time line at " << x;

  // The curve, 2 dots a tick from 330: 10, 90 and 30 (48, 48 and 96
  // ticks) at lines 256 - v,
  // joined by verticals, nothing after the last entry.
  EXPECT_EQ(a.curve_dots(331, 425, 246), 95);
  EXPECT_EQ(a.curve_dots(427, 521, 166), 95);
  EXPECT_EQ(a.curve_dots(523, 713, 226), 191);
  EXPECT_EQ(a.curve_dots(331, 425, 245) + a.curve_dots(331, 425, 247), 0);
  for (int y = 166; y <= 246; y += 8) EXPECT_TRUE(a.curve(426, y)) << y;
  for (int y = 166; y <= 226; y += 6) EXPECT_TRUE(a.curve(522, y)) << y;
  EXPECT_EQ(a.curve_dots(715, 760, 226), 0);
  // The cursor's line on the first entry.
  for (int y = 128; y <= 384; y += 32) EXPECT_TRUE(a.cursor(330, y) && !a.cursor(426, y)) << y;

  // Zoom 2 draws 2v - 127; the cursor went to the second entry.
  EXPECT_EQ(b.curve_dots(331, 425, 256 - (2 * 10 - 127)), 95);
  EXPECT_EQ(b.curve_dots(427, 521, 256 - (2 * 90 - 127)), 95);
  EXPECT_EQ(b.curve_dots(523, 713, 256 - (2 * 30 - 127)), 191);
  EXPECT_EQ(b.curve_dots(331, 425, 246), 0);
  for (int y : {128, 160, 192, 370, 384}) EXPECT_TRUE(b.cursor(426, y) && !b.cursor(330, y)) << y;
}

TEST(VisualScreen, BendGridAndCurveInTheWidePicture) {
  song s({{0, TUNE}});
  auto m = edit(s.path, {"key F2", "key SHIFT+V", "key P", "type 96", "key RET", "type /4", "key RET", "key SPACE",
                         "key F2", "key SHIFT+UP", "key SHIFT+UP", "key SHIFT+UP", "key F3!",
                         "png " + s.d.file("bend.png"), "key ESC"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  picture p(s.d.file("bend.png"));
  ASSERT_EQ(p.im.w, 768);
  EXPECT_EQ(cells(m.at(0), 26, 42, 45), "STEP=  24/  24    STEP TIME=   4   PARA= 2048");
  // A semitone grid of a 12-semitone range: the top line and 24 lines
  // from 256 + trunc(-1408 / 12) down to 256 + 1536 / 12, the centre too.
  std::vector<int> want = {128};
  for (int k = -1408; k <= 1536; k += 128) want.push_back(256 + k / 12);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(p.rows(10, 14), want);
  // 24 entries of 4 ticks, 16 dots each from 18: the line 0 ... 2048 at
  // lines 256 - v / 64.
  for (int j = 0; j < 24; ++j) {
    int v = j * 2048 / 23, x = 18 + 16 * j;
    EXPECT_EQ(p.curve_dots(x + 1, x + 15, 256 - (v >> 6)), 15) << "entry " << j;
  }
  EXPECT_EQ(p.curve_dots(403, 760, 224), 0);
}

TEST(VisualScreen, TimeLabelsStandApartAboveTheRuler) {
  // 102 ticks at 2 dots a tick: lines every 16 dots from 330, too close
  // for a label each; a label is left out where it would run into the one
  // before, so 0, 8, 24, ... 88 stand, their digits ending by their line.
  song s({{0, TUNE}});
  auto m = edit(s.path, {"key F2", "key V", "key V", "type 102", "key RET", "type 51", "key RET!",
                         "png " + s.d.file("labels.png"), "key ESC"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 29, 80, 13), "TOTAL ST= 102");
  // The labels as text, each at the cell nearest its first glyph.
  EXPECT_EQ(cells(m.at(0), 6, 40, 32), " 0 8  24  40  56  72  88        ");
  picture p(s.d.file("labels.png"));
  ASSERT_EQ(p.im.w, 768);
  // Runs of columns with ink of the grid colour above the ruler (which
  // starts at line 116), right of the frame; the glyphs of one label are
  // at most 2 apart.
  std::vector<std::pair<int, int>> runs;
  for (int x = 320; x < 768; ++x) {
    bool ink = false;
    for (int y = 96; y < 116; ++y) ink = ink || p.is(x, y, 4);
    if (!ink) continue;
    if (!runs.empty() && x - runs.back().second <= 3) runs.back().second = x;
    else runs.push_back({x, x});
  }
  std::vector<int> lines;
  for (const auto &r : runs) lines.push_back(r.second - 2);
  EXPECT_EQ(lines, (std::vector<int>{330, 346, 378, 410, 442, 474, 506}));
  for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_GE(runs[i].first - runs[i - 1].second, 8) << i;
}

TEST(VisualScreen, EscInAQuestionLeavesNoPrompt) {
  // ESC in the kind menu, in TOTAL ST, in COUNT and in the parameter
  // address: back in the track editor with the message line empty and
  // the track as it was.
  song s({{0, TUNE}});
  std::string out = s.d.file("out.rcp");
  auto m = edit(s.path,
                {"key V", "key ESC!", "key V", "key V", "key ESC!", "key V", "key V", "key RET", "key ESC!", "key V",
                 "key R", "key ESC!"},
                SAVE + out + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(message(m.at(i)), "") << i;
    EXPECT_EQ(line(m.at(i), 0), note_line(1, 1, "C 4", 60, 48, 40, 64)) << i;
  }
  EXPECT_EQ(saved(out), [] {
    events e = TUNE;
    e.push_back({0xFE, 0xFE, 0xFE, 0xFE});
    return e;
  }());
}

}  // namespace
}  // namespace quil::test
