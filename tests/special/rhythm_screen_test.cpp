// The rhythm pattern editor through the real program: the grid of a
// measure, the cell and step-time keys, steps in and out, measures cut,
// copied and pasted with the later references kept, new measures, a
// measure that does not fit, leaving without a change, and following the
// player until the song ends.
#include <sstream>
#include <string>
#include <vector>

#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

const std::vector<int> SAVED_END = {0xFE, 0xFE, 0xFE, 0xFE};

// Instruments 1-3 play keys 36, 38 and 42 (gates 1, 2, 1); the others none.
struct rhythm_song {
  temp_dir d;
  std::string path = d.file("beat.rcp");
  explicit rhythm_song(const events &evs, int tb = 48, int tempo = 120, int rhythm = 0x80) {
    rcp_builder b;
    b.timebase(tb).tempo(tempo);
    b.rhythm(0, "Bass Drum", 36, 1).rhythm(1, "Snare", 38, 2).rhythm(2, "Closed HH", 42, 1);
    b.track(0).rhythm(rhythm).channel(9).events.clear();
    for (const auto &e : evs) b.track(0).ev(e[0], e[1], e[2], e[3]);
    b.track(0).end();
    b.write(path);
  }
  // Leaves the rhythm editor, the track editor and the track list (escapes:
  // how many of them are open) and saves the song.
  std::string save(const std::string &name, int escapes = 3) const {
    std::string out;
    for (int i = 0; i < escapes; ++i) out += "key ESC\nidle\n";
    return out + "key S\nfile " + d.file(name) + "\nidle\n";
  }
  events saved(const std::string &name) const { return saved_events(d.file(name), 0); }
};

// Opens the rhythm editor with KIGOU, then runs the steps as edit does.
ed_run rhythm(const rhythm_song &s, std::vector<std::string> steps, const std::string &after = "") {
  steps.insert(steps.begin(), "key KIGOU");
  return edit(s.path, steps, after);
}

// A screen row built from texts at columns, trailing blanks cut.
std::string row_of(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string r(96, ' ');
  for (const auto &[col, text] : parts) r.replace(static_cast<std::size_t>(col), text.size(), text);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}
