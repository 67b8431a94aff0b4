// The part assignment, the function keys' presets and the recording filter
// through the real program: edits saved with the song, presets given to
// notes with OPT.1 and a function key, filter rows switched and their
// values kept in range.
#include "special/list_fixture.h"

namespace quil::test {
namespace {

// The part assignment bytes of a saved song's header: channel A(k+1) in
// the low four bits of byte k, B(k+1) in the high ones.
std::vector<int> part_bytes(const std::string &path) {
  std::string b = file_bytes(path);
  std::vector<int> out;
  for (std::size_t k = 0; k < 16 && 0x1F6 + k < b.size(); ++k) out.push_back(static_cast<unsigned char>(b[0x1F6 + k]));
  return out;
}

TEST(PartAssign, EditsSavedInTheHeader) {
  list_run m({"key G!", "key DOWN", "key DOWN", "type c", "key RIGHT", "type 0", "key OPT1+1", "type 3",
              "key OPT1+=", "type F!", "key TAB", "type 32", "key RET", "key RET", "key UP", "key RET",
              "key TAB", "type 12", "key RET", "key RET!", "key TAB", "type 7", "key RET", "key ESC",
              "key S", "file {dir}/out.rcp"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0, 6, 1, 12), " PART ASSIGN");
  EXPECT_EQ(m.at(0, 8, 3, 14), "CH.  PART NAME");
  EXPECT_EQ(m.at(0, 9, 3, 25), "A 1  General MIDI");
  EXPECT_EQ(m.at(0, 18, 33, 25), "B10  GM Drums");
  EXPECT_EQ(m.at(0, 24, 33, 25), "B16  General MIDI");
  // "c" on A3 assigns part 12, "0" on B3 none; OPT.1 with the keypad's 1
  // and = go to A1 and B1.
  EXPECT_EQ(m.at(1, 11, 3, 25), "A 3  PART  12");
  EXPECT_EQ(m.at(1, 11, 33, 25), "B 3  No Assign");
  EXPECT_EQ(m.at(1, 9, 3, 25), "A 1  PART   3");
  EXPECT_EQ(m.at(1, 9, 33, 25), "B 1  PART  15");
  // The part list beside it: B16 from 5 to 4; A12 by number.
  EXPECT_EQ(m.at(2, 6, 65, 16), " PART SELECT");
  EXPECT_EQ(m.at(2, 8, 66, 16), " No.  PART NAME");
  EXPECT_EQ(m.at(2, 9, 67, 23), " 0 No Assign");
  EXPECT_EQ(m.at(2, 14, 67, 23), " 5 General MIDI");
  std::vector<int> want(16, 0x55);
  want[0] = 0xF3;   // A1 3, B1 15
  want[2] = 0x0C;   // A3 12, B3 0
  want[9] = 0x66;   // the drums
  want[11] = 0x56;  // A12 6
  want[15] = 0x45;  // B16 4
  EXPECT_EQ(part_bytes(m.d.file("out.rcp")), want);
}

TEST(PartAssign, ClearTakesTheDefinitionDefaults) {
  list_run m({"key G", "type 0", "key CLR", "type n!", "key CLR", "type y!", "key ESC", "key S", "file {dir}/out.rcp"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0, 9, 3, 25), "A 1  No Assign");
  EXPECT_EQ(m.at(1, 9, 3, 25), "A 1  General MIDI");
  EXPECT_EQ(part_bytes(m.d.file("out.rcp"))[0], 0x55);
}

TEST(PartAssign, FromTheEditorNamesTheNewPart) {
  // "{" in the editor: A1 to the drums, and the PROGRAM line names a kit.
  list_run m({"key E", "key RET", "key {", "type 6", "key ESC!"}, "", "", {{0xEC, 0, 0, 1}});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_NE(m.at(0, 6, 0).find("Standard Kit"), std::string::npos) << m.r.out;
}

TEST(Presets, ChangedAndGivenToNotes) {
  // F3: ST 50 typed, GT + 12 with SHIFT, velocity typed as 120 and then
  // 132 kept to seven bits; 300 is refused. OPT.1 + F3 then gives them to
  // the note, in the ST field and in the VEL field.
  list_run m({"key E", "key RET", "key }", "key DOWN", "key DOWN", "type 50", "key RET", "key RIGHT", "key SHIFT+>", "key RIGHT",
              "type 120", "key RET", "key SHIFT++", "key UP", "type 300", "key RET!", "key LEFT!", "key ESC",
              "key OPT1+F3", "key UP", "key RIGHT", "key RIGHT", "key RIGHT", "key OPT1+F3", "key SHIFT+S",
              "file {dir}/out.rcp"},
             "", "", {{60, 48, 46, 64}});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0, 6, 40, 16), "* ST/GT ASSIGN *");
  EXPECT_EQ(m.at(0, 7, 40, 17), "NO.   ST  GT VEL");
  EXPECT_EQ(m.at(0, 13, 40, 17), "F 3:  50 104   4");
  EXPECT_EQ(m.at(0, 11, 40, 17), "F 2: 144 140  15");
  // The step and gate times follow the note-value glyph (two cells, more
  // bytes as text).
  EXPECT_EQ(m.at(1, 7, 40, 17), "NO.       ST  GT");
  EXPECT_EQ(m.at(1, 13, 40, 5), "F 3:");
  EXPECT_NE(m.at(1, 13, 40).find("   50 104"), std::string::npos);
  events got = saved_events(m.d.file("out.rcp"), 0);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], (std::vector<int>{60, 50, 104, 4}));
}

