// Values typed, stepped and mirrored on the track editor's line, and the
// new lines entered there, through the real program.
#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

// Each entry_case is a song, a list of editor steps and the text one window row must show after
// them. The Line test writes the song, plays the steps with a screen marker added at the end, and
// compares the last screen with want. A case can also check the first marked screen, which catches
// a state that a later ESC takes away. The table at the end makes one test of each case and
// derives the test's name from the case text.
struct entry_case {
  const char *name;
  // An empty list leaves only the end line, so RET there enters a new note.
  events track;                    // track 1
  // A mark can follow a step in the same string, as in "key RET!", and the screen is then taken
  // after that step and before the next.
  std::vector<std::string> steps;  // after the editor opened; "!" marks a screen
  // Counts from 0 at the first track line; a reference after one note and one measure end is row
  // 2.
  int row;                         // window row to look at
  std::string want;                // its line at the end
  // Empty means not compared. A case that sets it needs its own mark, or the first screen is the
  // one at the end.
  std::string message = "";        // the message line on the first marked screen
  // Read from the same row as want, so it shows the field while a refused value is still being
  // asked for.
  std::string asked = "";          // the line on the first marked screen
  std::string rc = "";             // lines of ~/.quil2rc
};

// Whole lines are compared, so event must carry the exact column spacing after the measure and
// step prefix.
std::string ev_line(const std::string &event, int meas = 1, int step = 1) { return lft(meas, step) + event; }

class ValueEntry : public ::testing::TestWithParam<entry_case> {};

TEST_P(ValueEntry, Line) {
  const entry_case &c = GetParam();
  song s({{0, c.track}});
  rc_home home(c.rc);
  // GetParam gives a const reference to the shared case, so the marker goes onto a copy.
  std::vector<std::string> steps = c.steps;
  // This closing marker puts the state after the last step into screens.back(), even for a case
  // with no marks.
  steps.push_back("!");
  auto m = edit(s.path, steps, "", {}, home.env());
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // Some sanitizers report an error and let the program end with status 0, so the report is
  // searched for by its name.
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  // back() on an empty vector is undefined, so this has to stop the test before the comparison.
  ASSERT_FALSE(m.screens.empty()) << m.r.out;
  EXPECT_EQ(line(m.screens.back(), c.row), c.want) << c.name;
  if (!c.message.empty()) {
    EXPECT_EQ(message(m.at(0)), c.message) << c.name;
  }
  // For the unreadable note the first screen still shows 200 in the name column beside 60, and
  // after ESC the last one shows C 4 again.
  if (!c.asked.empty()) {
    EXPECT_EQ(line(m.at(0), c.row), c.asked) << c.name;
  }
}

// Note number 60, ST 48, then 46 and VEL 64, the same values RET gives a new note on an empty
// track.
const events C4 = {{60, 48, 46, 64}};
const std::string C4_LINE = note_line(1, 1, "C 4", 60, 48, 46, 64);

