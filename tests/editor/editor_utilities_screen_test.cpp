// The editor utilities through the real program: ramps and glides with
// their questions, bends typed as note names, R and T with their prompts,
// the expansion of references, the companion repeat and the part files
// with the file dialogs answered.
#include <algorithm>

#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

// Leaves the editor and the track list, then saves the song.
const std::string SAVE = "key ESC\nidle\nkey ESC\nidle\nkey S\nfile ";

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The events of track t of the saved song, measure-end numbers left out.
events saved(const std::string &path, int t) {
  events e = saved_events(path, t);
  for (auto &v : e)
    if (v[0] == 0xFD) v = {0xFD, 0, 0, 0};
  return e;
}

std::vector<int> bend(int st, int v) { return {0xEE, st, v & 0x7F, v >> 7}; }

struct ramp_run {
  const char *name;
  events track;
  std::vector<std::string> steps;
  events want;           // track 1 as saved
  std::string asked = "";  // the message line on the first marked screen
};

class RampKeys : public ::testing::TestWithParam<ramp_run> {};

TEST_P(RampKeys, Saved) {
  const ramp_run &c = GetParam();
  song s({{0, c.track}});
  std::string out = s.d.file("out.rcp");
  auto m = edit(s.path, c.steps, SAVE + out + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_FALSE(has(m.r.out, "Sanitizer")) << m.r.out;
  if (!c.asked.empty()) {
    EXPECT_EQ(message(m.at(0)), c.asked) << c.name;
  }
  events want = c.want;
  want.push_back({0xFE, 0xFE, 0xFE, 0xFE});
  EXPECT_EQ(saved(out, 0), want) << c.name;
}

const events VOLUME = {{0xEB, 48, 7, 0}, {0xEB, 24, 7, 100}};
const events TONE = {{60, 48, 40, 64}, {62, 48, 40, 64}};
const events GLIDE = {{60, 10, 8, 64}, {65, 10, 8, 64}};

INSTANTIATE_TEST_SUITE_P(
    Keys, RampKeys,
    ::testing::Values(
        ramp_run{"volume ramp", VOLUME, {"key \\!", "type 4", "key RET"},
                 {{0xEB, 12, 7, 0}, {0xEB, 12, 7, 25}, {0xEB, 12, 7, 50}, {0xEB, 12, 7, 75}, {0xEB, 24, 7, 100}},
                 "VOLUME COUNT="},
        ramp_run{"count above the step time", VOLUME, {"key \\", "type 49", "key RET"}, VOLUME},
        ramp_run{"count of one", VOLUME, {"key \\", "type 1", "key RET"}, VOLUME},
        ramp_run{"ESC in the count", VOLUME, {"key \\", "type 4", "key ESC"}, VOLUME},
        ramp_run{"bend to a whole tone keeps the note", TONE, {"key \\!", "type 2", "key RET"},
                 {{60, 0, 40, 64}, bend(24, 8192), bend(24, 8192 + 682), {62, 48, 40, 64}}, "PITCH BEND COUNT="},
        ramp_run{"glide on white keys", GLIDE, {"key |!", "type x", "type 1"},
                 {{60, 3, 8, 64}, {62, 3, 8, 64}, {64, 4, 8, 64}, {65, 10, 8, 64}}, "Mode: (w=1/w+b=2)"},
        ramp_run{"glide on every key with SHIFT", GLIDE, {"key SHIFT+\\", "type 2"},
                 {{60, 2, 8, 64}, {61, 2, 8, 64}, {62, 2, 8, 64}, {63, 2, 8, 64}, {64, 2, 8, 64}, {65, 10, 8, 64}}},
        ramp_run{"glide cancelled", GLIDE, {"key |", "key ESC"}, GLIDE},
        ramp_run{"no ramp between a note and a controller", {{60, 10, 8, 64}, {0xEB, 0, 7, 0}}, {"key \\!"},
                 {{60, 10, 8, 64}, {0xEB, 0, 7, 0}}, ""},
        // A bend typed as a note name on a PITCH line: from the note before.
        ramp_run{"bend typed as a note", {{60, 48, 40, 64}, {0xEE, 0, 0, 64}}, {"key DOWN", "type D4", "key RET"},
                 {{60, 48, 40, 64}, bend(0, 9557)}},
        ramp_run{"bend typed below the note", {{60, 48, 40, 64}, {0xEE, 0, 0, 64}},
                 {"key DOWN", "type A3", "key RET"}, {{60, 48, 40, 64}, bend(0, 8192 - 2048)}},
        ramp_run{"note name without a note before", {{0xEE, 0, 0, 64}, {60, 48, 40, 64}}, {"type E4", "key RET"},
                 {{0xEE, 0, 0, 64}, {60, 48, 40, 64}}},
        ramp_run{"new bend line given as a note", {{60, 48, 40, 64}},
                 {"key DOWN", "key /", "type P", "key RET", "key RET", "type E4", "key RET"},
                 {{60, 48, 40, 64}, bend(0, 8192 + 2730)}}),
    [](const auto &info) {
      std::string n = info.param.name;
      for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(ReplicateKeys, PromptsStepBackAndAskAgain) {
  // Track 1: two measures and a reference to the second; track 2 the source.
  song s({{0, {{48, 48, 40, 64}, {0xFD, 0, 0, 0}, {50, 48, 40, 64}, {0xFD, 0, 0, 0}, {0xFC, 1, 0, 0}}},
          {1, {{60, 48, 40, 64}, {0xFD, 0, 0, 0}, {62, 48, 40, 64}, {0xFD, 0, 0, 0}, {64, 48, 40, 64}, {0xFD, 0, 0, 0}}}});
  std::string out = s.d.file("out.rcp");
  // Each field holds its value; CLR empties it for a new one.
  auto m = edit(s.path,
                {"key DOWN", "key DOWN", "key R!",                       // in front of measure 2
                 "key CLR", "type 2", "key RET", "key CLR", "type 2", "key RET!",  // track 2 from measure 2
                 "type 3", "key RET", "key ESC!",                        // END 23, then back from TIMES to END
                 "key CLR", "type 1", "key RET!",                        // END below TOP: asked again
                 "key CLR", "type 2", "key RET", "key BS", "type 2", "key RET",  // END 2, TIMES 2
                 "type 30", "key RET!",                                  // BIAS out of range
                 "key CLR", "type 12", "key RET!"},
                SAVE + out + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "Replicate TR.=1   TOP=1    END=1    TIMES=1  BIAS=");
  EXPECT_EQ(message(m.at(1)), "Replicate TR.=2   TOP=2    END=2    TIMES=1  BIAS=");
  EXPECT_EQ(message(m.at(2)), "Replicate TR.=2   TOP=2    END=23   TIMES=1  BIAS=");
  EXPECT_EQ(message(m.at(3)), "Replicate TR.=2   TOP=2    END=23   TIMES=1  BIAS=");
  EXPECT_EQ(message(m.at(4)), "Replicate TR.=2   TOP=2    END=2    TIMES=2  BIAS=");
  EXPECT_EQ(message(m.at(5)), "");
  events want = {{48, 48, 40, 64}, {0xFD, 0, 0, 0}, {74, 48, 40, 64}, {0xFD, 0, 0, 0}, {74, 48, 40, 64},
                 {0xFD, 0, 0, 0},  {50, 48, 40, 64}, {0xFD, 0, 0, 0}, {0xFC, 3, 0, 0}, {0xFE, 0xFE, 0xFE, 0xFE}};
  events got = saved(out, 0);
  for (auto &e : got)
    if (e[0] == 0xFC) e[2] = e[3] = 0;  // the offset of the measure in the file
  EXPECT_EQ(got, want);
}

TEST(ReplicateKeys, AllTracksAndTheRangeToOthers) {
  const events one = {{60, 48, 40, 64}, {0xFD, 0, 0, 0}, {62, 48, 40, 64}, {0xFD, 0, 0, 0}};
  song s({{0, one}, {2, {{70, 48, 40, 64}, {0xFD, 0, 0, 0}}}});
  std::string out = s.d.file("out.rcp");
  auto m = edit(s.path,
                {"key SHIFT+R!", "key ESC!",                             // ESC at TOP ends
                 "key SHIFT+R", "key RET", "key RET", "key RET", "key RET",  // measure 1 once, at measure 1
                 "key F6", "key DOWN", "key DOWN", "key T!",            // rows 0-1 marked
                 "key CLR", "type 3", "key RET", "key CLR", "type 2", "key RET", "key RET", "key CLR", "type -12",
                 "key RET!"},
                SAVE + out + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "Replicate TR.=all TOP=1    END=1    TIMES=1  BIAS=");
  EXPECT_EQ(message(m.at(1)), "");
  EXPECT_EQ(message(m.at(2)), "Replicate2 TR.=1  TOP=1             TIMES=1  BIAS=");
  EXPECT_EQ(message(m.at(3)), "");
  const std::vector<int> end = {0xFE, 0xFE, 0xFE, 0xFE}, fd = {0xFD, 0, 0, 0};
  EXPECT_EQ(saved(out, 0), (events{{60, 48, 40, 64}, fd, {60, 48, 40, 64}, fd, {62, 48, 40, 64}, fd, end}));
  // Track 3: its own measure doubled, then the range, an octave down, at
  // the start of measure 2.
  EXPECT_EQ(saved(out, 2), (events{{70, 48, 40, 64}, fd, {48, 48, 40, 64}, fd, {70, 48, 40, 64}, fd, end}));
}

TEST(SameMeasureKeys, ExpansionOfTheTrackAndOfARange) {
  // Measure 2 and 4 refer to measure 1, measure 3 is a note.
  events t = {{60, 48, 40, 64}, {0xFD, 0, 0, 0}, {0xFC, 0, 0, 0}, {64, 48, 40, 64}, {0xFD, 0, 0, 0}, {0xFC, 0, 0, 0}};
  song s({{0, t}});
  std::string out = s.d.file("out.rcp");
  // The cursor on measure 3 stays on it.
  auto m = edit(s.path, {"key DOWN", "key DOWN", "key DOWN", "key CTRL+^!", "key DEL"}, SAVE + out + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "   2 measures are extracted.");
  const std::vector<int> end = {0xFE, 0xFE, 0xFE, 0xFE}, fd = {0xFD, 0, 0, 0};
  EXPECT_EQ(saved(out, 0), (events{{60, 48, 40, 64}, fd, {60, 48, 40, 64}, fd, fd, {60, 48, 40, 64}, fd, end}));
  // Only the marked range: the second reference stays.
  auto r = edit(s.path, {"key F6", "key DOWN", "key DOWN", "key DOWN", "key CTRL+^!"}, SAVE + out + "\nidle\n");
  ASSERT_EQ(r.r.status, 0) << r.r.out;
  EXPECT_EQ(message(r.at(0)), "   1 measures are extracted.");
  events got = saved(out, 0);
  for (auto &e : got)
    if (e[0] == 0xFC) e[2] = e[3] = 0;
  EXPECT_EQ(got, (events{{60, 48, 40, 64}, fd, {60, 48, 40, 64}, fd, {64, 48, 40, 64}, fd, {0xFC, 0, 0, 0}, end}));
}

TEST(RepeatKeys, CompanionLandsOnItsLine) {
  events t = {{0xF9, 0, 0, 0}, {60, 48, 40, 64}, {0xF9, 0, 0, 0}, {62, 48, 40, 64}, {0xF8, 2, 0, 0}, {64, 48, 40, 64},
              {0xF8, 3, 0, 0}};
  for (int i = 0; i < 30; ++i) t.push_back({65, 12, 10, 64});
  t.push_back({0xF9, 0, 0, 0});
  for (int i = 0; i < 30; ++i) t.push_back({67, 12, 10, 64});
  t.push_back({0xF8, 4, 0, 0});
  song s({{0, t}});
  std::string out = s.d.file("out.rcp");
  // From the outer start to its end, inside the window; DEL shows where the
  // cursor is. Then from the last end back to its start, 31 lines up, which
  // is placed on row 13.
  auto m = edit(s.path, {"key CTRL+]", "key DEL!", "key F2", "key UP", "key CTRL+]", "key DEL!", "key UP", "key CTRL+]!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  auto kind = [](const screen &sc, int r) {
    std::string l = line(sc, r);
    return l.size() > 11 ? l.substr(11, 4) : "";
  };
  const screen &a = m.at(0);
  EXPECT_EQ(kind(a, 4), "    ");  // the inner repeat end
  EXPECT_EQ(kind(a, 5), "E 4 ");
  EXPECT_EQ(kind(a, 6), "F 4 ") << m.r.out;  // the outer end is gone
  const screen &b = m.at(1);
  EXPECT_EQ(kind(b, 12), "F 4 ");
  EXPECT_EQ(kind(b, 13), "G 4 ") << m.r.out;  // the last start is gone
  EXPECT_EQ(kind(b, 14), "G 4 ");
  // On a note line the command finds nothing and says nothing.
  EXPECT_EQ(message(m.at(2)), "");
}

TEST(PartFileKeys, SaveLoadIntoAnotherTrackAndListAsText) {
  const std::vector<int> fd = {0xFD, 0, 0, 0}, end = {0xFE, 0xFE, 0xFE, 0xFE};
  song s({{0, {{60, 48, 40, 64}, fd, {62, 48, 40, 64}, fd, {64, 48, 40, 64}, fd}},
          {2, {{70, 48, 40, 64}, fd, {72, 48, 40, 64}, fd}}});
  std::string part = s.d.file("two.prt"), text = s.d.file("list"), out = s.d.file("out.rcp");
  auto m = edit(s.path,
                {"key S!",                                                          // nothing marked: no dialog
                 "key F6", "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key S", "file " + part + "!",
                 "key CTRL+t", "type 3", "key RET", "key F1", "key DOWN", "key DOWN",  // track 3, measure 2
                 "key L", "file " + part + "!",
                 "key F1", "key F6", "key DOWN", "key DOWN", "key O", "file " + text + "!"},
                SAVE + out + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_FALSE(has(m.r.out, "Sanitizer")) << m.r.out;
  EXPECT_EQ(message(m.at(1)), "");
  // The part file: identification, the track it came from, the byte count
  // and the two measures.
  std::string b = file_bytes(part);
  ASSERT_EQ(b.size(), 8u + 16u) << m.r.out;
  EXPECT_EQ(b.substr(0, 5), "RCPPR");
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(static_cast<unsigned char>(b[6]) | static_cast<unsigned char>(b[7]) << 8, 16);
  std::vector<int> codes;
  for (std::size_t i = 8; i < b.size(); i += 4) codes.push_back(static_cast<unsigned char>(b[i]));
  EXPECT_EQ(codes, (std::vector<int>{60, 0xFD, 62, 0xFD}));
  // Loaded in front of measure 2 of track 3.
  EXPECT_EQ(message(m.at(2)), "");
  EXPECT_EQ(line(m.at(2), 2), note_line(2, 1, "C 4", 60, 48, 40, 64));
  EXPECT_EQ(saved(out, 2), (events{{70, 48, 40, 64}, fd, {60, 48, 40, 64}, fd, {62, 48, 40, 64}, fd, {72, 48, 40, 64},
                                   fd, end}));
  // The text listing: one line per event of the range, ended by CR LF, in
  // a file named with the extension TXT.
  std::string listing = file_bytes(text + ".TXT");
  EXPECT_EQ(message(m.at(3)), "");
  ASSERT_EQ(std::count(listing.begin(), listing.end(), '\n'), 2) << listing;
  EXPECT_TRUE(has(listing, "A#4  70    48    40    64\r\n")) << listing;
}

TEST(PartFileKeys, RefusedPartsChangeNothing) {
  // A track one event short of 32 KB cannot take a part of 40 notes.
  rcp_builder big;
  big.track(0).events.clear();
  for (int i = 0; i < 8150; ++i) big.track(0).ev(60, 1, 1, 64);
  big.track(0).end();
  temp_dir d;
  std::string song_path = d.file("big.rcp");
  big.write(song_path);
  std::string part(8, '\0');
  part.replace(0, 5, "RCPPR");
  part[5] = 1;
  part[6] = static_cast<char>(160);
  for (int i = 0; i < 40; ++i) part += std::string{62, 48, 40, 64};
  d.write("forty.prt", part);
  d.write("bad.prt", "RCPXX" + std::string(20, '\0'));
  auto m = edit(song_path, {"key L", "file " + d.file("forty.prt") + "!", "key L", "file " + d.file("bad.prt") + "!",
                            "key L", "file!"},
                "", {"-M32"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "Part data too large.");
  EXPECT_TRUE(has(header(m.at(0)), "USED: 8150")) << header(m.at(0));
  EXPECT_EQ(message(m.at(1)), "Invalid file format.");
  EXPECT_EQ(line(m.at(2), 0), note_line(1, 1, "C 4", 60, 1, 1, 64));
}

}  // namespace
}  // namespace quil::test