std::string trimmed(const screen &s, int r) {
  std::string t = s.at(static_cast<std::size_t>(r));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
// The cells of instrument row i (0-15): the text from column 21.
std::string cells(const screen &s, int i) {
  std::string t = trimmed(s, 8 + i);
  return t.size() > 21 ? t.substr(21) : "";
}

// A note with the gate and velocity given.
std::vector<int> n(int key, int st, int gt, int vel) { return {key, st, gt, vel}; }
std::vector<int> rest(int st) { return {0, st, 0, 0}; }
std::vector<int> code(int c, int b1 = 0, int b2 = 0, int b3 = 0) { return {c, b1, b2, b3}; }
const std::vector<int> FD = {0xFD, 0, 0, 0};

// Measure ends as saved: b1 and b2 as written, b3 the measure number.
events with_ends(events e) {
  e.push_back(SAVED_END);
  return e;
}
// The saved events with the bytes the song writer fills in made plain: the
// measure numbers of measure ends and the file offsets of references.
events plain_ends(events e) {
  for (auto &x : e) {
    if (x[0] == 0xFD) x = FD;
    if (x[0] == 0xFC) x = {0xFC, x[1], x[2] & 3, 0};
  }
  return e;
}

TEST(RhythmScreen, GridOfAMeasure) {
  rhythm_song s({n(42, 0, 1, 80), n(36, 12, 1, 100),  // a chord: bass drum and hi-hat
                 rest(12),                             // a step with nothing but time
                 code(0xEB, 0, 7, 100),                // a special step
                 n(50, 0, 5, 90), n(38, 12, 2, 127),   // key 50 is no instrument's
                 code(0xF9), n(36, 6, 1, 14), code(0xF8, 2), FD});
  auto m = rhythm(s, {"!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  const screen &g = m.at(0);
  EXPECT_EQ(trimmed(g, 3), row_of({{21, "MEMO:"}, {64, "TR.: 1"}, {72, "CH.:A10"}, {80, "USED:   10"}}));
  EXPECT_EQ(trimmed(g, 5), row_of({{2, "MEAS=   1"}, {46, "VEL OFF 1  2  3  4  5  6  7  8  9"}}));
  EXPECT_EQ(trimmed(g, 6), "    RHYTHM NAME   :STEP    4       8      12      16      20      24      28      32");
  EXPECT_EQ(trimmed(g, 8), row_of({{1, " 1 Bass Drum"}, {21, "8 - / - [ 1 ]"}}));
  EXPECT_EQ(trimmed(g, 9), row_of({{1, " 2 Snare"}, {21, "- - / 9 [ - ]"}}));
  EXPECT_EQ(trimmed(g, 10), row_of({{1, " 3 Closed HH"}, {21, "6 - / - [ - ]"}}));
  for (int i = 3; i < 16; ++i)
    EXPECT_EQ(trimmed(g, 8 + i), row_of({{1, (i < 9 ? " " : "") + std::to_string(i + 1)}, {21, "- - / - [ - ]"}}));
  // Step times under their columns: even steps, odd steps; the special
  // steps' times are 0 or they start with a repeat mark.
  EXPECT_EQ(trimmed(g, 25), row_of({{19, " 12"}}));
  EXPECT_EQ(trimmed(g, 26), row_of({{2, "VEL : 100"}, {21, " 12  12   6"}}));
  EXPECT_EQ(trimmed(g, 27), row_of({{2, " GT :   1"}}));
  // The repeat plays its step twice.
  EXPECT_EQ(trimmed(g, 29), row_of({{69, "TOTAL:   48"}}));
}

TEST(RhythmScreen, SameMeasureBannerAndTheOtherHalf) {
  rhythm_song s({n(36, 12, 1, 100), FD, code(0xFC, 0), FD});
  // ROLL UP to the reference; SHIFT + ROLL DOWN shows instruments 17-32.
  auto m = rhythm(s, {"key ROLLUP!", "key 5!", "key SHIFT+ROLLDOWN!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(trimmed(m.at(0), 5).substr(0, 35), "  MEAS=   2   === SAME MEAS   1 ===");
  EXPECT_EQ(cells(m.at(0), 0), "");
  EXPECT_EQ(message(m.at(1)), "This measure is SAME MEAS. Cannot edit.");
  EXPECT_EQ(trimmed(m.at(2), 8).substr(0, 3), " 17");
  EXPECT_EQ(trimmed(m.at(2), 23).substr(0, 3), " 32");
}

TEST(RhythmScreen, MeasureMoves) {
  rhythm_song s({n(36, 48, 1, 100), FD, n(38, 48, 2, 100), FD, n(42, 48, 1, 100), FD});
  // ROLL UP (also when its code carries CTRL-R's character), CTRL-C, ROLL
  // DOWN and CTRL-R move by one measure up to the last one, the one holding
  // the end event; F1 and F2 go to the first and the last, TAB to the
  // measure typed when the track has it.
  std::vector<std::string> keys = {"key 0x3812", "key CTRL+c", "key ROLLUP", "key ROLLUP", "key CTRL+r",
                                   "key ROLLDOWN", "key F1",     "key ROLLDOWN", "key F2",   "key TAB\ntype 2\nkey RET",
                                   "key TAB\ntype 9\nkey RET"};
  for (auto &k : keys) k += "!";
  auto m = rhythm(s, keys);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const int want[] = {2, 3, 4, 4, 3, 2, 1, 1, 4, 2, 2};
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(trimmed(m.at(i), 5).substr(0, 11), "  MEAS=   " + std::to_string(want[i])) << keys[i];
}

TEST(RhythmScreen, TheTrackEditorGoesOnAtTheMeasureLeftWithTheMarkDropped) {
  rhythm_song s({n(36, 48, 1, 100), FD, n(38, 48, 2, 100), FD, n(42, 48, 1, 100), FD});
  // A mark set on line 1, then the rhythm editor left on measure 2: the
  // cursor is on measure 2's first line (window row 2), and no mark is left.
  auto m = edit(s.path, {"key F6", "reversed", "key KIGOU", "key ROLLUP", "key ESC", "reversed"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // The reversed cells of the window rows (the label bar's are left out).
  std::istringstream in(m.r.out);
  std::vector<std::string> rev;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("reversed:", 0) != 0) continue;
    std::istringstream items(l.substr(9));
    std::string cells, item;
    while (items >> item)
      if (std::stoi(item) < 30) cells += " " + item;
    rev.push_back(cells);
  }
  ASSERT_EQ(rev.size(), 2u) << m.r.out;
  EXPECT_NE(rev[0].find(" 6:1-11"), std::string::npos) << rev[0];  // the mark bar
  EXPECT_EQ(rev[1], " 8:12-19");
}

// Four steps of bass drum at level 4 (56) and step time 12 in measure 1.
events four_steps() {
  events e;
  for (int i = 0; i < 4; ++i) e.push_back(n(36, 12, 1, 56));
  e.push_back(FD);
  return e;
}

struct key_case {
  const char *name;
  std::vector<std::string> keys;
  events want;  // measure 1 as saved, plain measure ends
};

class CellKeys : public ::testing::TestWithParam<key_case> {};

TEST_P(CellKeys, Saved) {
  const key_case &c = GetParam();
  rhythm_song s(four_steps());
  auto m = rhythm(s, c.keys, s.save("out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(plain_ends(s.saved("out.rcp")), with_ends(c.want));
}

void PrintTo(const key_case &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Rhythm, CellKeys,
    ::testing::Values(
        // Levels: digits, the level up and down keys (wrapping), RETURN with
        // a velocity; every cell takes the instrument's default gate.
        key_case{"Levels",
                 {"key 7", "key RIGHT", "key +", "key RIGHT", "key -", "key RIGHT", "key 0"},
                 {n(36, 12, 1, 98), n(36, 12, 1, 70), n(36, 12, 1, 42), rest(12), FD}},
        key_case{"LevelKeysWrap",
                 {"key 9", "key .", "key RIGHT", "key 0", "key ,", "key RIGHT", "key SPACE", "key RIGHT", "key <"},
                 {rest(12), n(36, 12, 1, 126), n(36, 12, 1, 70), n(36, 12, 1, 42), FD}},
        key_case{"ReturnTypesAVelocity",
                 {"key DOWN", "key RET", "type 100", "key RET", "key RET", "type 200", "key RET"},
                 {n(36, 0, 1, 56), n(38, 12, 2, 100), n(36, 12, 1, 56), n(36, 12, 1, 56), n(36, 12, 1, 56), FD}},
        // The step-time row: one up, ten up and down, a digit typed (the
        // cursor moves on after storing), clamped at 0.
        key_case{"StepTimes",
                 {"key UP", "key +", "key RIGHT", "key >", "key RIGHT", "key <", "key <", "key RIGHT", "key 3",
                  "type 00", "key RET", "key 5", "key ESC"},
                 {n(36, 13, 1, 56), n(36, 22, 1, 56), n(36, 0, 1, 56), n(36, 255, 1, 56), FD}},
        // A digit cancelled with ESC does not move the cursor: the next
        // digit goes into the same step.
        key_case{"CancelledDigitStays",
                 {"key UP", "key 4", "key ESC", "key 6", "key RET"},
                 {n(36, 6, 1, 56), n(36, 12, 1, 56), n(36, 12, 1, 56), n(36, 12, 1, 56), FD}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RhythmScreen, StepsInOutAndBackKeepTheMeasureLength) {
  rhythm_song s({n(36, 12, 1, 56), n(38, 12, 2, 100), n(42, 12, 1, 80), n(36, 12, 1, 56), FD});
  // F10 opens an empty step of no time; DEL takes one out (the measure
  // shortens) and UNDO puts it back elsewhere.
  // RIGHT does not pass an empty step: LEFT goes round to the last one.
  auto m = rhythm(s, {"key RIGHT", "key F10!", "key LEFT", "key LEFT", "key LEFT", "key LEFT", "key DEL!",
                      "key RIGHT", "key UNDO!"},
                  s.save("out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 0), "4   - - 4");
  EXPECT_EQ(trimmed(m.at(0), 29), row_of({{69, "TOTAL:   48"}}));
  EXPECT_EQ(trimmed(m.at(1), 29), row_of({{69, "TOTAL:   36"}}));
  EXPECT_EQ(trimmed(m.at(2), 29), row_of({{69, "TOTAL:   48"}}));
  EXPECT_EQ(plain_ends(s.saved("out.rcp")),
            with_ends({n(36, 12, 1, 56), n(42, 12, 1, 80), n(38, 12, 2, 100), n(36, 12, 1, 56), FD}));
}

// Measures 1-3 and references to measures 1 and 3 after them.
events referenced() {
  return {n(36, 48, 1, 100), FD, n(38, 48, 2, 100), FD, n(42, 48, 1, 100), FD, code(0xFC, 0), code(0xFC, 2)};
}

TEST(RhythmScreen, CutAndPasteKeepLaterReferences) {
  rhythm_song s(referenced());
  // Measure 2 cut (measure 3 takes its place), then pasted in front of
  // measure 1: the references follow the measures they name.
  auto m = rhythm(s, {"key ROLLUP", "key F7!", "key F1", "key F9!"}, s.save("out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(trimmed(m.at(0), 5).substr(0, 11), "  MEAS=   2");
  EXPECT_EQ(cells(m.at(0), 2), "8");
  EXPECT_EQ(cells(m.at(1), 1), "8");
  events want = {n(38, 48, 2, 100), FD, n(36, 48, 1, 100), FD, n(42, 48, 1, 100), FD, code(0xFC, 1), code(0xFC, 2)};
  EXPECT_EQ(plain_ends(s.saved("out.rcp")), with_ends(want));
}

TEST(RhythmScreen, CopyPasteAndTheReferencedMeasureCut) {
  rhythm_song s(referenced());
  // F8 on measure 1 and F9 on measure 3; then measure 1, which the first
  // reference names, is cut: that reference gets its events, the editor
  // ends (the cut measure was the first).
  auto m = rhythm(s, {"key F8", "key ROLLUP", "key ROLLUP", "key F9", "key F1", "key F7"}, s.save("out.rcp", 2));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  events want = {n(38, 48, 2, 100), FD, n(36, 48, 1, 100), FD, n(42, 48, 1, 100), FD,
                 n(36, 48, 1, 100), FD, code(0xFC, 2)};
  EXPECT_EQ(plain_ends(s.saved("out.rcp")), with_ends(want));
}

TEST(RhythmScreen, NewMeasuresAtTheEnd) {
  rhythm_song s({n(36, 48, 1, 100), FD});
  // TOROKU in the track editor opens a new measure after the last one;
  // TOROKU in the rhythm editor another. Both are written though unchanged.
  auto m = edit(s.path, {"key TOROKU!", "key 5", "key TOROKU!"}, s.save("out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(trimmed(m.at(0), 5).substr(0, 11), "  MEAS=   2");
  EXPECT_EQ(trimmed(m.at(1), 5).substr(0, 11), "  MEAS=   3");
  events want = {n(36, 48, 1, 100), FD, n(36, 12, 1, 70)};
  for (int i = 0; i < 15; ++i) want.push_back(rest(12));
  want.push_back(FD);
  for (int i = 0; i < 16; ++i) want.push_back(rest(12));
  want.push_back(FD);
  EXPECT_EQ(plain_ends(s.saved("out.rcp")), with_ends(want));
}

TEST(RhythmScreen, EmptyMeasureAtTimeBase480CannotBeEdited) {
  rhythm_song s({}, 480);
  // An empty track: 1920 ticks would need 160 steps of 12.
  auto m = edit(s.path, {"key TOROKU!", "key 5!", "key F10"}, s.save("out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "This track has too many steps. Cannot edit.");
  EXPECT_EQ(cells(m.at(0), 0), "");
  EXPECT_EQ(message(m.at(1)), "This track has too many steps. Cannot edit.");
  EXPECT_EQ(s.saved("out.rcp"), events{SAVED_END});
}

TEST(RhythmScreen, LeavingWithoutAChangeWritesNothing) {
  rhythm_song s({n(42, 0, 1, 80), n(36, 12, 1, 100), rest(12), code(0xEB, 0, 7, 100), n(50, 12, 5, 90), FD,
                 n(38, 12, 2, 100), code(0xFC, 0)});
  // Every measure visited, the level keys' cursor moves, the other half.
  auto base = edit(s.path, {}, s.save("plain.rcp"));
  auto m = rhythm(s, {"key ROLLUP", "key ROLLUP", "key F1", "key RIGHT", "key DOWN", "key SHIFT+ROLLUP",
                      "key F2", "key TAB", "type 2", "key RET"},
                  s.save("out.rcp"));
  ASSERT_EQ(base.r.status, 0) << base.r.out;
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(file_bytes(s.d.file("out.rcp")).substr(1414 + 44), file_bytes(s.d.file("plain.rcp")).substr(1414 + 44));
  // The first shown instrument is kept in the track's rhythm flag.
  EXPECT_EQ(static_cast<unsigned char>(file_bytes(s.d.file("out.rcp"))[1414 + 3]), 0x90);
}

TEST(RhythmScreen, FollowingThePlayerEndsWithTheSong) {
  // One measure at tempo 120: two seconds of song.
  rhythm_song s({n(36, 12, 1, 100), n(36, 180, 1, 100), FD});
  // While following, keys other than ESC and XF are passed over: the 9 is
  // not taken. Once the song has ended the editor takes keys again, its
  // cursor on the step played last.
  auto m = rhythm(s, {"key P", "key SHIFT+HOME", "key 9", "sleep 3000", "key DOWN", "key 5"}, s.save("out.rcp"));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(plain_ends(s.saved("out.rcp")), with_ends({n(36, 12, 1, 100), n(36, 0, 1, 100), n(38, 180, 2, 70), FD}));
}

TEST(RhythmScreen, AssignmentAndHelpScreensAndBack) {
  rhythm_song s({n(36, 48, 1, 100), FD});
  auto m = rhythm(s, {"key ?!", "key ESC!", "key HELP!", "key ESC!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  auto shows = [](const screen &sc, const std::string &text) {
    for (const auto &r : sc)
      if (r.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shows(m.at(0), "RHYTHM ASSIGN")) << m.r.out;
  EXPECT_TRUE(shows(m.at(2), "COMMAND HELP")) << m.r.out;
  for (int i : {1, 3}) {
    EXPECT_EQ(trimmed(m.at(i), 8), row_of({{1, " 1 Bass Drum"}, {21, "8"}})) << i;
    EXPECT_EQ(trimmed(m.at(i), 6), "    RHYTHM NAME   :STEP    4       8      12      16      20      24      28      32");
  }
}

// The note-ons heard ("port status key"), and how often the module
// set-up's exclusive was sent, between the screens `from` and `to` (0: the
// first) of a run.
struct sent {
  std::vector<std::string> ons;
  int setups = 0;
};
sent heard_between(const std::string &out, int from, int to) {
  sent h;
  std::istringstream in(out);
  std::string line;
  int screen = -1;
  while (std::getline(in, line)) {
    if (line == "----") ++screen;
    bool started = screen >= from && screen < to;
    int port = 0;
    long long us = 0;
    std::string hex;
    if (!started || !midi_line(line, &port, &us, &hex)) continue;
    if (hex.rfind("F0 41 10 42 12 40 00 7F", 0) == 0) ++h.setups;
    if (hex.size() == 8 && hex[0] == '9' && hex.substr(6) != "00")
      h.ons.push_back(std::to_string(port) + " " + hex.substr(0, 5));
  }
  return h;
}

TEST(RhythmScreen, PlayAndSetUpKeys) {
  rhythm_song s({n(36, 48, 1, 100), FD, n(38, 48, 2, 100), FD});
  // M plays measure 2 alone with its edit written back first; Z sends the
  // module set-up.
  auto m = rhythm(s, {"midi!", "key ROLLUP", "key 5", "key M", "sleep 500", "midi!", "key Z", "midi!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(heard_between(m.r.out, 0, 1).ons, (std::vector<std::string>{"0 99 24", "0 99 26"})) << m.r.out;
  EXPECT_EQ(heard_between(m.r.out, 1, 2).setups, 1) << m.r.out;
}

// The measure numbers shown and the steps marked while following, each
// change once, from samples of the screen and of its reversed cells.
struct followed {
  std::vector<int> measures, steps;
};
followed samples(const std::string &out) {
  followed f;
  auto add = [](std::vector<int> &v, int x) {
    if (v.empty() || v.back() != x) v.push_back(x);
  };
  for (const auto &sc : screens_of(out)) {
    std::string r = sc.at(5);
    if (r.rfind("  MEAS=", 0) == 0) add(f.measures, std::stoi(r.substr(7, 4)));
  }
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("reversed:", 0) != 0) continue;
    // The marked step reverses its column on the instrument rows.
    std::size_t at = line.find(" 8:");
    if (at == std::string::npos) continue;
    int col = std::stoi(line.substr(at + 3));
    if (col >= 21 && (col - 21) % 2 == 0) add(f.steps, (col - 21) / 2);
  }
  return f;
}

TEST(RhythmScreen, FollowingOpensTheMeasuresAsTheyPlay) {
  // Measure 2 is played twice, measure 4 plays measure 1 again; a step lasts
  // a quarter of a second at 120, and the song until its last note ends.
  rhythm_song s({n(36, 24, 1, 100), n(38, 24, 20, 100), FD, code(0xF9), n(42, 24, 1, 100), n(42, 24, 1, 100), FD,
                 code(0xF8, 2), n(36, 0, 1, 100), n(38, 24, 2, 100), FD, code(0xFC, 0)});
  std::string after = "key P\nidle\nkey SHIFT+HOME\n";
  for (int i = 0; i < 100; ++i) after += "sleep 25\nscreen\nreversed\n";
  auto m = rhythm(s, {}, after);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  followed f = samples(m.r.out);
  EXPECT_EQ(f.measures, (std::vector<int>{1, 2, 3, 1})) << m.r.out;
  // Measure 2's steps follow the repeat start, measure 3's the repeat end.
  EXPECT_EQ(f.steps, (std::vector<int>{0, 1, 2, 1, 2, 1, 0, 1})) << m.r.out;
}

}  // namespace
}  // namespace quil::test
