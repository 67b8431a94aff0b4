// Note input in the real program: a chord with key X, an MML line with key
// U, and notes played into MIDI input in each of the four MIDI input modes,
// as the editor's lines and the saved song show them.
#include <sys/stat.h>

#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

// A song, a home whose configuration holds lines, and the editor run on
// track 1 with the steps (one script command each, "!" shows the screen);
// the song is saved from the editor to out.rcp at the end.
struct input_run {
  temp_dir d;
  std::string out = d.file("out.rcp");
  ed_run m;
  input_run(const events &track, const std::string &config, const std::vector<std::string> &steps) {
    song s({{0, track}});
    mkdir(d.file("home").c_str(), 0755);
    d.write("home/.quil2rc", config);
    m = edit(s.path, steps, "key SHIFT+S\nfile " + out + "\nidle\n", {}, {"HOME=" + d.file("home")});
  }
  // The saved events of track 1, measure ends and the end event by their
  // code alone (the file carries numbers of its own there).
  events saved() const {
    events e = saved_events(out, 0);
    for (auto &v : e)
      if (v[0] >= 0xFD) v = {v[0], 0, 0, 0};
    return e;
  }
};

TEST(NoteInputScreen, ChordOnANoteAndOnTheMeasureEndAfterIt) {
  input_run r({{60, 48, 40, 90}, {0xFD, 0, 0, 0}}, "",
              {"key X", "key F2!", "key UP", "key RET!", "key DOWN", "key X", "key SHIFT+F10", "key RET!"});
  ASSERT_EQ(r.m.r.status, 0) << r.m.r.out;
  EXPECT_EQ(r.m.r.out.find("Sanitizer"), std::string::npos) << r.m.r.out;
  // While choosing: the chord on the message line, the chord names on the bar.
  EXPECT_EQ(r.m.at(0).at(1).substr(0, 32), "chord :C 4: 7      : C 4 E 4 G 4");
  EXPECT_EQ(r.m.at(0).at(31).substr(0, 20), "   MAJOR    7       ");
  const screen &a = r.m.at(1);
  EXPECT_EQ(line(a, 0), lft(1, 1) + "E 4  64          40    90");
  EXPECT_EQ(line(a, 3), note_line(0, 0, "C 5", 72, 48, 40, 90));
  EXPECT_EQ(a.at(31).substr(0, 10), "    TOP   ");  // the editor's labels again
  // DOWN reaches the measure end; X there builds on the note above (m).
  events want = {{64, 0, 40, 90}, {67, 0, 40, 90}, {70, 0, 40, 90}, {72, 0, 40, 90}, {75, 0, 40, 90},
                 {79, 48, 40, 90}, {0xFD, 0, 0, 0}, {0xFE, 0, 0, 0}};
  EXPECT_EQ(r.saved(), want);
}

TEST(NoteInputScreen, MmlLine) {
  input_run r({{55, 24, 0, 70}, {0xFD, 0, 0, 0}}, "",
              {"key DOWN", "key U", "type l8 cd8.e&e", "key RET!", "key U", "type [g]2", "key ESC!"});
  ASSERT_EQ(r.m.r.status, 0) << r.m.r.out;
  // The defaults come from the note before: ST 24, GT 22 (its GT was 0), VEL 70.
  events want = {{55, 24, 0, 70}, {60, 24, 22, 70}, {62, 36, 34, 70}, {64, 48, 46, 70}, {0xFD, 0, 0, 0}, {0xFE, 0, 0, 0}};
  EXPECT_EQ(r.saved(), want);
  // The cursor stays on the measure end; ESC entered nothing.
  EXPECT_EQ(line(r.m.at(0), 4), lft(0, 0) + "--------  132 -----------");
  EXPECT_EQ(line(r.m.at(1), 4), lft(0, 0) + "--------  132 -----------");
  EXPECT_EQ(r.m.at(1).at(1).find("MML:"), std::string::npos);
}

// Notes played in each MIDI input mode. The configuration gives the step
// keys: note 36 stands for ST 48 GT 40, 38 is a rest, 40 a measure end and
// 41 back space; 37 has no step meaning.
const char *const STEP_KEYS =
    "#KEYST=36,48,40\n#KEYST=38,255,0\n#KEYST=40,255,1\n#KEYST=41,255,2\n";

struct midi_case {
  const char *name;
  int mode;  // input mode: ":" pressed this many times
  std::vector<std::string> steps;
  events want;  // the track after the note with ST 24 GT 0 it starts with
};

void PrintTo(const midi_case &c, std::ostream *os) { *os << c.name; }

class MidiNoteInput : public ::testing::TestWithParam<midi_case> {};

TEST_P(MidiNoteInput, NotesAndStepTimes) {
  const midi_case &c = GetParam();
  std::vector<std::string> steps = {"key F2"};  // on the end line
  for (int i = 0; i < c.mode; ++i) steps.push_back("key :");
  steps.insert(steps.end(), c.steps.begin(), c.steps.end());
  input_run r({{55, 24, 0, 70}}, STEP_KEYS, steps);
  ASSERT_EQ(r.m.r.status, 0) << r.m.r.out;
  EXPECT_EQ(r.m.r.out.find("Sanitizer"), std::string::npos) << r.m.r.out;
  events want = {{55, 24, 0, 70}};
  want.insert(want.end(), c.want.begin(), c.want.end());
  want.push_back({0xFE, 0, 0, 0});
  EXPECT_EQ(r.saved(), want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MidiNoteInput,
    ::testing::Values(
        // Mono: notes struck together are entered one after another with
        // the step of the note before (ST 24, GT 0 there counts as 23).
        midi_case{"mono", 2,
                  {"midiin 90 3c 64 3e 50", "midiin 80 3c 00 80 3e 00", "midiin 90 40 00", "midiin 91 40 60"},
                  {{60, 24, 23, 100}, {62, 24, 23, 80}, {64, 24, 23, 96}}},
        // Poly: the chord held is entered when all its notes are released.
        midi_case{"poly", 3,
                  {"midiin 90 3c 64 40 64", "midiin 43 50", "midiin 80 3c 00 40 00", "midiin 43 00", "midiin 90 45 30 45 00"},
                  {{60, 0, 23, 100}, {64, 0, 23, 100}, {67, 24, 23, 80}, {69, 24, 23, 48}}},
        // Step: one note, then its times from a function key, a step key
        // (a key without a step meaning is passed over), SHIFT and a
        // function key (gate 0), ESC (the defaults, from the note before
        // with a step time: 192, gate 0 counting as 191); a rest key; back
        // space removes the rest; a measure end key.
        midi_case{"step", 4,
                  {"midiin 90 3c 64", "key F3", "midiin 90 3e 50", "midiin 90 25 40 24 40", "midiin 90 40 60", "key SHIFT+F1",
                   "midiin 90 41 30", "key ESC", "midiin 90 26 64", "key F1", "midiin 90 29 64", "midiin 90 28 64"},
                  {{60, 96, 92, 100}, {62, 48, 40, 80}, {64, 192, 0, 0}, {65, 192, 191, 48}, {0xFD, 0, 0, 0}}},
        // Poly step: the chord, then one step time for it.
        midi_case{"poly step", 5,
                  {"midiin 90 3c 64 40 64", "midiin 80 3c 00 40 00", "key F2", "midiin 90 43 64 43 00", "midiin 90 24 40"},
                  {{60, 0, 140, 100}, {64, 144, 140, 100}, {67, 48, 40, 100}}}));

}  // namespace
}  // namespace quil::test
