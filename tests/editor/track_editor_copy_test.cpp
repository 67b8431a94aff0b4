// Marking, copying, deleting and pasting ranges, the line buffer and undo in
// the track editor, through the real program.
#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(TrackEditorCopy, MarkedRangeCopiedIntoAnotherTrackWithReferencesExpanded) {
  // Track 1: measure 1 (two notes), measure 2 refers to measure 1, then E4.
  song s({{0, {{60, 24, 20, 64}, {62, 24, 20, 64}, {0xFD, 0, 0, 0}, {0xFC, 0, 0, 0}, {64, 48, 40, 64}, {0xFD, 0, 0, 0}}},
          {2, {{67, 48, 40, 64}, {0xFD, 0, 0, 0}}}});
  auto m = edit(s.path,
                {"key F6", "key F8", "key ESC", "key F9!",  // the cursor on the mark copies nothing
                 "key F6", "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key F8!",  // rows 0-3 copied
                 "key SHIFT+RIGHT", "key F1", "key F9!"},
                "key ESC\nidle\nkey ESC\nidle\nkey S\nfile " + s.d.file("out.rcp") + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(line(m.at(0), 0), note_line(1, 1, "C 4", 60, 24, 20, 64));  // nothing pasted
  EXPECT_EQ(line(m.at(0), 6), END_LINE);
  EXPECT_EQ(line(m.at(1), 4), note_line(3, 1, "E 4", 64, 48, 40, 64));  // track 1 unchanged
  const screen &t3 = m.at(2);
  EXPECT_EQ(header(t3).substr(0, 8), " TR.: 3 ");
  EXPECT_EQ(line(t3, 0), note_line(1, 1, "C 4", 60, 24, 20, 64));
  EXPECT_EQ(line(t3, 3), note_line(2, 1, "C 4", 60, 24, 20, 64));
  EXPECT_EQ(line(t3, 6), note_line(3, 1, "G 4", 67, 48, 40, 64));
  events got = saved_events(s.d.file("out.rcp"), 2);
  std::vector<int> codes;
  for (const auto &e : got) codes.push_back(e[0]);
  EXPECT_EQ(codes, (std::vector<int>{60, 62, 0xFD, 60, 62, 0xFD, 67, 0xFD, 0xFE}));
}

TEST(TrackEditorCopy, DeleteRangeAndPasteBack) {
  song s({{0, {{60, 24, 20, 64}, {0xFD, 0, 0, 0}, {62, 24, 20, 64}, {0xFD, 0, 0, 0}, {64, 48, 40, 64}, {0xFD, 0, 0, 0}}}});
  // Measure 2 (rows 2-3) is cut out, then pasted in front of the last measure end.
  auto m = edit(s.path, {"key DOWN", "key DOWN", "key F6", "key DOWN", "key DOWN", "key F7!", "key DOWN", "key F9!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const screen &a = m.at(0);
  EXPECT_EQ(line(a, 2), note_line(2, 1, "E 4", 64, 48, 40, 64));
  EXPECT_EQ(line(a, 4), END_LINE);
  const screen &b = m.at(1);
  EXPECT_EQ(line(b, 2), note_line(2, 1, "E 4", 64, 48, 40, 64));
  EXPECT_EQ(line(b, 3), note_line(0, 2, "D 4", 62, 24, 20, 64));
  EXPECT_EQ(line(b, 4), lft(0, 0) + "--------   72 -----------");
  EXPECT_EQ(line(b, 5), lft(3, 0) + "--------    0 -----------");  // an empty measure of its own
}

TEST(TrackEditorCopy, LineBufferDeleteAndInsert) {
  song s({{0, {{60, 24, 20, 64}, {0xF6, 0, 'A', 'B'}, {0xF7, 0, 'C', 'D'}, {62, 24, 20, 64}}}});
  // The comment line with its continuation goes into the line buffer and
  // comes back twice; BS deletes the line above the cursor.
  auto m = edit(s.path, {"key DOWN", "key DEL!", "key UNDO", "key UNDO!", "key BS!", "key F10!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(line(m.at(0), 1), note_line(0, 2, "D 4", 62, 24, 20, 64));
  EXPECT_EQ(line(m.at(1), 1), lft(0, 0) + comment_text("ABCD"));
  EXPECT_EQ(line(m.at(1), 2), lft(0, 0) + comment_text("ABCD"));
  EXPECT_EQ(line(m.at(1), 3), note_line(0, 2, "D 4", 62, 24, 20, 64));  // a comment never holds the time
  EXPECT_EQ(line(m.at(2), 2), note_line(0, 2, "D 4", 62, 24, 20, 64));
  // DOUBLE copies the cursor line.
  EXPECT_EQ(line(m.at(3), 2), note_line(0, 2, "D 4", 62, 24, 20, 64));
  EXPECT_EQ(line(m.at(3), 3), note_line(0, 3, "D 4", 62, 24, 20, 64));
  // DEL on the end event and DOUBLE there do nothing; DOUBLE of a comment
  // copies its continuation events too.
  auto e = edit(s.path, {"key F2", "key DEL", "key F10!", "key UP", "key UP", "key F10!"});
  EXPECT_EQ(line(e.at(0), 2), note_line(0, 2, "D 4", 62, 24, 20, 64));
  EXPECT_EQ(line(e.at(0), 3), END_LINE);
  EXPECT_EQ(line(e.at(1), 1), lft(0, 0) + comment_text("ABCD"));
  EXPECT_EQ(line(e.at(1), 2), lft(0, 0) + comment_text("ABCD"));
  EXPECT_EQ(line(e.at(1), 3), note_line(0, 2, "D 4", 62, 24, 20, 64));
}

TEST(TrackEditorCopy, UndoExchangesAndBelongsToItsTrack) {
  song s({{0, {{60, 24, 20, 64}, {62, 24, 20, 64}}}, {2, {{67, 48, 40, 64}}}});
  auto m = edit(s.path, {"key SHIFT+F6", "key DEL!", "key SHIFT+F7!", "key SHIFT+F7!", "key SHIFT+RIGHT", "key SHIFT+F7!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(line(m.at(0), 0), note_line(1, 1, "D 4", 62, 24, 20, 64));
  EXPECT_EQ(line(m.at(1), 0), note_line(1, 1, "C 4", 60, 24, 20, 64));
  EXPECT_TRUE(has(m.at(1).at(1), "UNDO !"));
  EXPECT_EQ(line(m.at(2), 0), note_line(1, 1, "D 4", 62, 24, 20, 64));
  EXPECT_TRUE(has(m.at(3).at(1), "UNDO buffer is empty."));
  EXPECT_EQ(line(m.at(3), 0), note_line(1, 1, "G 4", 67, 48, 40, 64));
}

TEST(TrackEditorCopy, UndoCopyDroppedWhenTheSongChangesOutside) {
  song s({{0, {{60, 24, 20, 64}, {62, 24, 20, 64}}}});
  // SET UNDO, leave, INIT the song, come back: the undo copy is gone.
  auto m = edit(s.path, {"key SHIFT+F6", "key ESC", "key ESC", "key I", "key y", "key E", "key RET", "key SHIFT+F7!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_TRUE(has(m.at(0).at(1), "UNDO buffer is empty."));
  EXPECT_EQ(line(m.at(0), 0), END_LINE);
}

}  // namespace
}  // namespace quil::test
