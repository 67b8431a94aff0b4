// The stored pattern list of find, replace and delete and the special
// event list through the real program: what they show, the entry a key
// picks, SHIFT placing a pattern in the field instead of using it, and
// leaving them for the typed field.
#include "special/list_fixture.h"

namespace quil::test {

namespace {

// Each line gives a letter, a title and a pattern. An S before the letter puts the entry on the
// second page, where it shows as sB, and the empty title of the REPLACE line makes the list show
// the pattern C4:D4 itself.
const std::string PATTERNS =
    "#FIND=A,Notes C4,C4\n#FIND=SB,Second page,E4\n#REPLACE=C,,C4:D4\n#DELETE=B,Del E,E4\n";
// PATTERNS has to stay defined above this line: globals of one source file are initialised in the
// order of their definitions, and this one copies its text.
const std::string PATTERNS_FIRST = "#REPL_SEL=ON\n" + PATTERNS;
// C4, E4, C4, so that each edit leaves its own mark: C4:D4 gives 62 64 62, E4:F4 gives 60 65 60,
// and deleting E4 gives 60 60.
const events NOTES = {{60, 48, 46, 64}, {64, 48, 46, 64}, {60, 48, 46, 64}};

struct pattern_case {
  const char *name;
  std::string rc;
  std::vector<std::string> steps;  // after the editor opened; the last screen is looked at
  std::string message;             // its message line
  std::vector<int> notes;          // the saved notes
  // Empty by default, so a case that only cares about the message line and the notes can leave it
  // out.
  std::vector<shown_cell> cells = {};
};

class PatternList : public ::testing::TestWithParam<pattern_case> {};

// Each case is judged twice: by one screen taken right after its steps, and by the notes of the
// song saved afterwards. The second check shows whether a pattern was really used or only placed
// in the field.
TEST_P(PatternList, Picks) {
  const pattern_case &c = GetParam();
  std::vector<std::string> steps = {"key E", "key RET"};
  steps.insert(steps.end(), c.steps.begin(), c.steps.end());
  // A step of "!" alone sends no key; list_run only adds the screen command for it.
  steps.push_back("!");
  // The same ESC keys serve every case, whether it ends in the list, in the field or in the
  // editor. A pattern still waiting in the field is dropped by them, which is why the SHIFT cases
  // expect 60 64 60.
  for (const char *s : {"key ESC", "key ESC", "key ESC", "key ESC", "key S", "file {dir}/out.rcp"}) steps.push_back(s);
  list_run m(steps, c.rc, "", NOTES);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0, 1, 0), c.message) << c.name;
  for (const shown_cell &w : c.cells) EXPECT_EQ(m.at(0, w.row, w.col, 40), w.text) << c.name << ": row " << w.row;
  std::vector<int> got;
  // Codes from 0x80 up are not notes, so measure ends, the end of the track and the like are
  // passed over.
  for (const auto &e : saved_events(m.d.file("out.rcp"), 0))
    if (e[0] < 0x80) got.push_back(e[0]);
  EXPECT_EQ(got, c.notes) << c.name;
}

// Entries stand one to a row from row 4, so A is on row 4, B on row 5 and C on row 6. An expected
// "" on such a cell means that the entry is blank or the list is not open.
INSTANTIATE_TEST_SUITE_P(
    Keys, PatternList,
    ::testing::Values(
        pattern_case{"the list as shown", PATTERNS_FIRST, {"key F4"}, "FIND=", {60, 64, 60},
                     {{3, 41, " Find Macro Selecter"}, {4, 42, " A:Notes C4"}, {5, 42, ""}}},
        pattern_case{"the second page", PATTERNS_FIRST, {"key F4", "key ROLLUP"}, "FIND=", {60, 64, 60},
                     {{4, 42, ""}, {5, 42, "sB:Second page"}}},
        pattern_case{"an entry without a title shows its pattern", PATTERNS_FIRST, {"key F3"}, "REPLACE=", {60, 64, 60},
                     {{3, 41, " Replace Macro Selecter"}, {6, 42, " C:C4:D4"}}},
        pattern_case{"a letter uses the pattern at once", PATTERNS_FIRST, {"key F3", "key C"}, "", {62, 64, 62}},
        pattern_case{"RETURN on the highlighted entry", PATTERNS_FIRST, {"key SHIFT+F3", "key DOWN", "key RET"}, "", {60, 60}},
        pattern_case{"SHIFT places it in the field", PATTERNS_FIRST, {"key F3", "key SHIFT+C"}, "REPLACE=C4:D4", {60, 64, 60}},
        pattern_case{"SHIFT on the second page of the find list", PATTERNS_FIRST, {"key F4", "key ROLLUP", "key SHIFT+B"},
                     "FIND=E4", {60, 64, 60}},
        pattern_case{"an entry without a pattern is not picked", PATTERNS_FIRST, {"key F3", "key Z"}, "REPLACE=", {60, 64, 60},
                     {{3, 41, " Replace Macro Selecter"}}},
        pattern_case{"ESC gives the field", PATTERNS_FIRST, {"key F3", "key ESC", "type E4:F4", "key RET"}, "", {60, 65, 60}},
        pattern_case{"SHIFT + ESC cancels", PATTERNS_FIRST, {"key F3", "key SHIFT+ESC"}, "", {60, 64, 60},
                     {{6, 42, ""}}},
        pattern_case{"DOWN in the field opens the list", PATTERNS, {"key F3", "key DOWN", "key C"}, "", {62, 64, 62}},
        pattern_case{"without the option the field comes first", PATTERNS, {"key F3"}, "REPLACE=", {60, 64, 60},
                     {{6, 42, ""}}}),
    case_name<pattern_case>);

