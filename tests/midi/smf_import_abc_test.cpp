// Files written by another program (abc2midi, from ABC notation) imported,
// then exported again with rcpconv: the notes (pitch, start, length, channel)
// and the tempo map must survive both ways.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "midi/smf_export.h"
#include "smf_import_fixture.h"
#include "support/core_env.h"
#include "support/smf_reader.h"

namespace quil::itest {
namespace {

// Two voices on channels 1 and 3: chords, triplets, notes tied over bar
// lines, a change of metre and two tempo changes.
const char tune[] = R"(X:1
T:Round trip
M:4/4
L:1/8
Q:1/4=96
K:D
V:1
%%MIDI program 0
d2 fa- a4 | [DFA]4 (3efg a2 | b8- | b4 [Q:1/4=132] a2 g2 |
f2 e2 d4 | [M:3/4] A2 B2 c2 | d6 | [Q:1/4=80] d3 c B A | d6 |]
V:2
%%MIDI channel 3
%%MIDI program 32
D,4 A,,4 | D,8 | G,,4 G,,4 | A,,8 |
D,2 A,,2 D,4 | [M:3/4] A,,6 | D,6 | G,,6 | D,6 |]
)";

// A single voice (abc2midi writes it as format 0) with repeated bars.
const char single[] = R"(X:2
T:Single
M:2/4
L:1/8
Q:1/4=120
K:C
|: c2 e2 | g4 | c2 e2 | g4 :| c'2 g2 | c4 |]
)";

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs abc2midi on the text; the MIDI file's bytes, or "" when abc2midi is
// missing.
std::string abc_to_midi(const char *abc) {
  if (std::system("command -v abc2midi >/dev/null 2>&1") != 0) return "";
  test::temp_dir dir;
  dir.write("tune.abc", abc);
  std::string cmd = "abc2midi '" + dir.file("tune.abc") + "' -o '" + dir.file("tune.mid") + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return "";
  return read_file(dir.file("tune.mid"));
}

struct song_parts {
  std::vector<timed_note> notes;
  std::vector<std::pair<long, int>> tempos;  // time, quarter notes per minute
};

bool by_time(const timed_note &a, const timed_note &b) {
  return a.start != b.start ? a.start < b.start : a.ch != b.ch ? a.ch < b.ch : a.key < b.key;
}

// Notes and tempo map of a Standard MIDI File, read with the tests' own reader.
song_parts parts_of_smf(const std::string &bytes) {
  song_parts p;
  test::smf_file f;
  std::string error;
  EXPECT_TRUE(test::parse_smf(bytes, &f, &error)) << error;
  for (const auto &c : f.tracks) {
    std::map<int, std::vector<long>> open;  // channel * 128 + key: note-on times
    for (const auto &e : c.events) {
      int kind = e.status & 0xF0, ch = e.status & 15;
      if (e.meta == 0x51 && e.data.size() == 3) {
        long usec = e.data[0] << 16 | e.data[1] << 8 | e.data[2];
        p.tempos.push_back({static_cast<long>(e.time), static_cast<int>(60000000 / usec)});
      }
      if (kind != 0x80 && kind != 0x90) continue;
      int key = e.bytes[e.bytes.size() - 2], vel = e.bytes.back();
      auto &starts = open[ch * 128 + key];
      if (kind == 0x90 && vel > 0) {
        starts.push_back(static_cast<long>(e.time));
      } else if (!starts.empty()) {
        p.notes.push_back({starts.front(), static_cast<long>(e.time) - starts.front(), key, 0, ch});
        starts.erase(starts.begin());
      }
    }
  }
  std::sort(p.notes.begin(), p.notes.end(), by_time);
  std::stable_sort(p.tempos.begin(), p.tempos.end());
  // Equal tempos at one time (a copy the exporter may write) count once.
  p.tempos.erase(std::unique(p.tempos.begin(), p.tempos.end()), p.tempos.end());
  return p;
}

song_parts parts_of_image(const rcp_song &s) {
  song_parts p;
  for (const auto &tr : s.tracks) {
    for (auto n : notes_of(tr)) p.notes.push_back(n);
    long t = 0;
    for (const auto &e : expand(tr)) {
      if (e[0] == 0xE7) p.tempos.push_back({t, e[2] * s.tempo() / 64});
      if (e[0] <= 0xEF) t += e[1];
    }
  }
  std::sort(p.notes.begin(), p.notes.end(), by_time);
  std::stable_sort(p.tempos.begin(), p.tempos.end());
  return p;
}

// Tempos agree in time; their rates within what a rate in 64ths of the song
// tempo can hold.
void expect_tempos(const song_parts &got, const song_parts &want, int song_tempo) {
  ASSERT_EQ(got.tempos.size(), want.tempos.size());
  for (size_t i = 0; i < got.tempos.size(); ++i) {
    EXPECT_EQ(got.tempos[i].first, want.tempos[i].first) << i;
    EXPECT_NEAR(got.tempos[i].second, want.tempos[i].second, song_tempo / 64 + 1) << i;
  }
}