TEST(Presets, SpaceAndClearGiveTheDefaults) {
  // The velocities: F1's and F2's typed; SPACE puts F2's back, CLR all.
  list_run m({"key E", "key RET", "key }", "key LEFT", "type 7", "key RET", "key DOWN", "type 9", "key RET!", "key SPACE!", "key CLR",
              "type y!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0, 9, 40, 17), "F 1: 192 188   7");
  EXPECT_EQ(m.at(0, 11, 40, 17), "F 2: 144 140   9");
  EXPECT_EQ(m.at(1, 11, 40, 17), "F 2: 144 140  15");
  EXPECT_EQ(m.at(1, 9, 40, 17), "F 1: 192 188   7");
  EXPECT_EQ(m.at(2, 9, 40, 17), "F 1: 192 188   1");
}

struct filter_case {
  const char *name;
  std::vector<std::string> steps;  // after FILTER opened
  std::vector<shown_cell> want;    // on the last screen
};

class RecordFilter : public ::testing::TestWithParam<filter_case> {};

TEST_P(RecordFilter, Rows) {
  const filter_case &c = GetParam();
  std::vector<std::string> steps = {"key F"};
  steps.insert(steps.end(), c.steps.begin(), c.steps.end());
  steps.push_back("!");
  list_run m(steps);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  for (const shown_cell &w : c.want)
    EXPECT_EQ(m.at(0, w.row, w.col, w.text.size()), w.text) << c.name << ": row " << w.row;
}

// Rows 0-13 of the filter stand on text rows 9-22.
const std::vector<std::string> TO_SHIFT = {"key UP", "key UP"};

INSTANTIATE_TEST_SUITE_P(
    Keys, RecordFilter,
    ::testing::Values(
        filter_case{"as it starts", {},
                    {{7, 22, " RECORD FILTER"}, {7, 47, " Control Change Convert"},
                     {9, 23, "PROGRAM CHANGE   :OFF      ----       ->    ----"}, {11, 23, "AFTER TOUCH(CH. ):OFF"},
                     {20, 23, "KEY# H:G 9 L:C . :OFF"}, {21, 23, "KEY SHIFT   :  0 :OFF"}, {22, 23, "VELOCITY    :127 :OFF"}}},
        filter_case{"a switch on", {"key DOWN", "key RET"}, {{10, 23, "PITCH BEND       : ON"}}},
        filter_case{"and off again", {"key RET", "key RET"}, {{9, 23, "PROGRAM CHANGE   :OFF"}}},
        filter_case{"a transposition stored as 128 + value, shown as typed", {"key UP", "key UP", "key RET", "type -12", "key RET"},
                    {{21, 23, "KEY SHIFT   :-12 : ON"}}},
        filter_case{"a transposition out of range is not stored",
                    {"key UP", "key UP", "key RET", "type -12", "key RET", "key RET", "key RET", "type 99", "key RET"},
                    {{21, 23, "KEY SHIFT   :-12 : ON"}}},
        filter_case{"keys as note names, 200 not stored", {"key UP", "key UP", "key UP", "key RET", "type 200", "key RET", "type E5", "key RET"},
                    {{20, 23, "KEY# H:G 9 L:E 5 : ON"}}},
        filter_case{"a velocity above 127 is not stored", {"key UP", "key RET", "type 200", "key RET"},
                    {{22, 23, "VELOCITY    :127 : ON"}}},
        filter_case{"a velocity stored", {"key UP", "key RET", "type 80", "key RET"}, {{22, 23, "VELOCITY    : 80 : ON"}}},
        filter_case{"controllers by name and number", {"key RIGHT", "key DOWN", "key RET", "type V", "key RET", "type 11", "key RET"},
                    {{10, 48, "VOLUME     7 ->  EXPRESS   11"}}},
        filter_case{"a controller outside 0-127 or not a control change is refused",
                    {"key LEFT", "key RET", "type 200", "key RET", "type T", "key RET"}, {{9, 48, "  ----       ->    ----"}}},
        filter_case{"CLR after yes: the defaults",
                    {"key RET", "key UP", "key RET", "type 5", "key RET", "key RIGHT", "key RET", "type H", "key RET", "type 1",
                     "key RET", "key CLR", "type y"},
                    {{9, 23, "PROGRAM CHANGE   :OFF      ----       ->    ----"}, {22, 23, "VELOCITY    :127 :OFF      ----"}}}),
    case_name<filter_case>);

TEST(RecordFilter, UnitSelLeavesTheValuesInRange) {
  // Reloading the definition file resets the filter: the key range,
  // transposition and velocity take their defaults again.
  list_run m({"key F", "key UP", "key RET", "type 80", "key RET", "key UP", "key RET", "type 5", "key RET", "key ESC",
              "key D", "file {dir}/test.def", "key F!"},
             "", "#MODULE=Plain\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0, 20, 23, 21), "KEY# H:G 9 L:C . :OFF");
  EXPECT_EQ(m.at(0, 21, 23, 21), "KEY SHIFT   :  0 :OFF");
  EXPECT_EQ(m.at(0, 22, 23, 21), "VELOCITY    :127 :OFF");
}

}  // namespace
}  // namespace quil::test