struct special_case {
  const char *name;
  std::string rc;
  std::vector<std::string> steps;  // after "/" in the editor
  // Only this many characters are compared, so the values behind the event's name do not matter.
  std::string line;                // the start of the first line's event part on the last screen
};

class SpecialList : public ::testing::TestWithParam<special_case> {};

TEST_P(SpecialList, Chooses) {
  const special_case &c = GetParam();
  std::vector<std::string> steps = {"key E", "key RET", "key /"};
  steps.insert(steps.end(), c.steps.begin(), c.steps.end());
  steps.push_back("!");
  // The track is empty, so the last argument is needed to get a song file at all; the inserted
  // event then becomes the first line of the track.
  list_run m(steps, c.rc, "", {}, true);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  std::string event = m.at(0, 6, 12);
  while (!event.empty() && event[0] == ' ') event.erase(0, 1);
  EXPECT_EQ(event.substr(0, c.line.size()), c.line) << c.name << "\n" << m.r.out;
}

const std::string SPC_SEL = "#SPC_SEL=ON\n";

// The keys after the one that picks an entry complete the new event, with 9 typed for its value.
// Without them the line would not be finished when the screen is taken.
INSTANTIATE_TEST_SUITE_P(
    Keys, SpecialList,
    ::testing::Values(
        special_case{"E is EXPRESSION, not the data entries", SPC_SEL, {"key E", "key RET", "key RET", "type 9", "key RET"}, "EXPRESS"},
        special_case{"N is PANPOT", SPC_SEL, {"key N", "key RET", "key RET", "type 9", "key RET"}, "PANPOT"},
        special_case{"DOWN passes the blank entry", SPC_SEL,
                     {"key A", "key DOWN", "key RET", "key RET", "type 9", "key RET"}, "Tr.Exclu"},
        special_case{"UP passes it too", SPC_SEL, {"key X", "key UP", "key RET", "key RET", "type 9", "key RET"}, "RES.ALL"},
        special_case{"a two-letter entry", SPC_SEL, {"key I", "key DOWN", "key RET", "key RET", "type 9", "key RET"}, "DATA MSB"},
        special_case{"UP from the first entry wraps", SPC_SEL, {"key UP", "key RET", "key RET", "type 9", "key RET"}, "RPN  LSB"},
        special_case{"RIGHT leaves for the field", SPC_SEL, {"key RIGHT", "type V", "key RET", "key RET", "type 9", "key RET"}, "VOLUME"},
        special_case{"ESC in the list and the field removes the line", SPC_SEL, {"key ESC", "key ESC"}, "[End of Track]"},
        special_case{"DOWN in the field opens the list", "", {"key DOWN", "key H", "key RET", "key RET", "type 9", "key RET"}, "HOLD1"}),
    case_name<special_case>);

// This does not clash with the parameterised tests above, which gtest registers as
// Keys/SpecialList. The rows checked explain their moves: DOWN from A on row 17 skips the empty
// row 18, and UP from the first entry on row 5 wraps to RPN LSB on row 28.
TEST(SpecialList, Rows) {
  list_run m({"key E", "key RET", "key /!"}, SPC_SEL, "", {}, true);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0, 4, 41, 30), " SPECIAL CONTROLER");
  EXPECT_EQ(m.at(0, 5, 42, 44), "[G] PROGRAM  : PROGRAM CHANGE");
  EXPECT_EQ(m.at(0, 17, 42, 44), "[A] RES.ALL  : RESET ALL CONTROLLERS");
  EXPECT_EQ(m.at(0, 18, 42, 44), "");
  EXPECT_EQ(m.at(0, 23, 42, 44), "    DATA MSB : Data Entry(MSB)");
  EXPECT_EQ(m.at(0, 28, 42, 44), "    RPN LSB  : Registerd Parameter LSB");
}

}  // namespace
}  // namespace quil::test
