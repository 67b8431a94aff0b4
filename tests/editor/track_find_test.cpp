// FIND, F.NEXT, F.PREV, REPLACE and S.DEL through the real program: the
// pattern typed in its field, the cursor on the line found (shown by what
// DEL then removes), the range, and DO UNDO after a replace.
#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

// The start of the event part of window row r: "C 4 " for a note, " [ C"
// for a comment, "----" for a measure end.
std::string kind(const screen &s, int r) {
  std::string l = line(s, r);
  return l.size() > 11 ? l.substr(11, 4) : "";
}

std::vector<std::string> kinds(const screen &s, int rows) {
  std::vector<std::string> out;
  for (int r = 0; r < rows; ++r) out.push_back(kind(s, r));
  return out;
}

// A comment line of 20 characters: "C4 here" and blanks.
events comment_line() {
  events e = {{0xF6, 0, 'C', '4'}, {0xF7, 0, ' ', 'h'}, {0xF7, 0, 'e', 'r'}, {0xF7, 0, 'e', ' '}};
  for (int i = 0; i < 6; ++i) e.push_back({0xF7, 0, ' ', ' '});
  return e;
}

events find_track() {
  events e = {{62, 48, 40, 64}};
  for (const auto &c : comment_line()) e.push_back(c);
  for (const auto &n : events{{60, 48, 40, 64}, {64, 48, 40, 64}, {60, 48, 40, 64}, {0xFD, 0, 0, 0}}) e.push_back(n);
  return e;
}

TEST(TrackFind, FindAndNextLandOnLineHeads) {
  song s({{0, find_track()}});
  auto m = edit(s.path, {"key F4", "type C4", "key RET!",  // the first C4 after the cursor line
                         "key DEL!",                       // it was the cursor line
                         "key F5", "key DEL!",             // the next C4
                         "key F5!",                        // no further C4
                         "key F2", "key SHIFT+F5", "key DEL!",  // backwards from the end: none left
                         "key F2", "key SHIFT+F4", "key CTRL+l", "type $HERE", "key RET!",  // the text as typed
                         "key SHIFT+F4", "key CTRL+l", "type $here", "key RET", "key DEL!"});  // the text of a line
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  const screen &found = m.at(0);
  EXPECT_EQ(found.at(1).substr(0, 9), "Find ... ");
  EXPECT_EQ(kinds(m.at(1), 5), (std::vector<std::string>{"D 4 ", " [ C", "E 4 ", "C 4 ", "----"}));
  EXPECT_EQ(kinds(m.at(2), 4), (std::vector<std::string>{"D 4 ", " [ C", "E 4 ", "----"}));
  EXPECT_EQ(m.at(3).at(1).substr(0, 19), "Pattern not found. ");
  // SHIFT + F5 from the end event finds no C4 and the cursor stays on the
  // end event, where DEL does nothing.
  EXPECT_EQ(kinds(m.at(4), 4), (std::vector<std::string>{"D 4 ", " [ C", "E 4 ", "----"}));
  EXPECT_EQ(m.at(5).at(1).substr(0, 19), "Pattern not found. ");
  // "$here" finds the comment line, which DEL removes with its data.
  EXPECT_EQ(kinds(m.at(6), 3), (std::vector<std::string>{"D 4 ", "E 4 ", "----"}));
}

TEST(TrackFind, ReplaceDeleteInARangeAndUndo) {
  events four = {{60, 48, 40, 64}, {60, 48, 40, 64}, {60, 48, 40, 64}, {60, 48, 40, 64}, {0xFD, 0, 0, 0}};
  song s({{0, four}});
  auto m = edit(s.path, {"key DOWN", "key F6", "key DOWN", "key DOWN",  // rows 1 and 2 marked
                         "key F3", "type C4:E4", "key RET!",
                         "key SHIFT+F7!",                      // DO UNDO
                         "key F1", "key SHIFT+F3", "type @C4", "key RET!",  // the whole track, rests left
                         "key SHIFT+F7!",
                         "key F3", "key ESC!"});               // ESC in the field changes nothing
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(kinds(m.at(0), 5), (std::vector<std::string>{"C 4 ", "E 4 ", "E 4 ", "C 4 ", "----"}));
  EXPECT_EQ(m.at(1).at(1).substr(0, 7), "UNDO ! ");
  EXPECT_EQ(kinds(m.at(1), 5), (std::vector<std::string>{"C 4 ", "C 4 ", "C 4 ", "C 4 ", "----"}));
  const screen &del = m.at(2);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(line(del, r), note_line(r ? 0 : 1, r + 1, "   ", 0, 48, 0, 0)) << r;
  EXPECT_EQ(kinds(m.at(3), 5), (std::vector<std::string>{"C 4 ", "C 4 ", "C 4 ", "C 4 ", "----"}));
  EXPECT_EQ(kinds(m.at(4), 5), (std::vector<std::string>{"C 4 ", "C 4 ", "C 4 ", "C 4 ", "----"}));
}

TEST(TrackFind, FieldsKeepTheirPatternAndShowErrors) {
  song s({{0, {{60, 48, 40, 64}, {62, 48, 40, 64}}}});
  auto m = edit(s.path, {"key F3", "type X4:D4", "key RET!",  // unreadable: nothing changes
                         "key F3!",                         // the field shows the pattern again
                         "key RET", "key F4", "type D4", "key RET", "key F1", "key F5", "key DEL!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0).at(1).substr(0, 16), "Invalid syntax. ");
  EXPECT_EQ(kinds(m.at(0), 2), (std::vector<std::string>{"C 4 ", "D 4 "}));
  EXPECT_EQ(m.at(1).at(1).substr(0, 13), "REPLACE=X4:D4");
  // F5 after F1 finds D4 again with the stored find pattern.
  EXPECT_EQ(kinds(m.at(2), 2), (std::vector<std::string>{"C 4 ", "    "}));
}

}  // namespace
}  // namespace quil::test