class SmfImportAbc : public ::testing::TestWithParam<const char *> {};

TEST_P(SmfImportAbc, NotesAndTemposSurviveImportAndExport) {
  std::string mid = abc_to_midi(GetParam());
  if (mid.empty()) GTEST_SKIP() << "abc2midi is not installed";
  song_parts original = parts_of_smf(mid);
  ASSERT_GT(original.notes.size(), 10u);

  rcp_song s = import(mid);
  ASSERT_GT(s.size, 0) << s.log;
  EXPECT_EQ(s.tbase(), 480);
  song_parts imported = parts_of_image(s);
  EXPECT_EQ(imported.notes, original.notes);
  EXPECT_EQ(s.tempo(), original.tempos.at(0).second);
  expect_tempos(imported, original, s.tempo());

  u8 *out = nullptr;
  int n = rcpconv(s.image.data(), s.size, &out);
  ASSERT_GT(n, 0);
  std::string exported(reinterpret_cast<char *>(out), n);
  std::free(out);
  song_parts back = parts_of_smf(exported);
  EXPECT_EQ(back.notes, original.notes);
  expect_tempos(back, original, s.tempo());
}

INSTANTIATE_TEST_SUITE_P(Tunes, SmfImportAbc, ::testing::Values(tune, single),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                           return std::string(info.param == tune ? "TwoVoices" : "SingleVoice");
                         });

TEST(SmfImportAbcFile, RepeatedBarsAreFolded) {
  std::string mid = abc_to_midi(single);
  if (mid.empty()) GTEST_SKIP() << "abc2midi is not installed";
  rcp_song s = import(mid);
  ASSERT_GT(s.size, 0);
  ASSERT_FALSE(s.tracks.empty());
  const auto &ev = s.tracks[0].ev;
  // The repeat plays bars 1 and 2 four times; the first bar also holds the
  // tempo, so bars 4 to 8 repeat bars 2 and 3 in turn: five references,
  // each to the first event of its measure.
  std::vector<int> starts = {0};  // event index of each copied measure
  std::vector<std::pair<int, int>> refs;  // measure index, offset
  for (std::size_t i = 0; i < ev.size(); ++i) {
    if (ev[i][0] == 0xFD) starts.push_back(static_cast<int>(i) + 1);
    if (ev[i][0] == 0xFC) refs.push_back({ev[i][1] + 256 * (ev[i][2] & 3), (ev[i][2] & 0xFC) | ev[i][3] << 8});
  }
  ASSERT_GE(starts.size(), 3u);
  std::pair<int, int> second = {1, 44 + 4 * starts[1]}, third = {2, 44 + 4 * starts[2]};
  EXPECT_EQ(refs, (std::vector<std::pair<int, int>>{second, third, second, third, second}));
  // And the track plays the notes of the file.
  EXPECT_EQ(parts_of_image(s).notes, parts_of_smf(mid).notes);
}

TEST(SmfImportAbcFile, MidtorcpWritesTheImage) {
  std::string mid = abc_to_midi(tune);
  if (mid.empty()) GTEST_SKIP() << "abc2midi is not installed";
  test::temp_dir dir;
  dir.write("tune.mid", mid);
  auto r = test::run_program("midtorcp", {dir.file("tune.mid"), dir.file("tune.rcp")});
  ASSERT_EQ(r.status, 0) << r.out;
  // The file is a song of 18 tracks with the tune's tempo and notes; its
  // title is the first text of the first track, which abc2midi writes as
  // "note track".
  rcp_song s = song_of_image(read_file(dir.file("tune.rcp")));
  ASSERT_GT(s.size, 1414);
  EXPECT_EQ(std::string(s.image.begin(), s.image.begin() + 28), "RED-IZ98V2.0(C)RERU DI ROVAR");
  EXPECT_EQ(s.title(), "note track" + std::string(54, ' '));
  EXPECT_EQ(s.tempo(), 96);
  EXPECT_EQ(s.tracks.size(), 18u);
  song_parts original = parts_of_smf(mid);
  EXPECT_EQ(parts_of_image(s).notes, original.notes);
  expect_tempos(parts_of_image(s), original, s.tempo());
  // And back with the other program.
  r = test::run_program("rcptomid", {dir.file("tune.rcp"), dir.file("back.mid")});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(parts_of_smf(read_file(dir.file("back.mid"))).notes, parts_of_smf(mid).notes);

  dir.write("bad.mid", "MThd" + be(6, 4) + be(2, 2) + be(1, 2) + be(480, 2));
  r = test::run_program("midtorcp", {dir.file("bad.mid"), dir.file("bad.rcp")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("Cannot treat format 2."), std::string::npos) << r.out;
  EXPECT_FALSE(std::ifstream(dir.file("bad.rcp")).good());

  r = test::run_program("midtorcp", {dir.file("missing.mid"), dir.file("x.rcp")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("cannot read"), std::string::npos) << r.out;
  r = test::run_program("midtorcp", {dir.file("tune.mid")});
  EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace quil::itest
