// The graphics view in-process: symbol indexes, the first shown position,
// the layout of the score and the controller graph (their position tables),
// the key in force at the start, the modes that draw nothing, the play marks
// and the data information window.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/glyphs.h"
#include "core/config_tables.h"
#include "core/event_fixture.h"
#include "core/event_text.h"
#include "host/screen_text.h"
#include "special/graphics_view.h"
#include "special/graphics_view_parts.h"
#include "ui/toolkit_fixture.h"

namespace quil::test {
namespace {

class GraphicsView : public ToolkitTest {
 protected:
  void SetUp() override {
    isxwin = 1;  // other tests of this program run without a window
    ToolkitTest::SetUp();
    fonload((std::string(QUIL_BIN_DIR) + "/../share/quil/conf/quil2.fon").c_str());
    home2(512);
    tbase = 48;
    bkey = 0;
    mtempo = 120;
    trrhy[0] = 0;
    mch[0] = 1;
    cplen = 0;
    grpmode = 1;
  }
  void TearDown() override {
    grpmode = 0;
    tbase = 48;
    cplen = 0;
    cmdflag = 0;
    ToolkitTest::TearDown();
  }
  static std::vector<std::pair<int, int>> entries(const view_table &t) {
    std::vector<std::pair<int, int>> v;
    for (int k = 0; k < t.n; ++k) v.push_back({t.pos[k], t.x[k]});
    return v;
  }
  static int count(int x0, int y0, int x1, int y1, int color) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += graph(x, y) == color;
    return n;
  }
  static void fill_text_zero() { std::memset(sTextVram, 0, sizeof sTextVram); }
  static int count_text_column(int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += sTextVram[y * SCREEN_W + x] != 0;
    return n;
  }
  // Columns of the text plane holding dots in lines y0-y1.
  static std::vector<int> text_columns(int y0, int y1) {
    std::vector<int> cols;
    for (int x = 0; x < SCREEN_W; ++x)
      for (int y = y0; y <= y1; ++y)
        if (sTextVram[y * SCREEN_W + x]) {
          cols.push_back(x);
          break;
        }
    return cols;
  }
};

std::vector<ev> repeat(const ev &e, int n) { return std::vector<ev>(static_cast<std::size_t>(n), e); }
std::vector<ev> join(std::vector<std::vector<ev>> parts) {
  std::vector<ev> all;
  for (auto &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(GraphicsView, SymbolIndexByDuration) {
  const int cases[][2] = {{1000, 0}, {168, 0}, {167, 1}, {120, 1}, {119, 2}, {84, 2}, {83, 3}, {60, 3},
                          {59, 4},   {48, 4},  {42, 4},  {41, 5},  {30, 5},  {29, 6}, {21, 6}, {20, 7},
                          {15, 7},   {14, 8},  {11, 8},  {10, 9},  {8, 9},   {7, 10}, {5, 10}, {4, 11}, {1, 11}};
  for (const auto &c : cases) EXPECT_EQ(st_cv(c[0]), c[1]) << c[0];
}

TEST_F(GraphicsView, FirstShownPositionIs160DotsBack) {
  struct row {
    const char *name;
    int tbase;
    std::vector<ev> events;
    int pos, want;
  } rows[] = {
      {"quarters at 48: four back", 48, repeat(note(60, 48), 8), 28, 12},
      {"a chord starts its step", 48,
       {note(60, 48), note(62, 48), note(64, 0), note(67, 0), note(72, 96), note(60, 48), note(60, 48)}, 28, 8},
      {"quarters at 120: 400 ticks", 120, repeat(note(60, 120), 8), 24, 8},
      {"eighths at 480: 1600 ticks", 480, repeat(note(60, 240), 9), 32, 4},
      {"the track start first", 48, repeat(note(60, 48), 4), 8, 0},
      {"control events count", 48, {note(60, 48), note(60, 48), timed(0xEB, 96, 7, 100), note(60, 48), note(60, 48)},
       16, 4},
      {"a continuation ends the chord", 48, {timed(0x98, 0), cont(), note(60, 0), note(64, 192), note(60, 48)}, 16, 8},
  };
  for (const row &r : rows) {
    tbase = r.tbase;
    lay(0, r.events);
    EXPECT_EQ(gra_add(r.pos, 0), r.want) << r.name;
  }
}

TEST_F(GraphicsView, StepsAdvanceByTheirAbsorbedDurationInBothPictures) {
  // A note whose step takes in the control after it (first column: 48
  // dots drawn 30 wide), a note, two rests taken as one step, a note.
  lay(0, {note(60, 24), timed(0xEB, 24, 7, 90), note(62, 48), note(60, 12, 0, 0), note(60, 12, 0, 0), note(64, 48)});
  grpmode = 3;
  gra(0, 0);
  using v = std::vector<std::pair<int, int>>;
  EXPECT_EQ(entries(score_table), (v{{0, 392}, {8, 422}, {12, 470}, {20, 494}, {24, 542}}));
  EXPECT_EQ(entries(graph_table), (v{{0, 392}, {4, 407}, {8, 422}, {12, 470}, {16, 482}, {20, 494}, {24, 542}}));

  // Every step of the score stands where the graph has it, also with a
  // compressed first step, a key change, repeats and a comment.
  lay(0, {note(60, 0), note(64, 96), timed(0xEB, 30, 10, 1), key_sig(0x0A), note(62, 36), comment(), cont(),
          note(60, 12), rep_start(), note(60, 24, 0, 0), timed(0xEE, 24, 0, 64), mend(), note(65, 24), rep_end(2),
          note(67, 48)});
  gra(0, 0);
  for (int k = 0; k < score_table.n; ++k) {
    bool found = false;
    for (int j = 0; j < graph_table.n; ++j)
      if (graph_table.pos[j] == score_table.pos[k]) found = graph_table.x[j] == score_table.x[k];
    EXPECT_TRUE(found) << "score step at " << score_table.pos[k];
  }
}

TEST_F(GraphicsView, StartKeyIsLookedForInTheMeasureOnly) {
  // The key signature area before the staves shows the key found walking
  // back from the first shown event: not past a same-measure reference.
  struct row {
    const char *name;
    std::vector<ev> events;
    int pos;
    bool sharps;
  } rows[] = {
      {"key at the start", join({{key_sig(0x02)}, repeat(note(62, 48), 6)}), 0, true},
      {"key before a bar line", join({{key_sig(0x02), note(62, 48), mend()}, repeat(note(62, 48), 6)}), 28, false},
      {"key before a reference", join({{key_sig(0x02), note(62, 48), same(0)}, repeat(note(62, 48), 6)}), 28, false},
  };
  for (const row &r : rows) {
    lay(0, r.events);
    fill(0, 512, 1023, 1023, 0);
    gra(r.pos, 0);
    EXPECT_EQ(count(348, 650, 391, 790, 15) > 0, r.sharps) << r.name;
  }
  // A rhythm track has no key.
  trrhy[0] = 0x80;
  lay(0, rows[0].events);
  fill(0, 512, 1023, 1023, 0);
  gra(0, 0);
  EXPECT_EQ(count(348, 650, 391, 790, 15), 0);
}

TEST_F(GraphicsView, ModesWithoutAPictureDrawNothing) {
  lay(0, {note(60, 48), timed(0xEB, 0, 7, 100), note(62, 48)});
  for (int mode : {0, 4, 5, 6, 7}) {
    _iocs_g_clr_on();
    fill_text_zero();
    grpmode = static_cast<u8>(mode);
    gra(0, 0);
    gra_c(0);
    EXPECT_EQ(count(0, 0, GRAPH_W - 1, GRAPH_H - 1, 0), GRAPH_W * GRAPH_H) << mode;
    EXPECT_TRUE(text_columns(0, SCREEN_H - 1).empty()) << mode;
  }
  // Beside the right editor half neither picture is drawn.
  grpmode = 3;
  edit_scr = 1;
  _iocs_g_clr_on();
  gra(0, 0);
  edit_scr = 0;
  EXPECT_EQ(count(0, 0, GRAPH_W - 1, GRAPH_H - 1, 0), GRAPH_W * GRAPH_H);
}

TEST_F(GraphicsView, LargeChordsAndValuesStayInsideThePicture) {
  // 200 notes in one step: the chord keeps 128 of them; a volume of 200, a
  // velocity of 200 and a full pitch bend are drawn at 127.
  std::vector<ev> chord = repeat(note(60, 0), 199);
  chord.push_back(note(72, 48));
  lay(0, chord);
  gra(0, 0);
  EXPECT_EQ(score_table.n, 2);
  EXPECT_GT(count(392, 600, 766, 851, 15), 0);

  grpmode = 2;
  const struct {
    ev e;
    int color;
  } levels[] = {{timed(0xEB, 0, 7, 200), 12}, {timed(0xEE, 0, 127, 127), 13}, {note(60, 48, 40, 200), 15}};
  for (const auto &l : levels) {
    // Expression stays at 127 (colour 9) unless the level drawn after it
    // covers it.
    lay(0, {timed(0xEB, 0, 11, 0), l.e, note(60, 48, 0, 0)});
    _iocs_g_clr_on();
    gra(0, 0);
    EXPECT_EQ(count(392, 512, 766, 727, l.color), 0) << l.color;
    EXPECT_GT(count(392, 746, 766, 746, l.color), 0) << l.color;
  }
}

TEST_F(GraphicsView, ModulationAndPanAreToldApartByTheirLine) {
  grpmode = 2;
  // Modulation 30 (solid) and pan 90 (dotted), both colour 10.
  lay(0, {timed(0xEB, 0, 1, 30), timed(0xEB, 0, 10, 90), note(60, 48, 0, 0), note(60, 48, 0, 0)});
  gra(0, 0);
  // The two rests make one step of 96 dots, drawn 54 wide in the first
  // column: their levels run from 392 on, the second rest's from 419.
  int mod = 1000 - 2 * 30, pan = 1000 - 2 * 90;
  EXPECT_EQ(count(393, mod, 418, mod, 10), 26);
  EXPECT_EQ(count(393, pan, 418, pan, 10), 13);
  for (int x = 394; x <= 418; x += 2) EXPECT_EQ(graph(x, pan), 10) << x;
}

TEST_F(GraphicsView, PlayMarksStandInTheStepBeingPlayed) {
  lay(0, {note(60, 24), note(62, 24), note(64, 0), note(67, 48), note(69, 24), mend(), note(71, 24)});
  grpmode = 3;
  gra(0, 0);
  ASSERT_EQ(score_table.n, 6);
  struct row {
    int pos;
    int score_x, graph_x;  // -1: no mark
  } rows[] = {
      // The chord note at 8 belongs to the step before the one it sounds
      // in, as the table has no entry of its own for it; the bar line at 20
      // has its entry in the graph only.
      {0, (392 + 416) / 2, 392},  {4, (416 + 440) / 2, 416}, {8, (416 + 440) / 2, 416},
      {12, (440 + 488) / 2, 440}, {16, (488 + 514) / 2, 488}, {20, (488 + 514) / 2, 512},
      {24, (514 + 538) / 2, 514}, {28, -1, -1},
  };
  for (const row &r : rows) {
    gra_c(r.pos);
    auto score = text_columns(80, 337), graph = text_columns(360, 486);
    EXPECT_EQ(score, r.score_x < 0 ? std::vector<int>{} : std::vector<int>{r.score_x}) << r.pos;
    EXPECT_EQ(graph, r.graph_x < 0 ? std::vector<int>{} : std::vector<int>{r.graph_x}) << r.pos;
  }
  // The graph alone: its mark spans the taller graph; the exclusive view
  // has none.
  grpmode = 2;
  gra(0, 0);
  gra_c(4);
  EXPECT_EQ(count_text_column(416, 232, 486), 255);
  grpmode = 4;
  gra_c(4);
  EXPECT_TRUE(text_columns(0, SCREEN_H - 1).empty());
}

// The window's text: rows 4-29 from column 40, 16 characters, blanks cut.
std::vector<std::string> window() {
  std::vector<std::string> rows;
  std::string all = screen_text();
  std::size_t at = 0;
  for (int r = 0; r < 30; ++r) {
    std::size_t end = all.find('\n', at);
    std::string line = all.substr(at, end - at);
    at = end + 1;
    if (r < 4) continue;
    std::string t = line.size() > 40 ? line.substr(40, 16) : "";
    while (!t.empty() && t.back() == ' ') t.pop_back();
    rows.push_back(t);
  }
  return rows;
}

// A row of the window's body, which starts one column in.
std::string named(int c, const char *rest) { return " " + std::string(ctrl_type(c)) + rest; }
std::string short_named(int c, const char *rest) { return " " + std::string(ctrl_type(c)).substr(0, 5) + rest; }

TEST_F(GraphicsView, DataInformationOfAVariedTrack) {
  // Every kind of event the window follows, a controller number above 127
  // (ignored) and parameter numbers that store data entry values.
  auto c = [](int n, int v) { return timed(0xEB, 0, n, v); };
  lay(0, {timed(0xE6, 0, 2), c(7, 90), c(10, 30), c(11, 100), c(1, 20), c(64, 127), c(91, 50), c(93, 10), c(94, 5),
          c(5, 60), c(65, 127), c(99, 1), c(98, 8), c(6, 70), c(98, 33), c(6, 80), c(101, 0), c(100, 0), c(38, 3),
          c(0, 1), c(32, 2), timed(0xEC, 0, 5), timed(0xEE, 0, 104, 71), timed(0xE7, 0, 96), c(200, 5),
          note(60, 48), mend(), note(62, 24), note(64, 24)});
  const int cursor = 27 * 4;
  dat_info(cursor, 0);
  std::vector<std::string> page1 = window();
  ASSERT_EQ(page1.size(), 26u);
  std::vector<std::string> want = {
      "P.INFO.1 /TR.: 1", " MEAS:   2/   2",
      named(7, " :  90"), named(11, " : 100"), named(1, " :  20"), named(10, " :  30"), named(64, " : 127"),
      named(91, " :  50"), named(93, " :  10"), named(94, " :   5"), named(5, " :  60"), named(65, " : 127"),
      named(66, " :   0"), named(67, " :   0"), short_named(99, ":  1:  33"), short_named(101, ":  0:   0"),
      short_named(6, ": 80:   3"), " PITCH   : 1000", " TEMPO: 96( 180)", " MIDI CH.:A 2", " BANK MSB:  1",
      " BANK LSB:  2", " PROGRAM :  5", page1[23], " = TOTAL ST. =", "         48"};
  EXPECT_EQ(page1, want);
  EXPECT_FALSE(page1[23].empty()) << "the program's name";

  dat_info(cursor, 1);
  std::vector<std::string> page2 = window();
  ASSERT_EQ(page2.size(), 26u);
  EXPECT_EQ(page2[0], "P.INFO.2 /TR.: 1");
  EXPECT_EQ(page2[10], named(71, " :  80"));
  for (int r = 11; r <= 13; ++r) EXPECT_EQ(page2[static_cast<std::size_t>(r)], named(61 + r, " :  64")) << r;
  EXPECT_EQ(page2[14], " DECAY    : 64");
  EXPECT_EQ(page2[15], " VIB RATE : 70");
  EXPECT_EQ(page2[16], " VIB DEPTH: 64");
  EXPECT_EQ(page2[17], " VIB DELAY: 64");

  // While a range is marked the total is that of the range.
  cplen = -1;
  cpadd = 28 * 4;  // the mark after the cursor: the range is the cursor line
  dat_info(cursor, 0);
  EXPECT_EQ(window()[25], "         24");
}

TEST_F(GraphicsView, DataInformationFollowsReferencesAndTheChannel) {
  struct row {
    const char *name;
    std::vector<ev> events;
    int ch;
    u32 flags;
    const char *volume, *program;  // program "" when no program lines show
  } rows[] = {
      {"a reference replays its measure", {timed(0xEB, 0, 7, 90), mend(), timed(0xEB, 0, 7, 50), mend(), same(0),
                                           timed(0xEC, 0, 5), note(60, 48)},
       1, 0, " :  90", " PROGRAM :  5"},
      {"references that loop name nothing", {same(1), same(0), timed(0xEB, 0, 7, 77), note(60, 48)}, 1, 0, " :  77",
       " PROGRAM :  0"},
      {"program numbers from 1", {timed(0xEB, 0, 7, 90), timed(0xEC, 0, 5), note(60, 48)}, 1, 0x20, " :  90",
       " PROGRAM :  6"},
      {"no channel: no program", {timed(0xEB, 0, 7, 90), timed(0xEC, 0, 5), note(60, 48)}, 0, 0, " :  90", ""},
  };
  for (const row &r : rows) {
    lay(0, r.events);
    mch[0] = static_cast<u8>(r.ch);
    cmdflag = r.flags;
    dat_info(static_cast<int>(r.events.size() - 1) * 4, 0);
    std::vector<std::string> w = window();
    EXPECT_EQ(w[2], named(7, r.volume)) << r.name;
    EXPECT_EQ(w[22], r.program) << r.name;
    if (!*r.program) {
      EXPECT_EQ(w[23], "") << r.name;
    }
  }
}

}  // namespace
}  // namespace quil::test