// The wanted numbers follow from how each field treats its range. ST wraps: 300 - 256 = 44.
// Velocity is limited when typed, 300 to 127, but wraps when stepped: 5 - 10 + 128 = 123. The note
// steps by an octave: 120 + 12 - 128 = 4. Mirroring a bend changes its sign: (80 - 64) * 128 =
// 2048 becomes -2048. Swapping ports moves a channel by 16, so 3 becomes 19, shown as B 3.
INSTANTIATE_TEST_SUITE_P(
    Paths, ValueEntry,
    ::testing::Values(
        // New notes.
        entry_case{"return on an empty track", {}, {"key RET", "key RET"}, 0, note_line(1, 1, "C 4", 60, 48, 46, 64)},
        entry_case{"note name entered", {}, {"key RET", "type E4", "key RET"}, 0, note_line(1, 1, "E 4", 64, 48, 46, 64)},
        entry_case{"every field in turn", {}, {"key RET", "type G5", "key RIGHT", "type 24", "key RIGHT", "key RIGHT", "type 90", "key RET"},
                   0, note_line(1, 1, "G 5", 79, 24, 23, 90)},
        entry_case{"ESC removes the new note", {}, {"key RET", "type E4", "key RIGHT", "key ESC"}, 0, END_LINE},
        entry_case{"a letter on the end line", C4, {"key DOWN", "type D", "key RET"}, 1, note_line(0, 2, "D 4", 62, 48, 46, 64)},
        // Typed values.
        entry_case{"ST typed", C4, {"key RIGHT", "type 5", "key RET"}, 0, lft(1, 1) + "C 4  60     5    46*   64"},
        entry_case{"ST keeps the low 8 bits", C4, {"key RIGHT", "type 300", "key RET"}, 0, lft(1, 1) + "C 4  60    44    46*   64"},
        entry_case{"VEL is limited to 127", C4, {"key RIGHT", "key RIGHT", "key RIGHT", "type 300", "key RET"}, 0, note_line(1, 1, "C 4", 60, 48, 46, 127)},
        entry_case{"ESC leaves the value", C4, {"key RIGHT", "type 7", "key ESC"}, 0, C4_LINE},
        entry_case{"note typed over", C4, {"type F#5", "key RET"}, 0, note_line(1, 1, "F#5", 78, 48, 46, 64)},
        entry_case{"unreadable note asked again, ESC leaves it", C4, {"type 200", "key RET!", "key ESC"}, 0, C4_LINE, "",
                   lft(1, 1) + "200  60    48    46    64"},
        entry_case{"tempo rate stays 1-255", {{0xE7, 0, 64, 0}}, {"key RIGHT", "key RIGHT", "type 0", "key RET"}, 0, ev_line("TEMPO             1     0")},
        entry_case{"control value limited", {{0xEB, 0, 7, 100}}, {"key RIGHT", "key RIGHT", "key RIGHT", "type 200", "key RET"}, 0, ev_line("VOLUME            7   127")},
        entry_case{"digit on a CONTROL code field sets the controller", {{0xEB, 0, 7, 100}}, {"type 10", "key RET"}, 0, ev_line("PANPOT           10   100")},
        entry_case{"pitch typed", {{0xEE, 0, 0, 64}}, {"key RIGHT", "key RIGHT", "type 9000", "key RET"}, 0, ev_line("PITCH                8191")},
        entry_case{"channel typed", {{0xE6, 0, 1, 0}}, {"key RIGHT", "key RIGHT", "type B3", "key RET"}, 0, ev_line("MIDI CH.        B 3")},
        // With #ROL_HEX=ON the Roland values are typed in hexadecimal and
        // limited to 00H-7FH.
        entry_case{"hexadecimal value kept", {{0xDD, 6, 0x40, 0x01}}, {"key RIGHT", "key RIGHT", "type 3A", "key RET"}, 0,
                   ev_line("Rol.Base    6   3AH   01H"), "", "", "#ROL_HEX=ON\n"},
        entry_case{"hexadecimal digits over 7FH", {{0xDD, 6, 0x40, 0x01}}, {"key RIGHT", "key RIGHT", "type 80", "key RET"}, 0,
                   ev_line("Rol.Base    6   7FH   01H"), "", "", "#ROL_HEX=ON\n"},
        entry_case{"hexadecimal letter over 7FH", {{0xDD, 6, 0x40, 0x01}}, {"key RIGHT", "key RIGHT", "key RIGHT", "type C3", "key RET"}, 0,
                   ev_line("Rol.Base    6   40H   7FH"), "", "", "#ROL_HEX=ON\n"},
        entry_case{"same-measure number refused, ESC", {{60, 48, 46, 64}, {0xFD, 0, 0, 0}, {0xFC, 0, 0, 0}}, {"key DOWN", "key DOWN", "key RIGHT", "type 3", "key RET!", "key ESC"},
                   2, lft(2, 0) + "=========   1 ===========", "Invalid measure number."},
        entry_case{"same-measure number typed", {{60, 48, 46, 64}, {0xFD, 0, 0, 0}, {62, 48, 46, 64}, {0xFD, 0, 0, 0}, {0xFC, 0, 0, 0}},
                   {"key DOWN", "key DOWN", "key DOWN", "key DOWN", "key RIGHT", "type 2", "key RET"}, 4, lft(3, 0) + "=========   2 ==========="},
        // Stepping and mirroring.
        entry_case{"> wraps the note", {{120, 48, 46, 64}}, {"key >"}, 0, note_line(1, 1, "E .", 4, 48, 46, 64)},
        entry_case{"< wraps the velocity", {{60, 48, 46, 5}}, {"key RIGHT", "key RIGHT", "key RIGHT", "key <"}, 0, note_line(1, 1, "C 4", 60, 48, 46, 123)},
        entry_case{"+ on channel 32 gives 0", {{0xE6, 0, 32, 0}}, {"key RIGHT", "key RIGHT", "key +"}, 0, ev_line("MIDI CH.        OFF")},
        entry_case{"- on channel 0 gives 32", {{0xE6, 0, 0, 0}}, {"key RIGHT", "key RIGHT", "key -"}, 0, ev_line("MIDI CH.        B16")},
        entry_case{"+ on a reference to the measure before does nothing", {{60, 48, 46, 64}, {0xFD, 0, 0, 0}, {0xFC, 0, 0, 0}},
                   {"key DOWN", "key DOWN", "key RIGHT", "key +"}, 2, lft(2, 0) + "=========   1 ==========="},
        entry_case{"+ on a reference further back moves it on", {{60, 48, 46, 64}, {0xFD, 0, 0, 0}, {62, 48, 46, 64}, {0xFD, 0, 0, 0}, {0xFC, 0, 0, 0}},
                   {"key DOWN", "key DOWN", "key DOWN", "key DOWN", "key RIGHT", "key +"}, 4, lft(3, 0) + "=========   2 ==========="},
        entry_case{"= mirrors the panpot", {{0xEB, 0, 10, 0}}, {"key RIGHT", "key RIGHT", "key RIGHT", "key ="}, 0, ev_line("PANPOT           10   127")},
        entry_case{"= mirrors the bend", {{0xEE, 0, 0, 80}}, {"key RIGHT", "key RIGHT", "key ="}, 0, ev_line("PITCH               -2048")},
        entry_case{"= swaps the ports", {{0xE6, 0, 3, 0}}, {"key RIGHT", "key RIGHT", "key ="}, 0, ev_line("MIDI CH.        B 3")},
        entry_case{"preset of F3", C4, {"key OPT1+F3"}, 0, note_line(1, 1, "C 4", 60, 96, 92, 64)},
        // Special controller events.
        entry_case{"special controller by short name", {}, {"key /", "type V", "key RET", "type 12", "key RET", "type 100", "key RET"},
                   0, ev_line("VOLUME     12     7   100")},
        entry_case{"tempo from special entry keeps at least 1", {}, {"key /", "type T", "key RET", "key RET", "type 0", "key RET", "key RET"},
                   0, ev_line("TEMPO             1     0")},
        entry_case{"control needs its number", {}, {"key /", "type L", "key RET", "key RET", "key RET", "type 11", "key RET", "type 5", "key RET"},
                   0, ev_line("EXPRESS          11     5")},
        entry_case{"unknown short name removes the line", {}, {"key /", "type Q", "key RET"}, 0, END_LINE},
        entry_case{"ESC in special entry removes the line", {}, {"key /", "type V", "key RET", "key ESC"}, 0, END_LINE},
        // Structural lines.
        entry_case{"repeat end count", C4, {"key ]", "type 4", "key RET"}, 0, lft(1, 0) + "      ]     4"},
        entry_case{"repeat end then ESC removes it", C4, {"key ]", "key ESC"}, 0, C4_LINE},
        entry_case{"music key chosen", C4, {"key K", "type 1", "key RET"}, 0, lft(1, 0) + "Music Key  G MAJOR(# 1)"},
        entry_case{"same measure refused then ESC", C4, {"key DOWN", "key ^", "type 2", "key RET!", "key ESC"}, 1, END_LINE,
                   "Invalid measure number."},
        entry_case{"same measure entered", {{60, 48, 46, 64}, {0xFD, 0, 0, 0}}, {"key DOWN", "key DOWN", "key ^", "type 1", "key RET"},
                   2, lft(2, 0) + "=========   1 ==========="},
        entry_case{"comment entered", C4, {"key @", "line HELLO"}, 0, lft(1, 0) + comment_text("HELLO")},
        entry_case{"comment cancelled", C4, {"key @", "escape"}, 0, C4_LINE},
        entry_case{"comment edited in place", {{0xF6, 0, 'A', 'B'}, {0xF7, 0, ' ', ' '}}, {"key @", "line XYZ"}, 0, lft(1, 0) + comment_text("XYZ")}),
    [](const ::testing::TestParamInfo<entry_case> &i) {
      std::string n;
      // googletest wants only letters, digits and underscores in a name and refuses duplicates, so
      // two case names must differ in more than their signs. The cast is needed because isalnum is
      // undefined for a negative char.
      for (const char *p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

}  // namespace
}  // namespace quil::test
