// The track editor through the real program: EDIT&SET opens it on track 1;
// keys move, insert, delete, copy and change lines; the screen and the saved
// song show the result.
#include <cstdlib>

#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

TEST(TrackEditorScreen, LinesOfATrackAndTheFrame) {
  song s({{0, {{60, 48, 46, 64}, {64, 0, 40, 80}, {67, 24, 20, 90}, {0xEB, 6, 7, 100}, {0xF6, 0, 'H', 'I'},
               {0xF7, 0, ' ', ' '}, {0xF9, 0, 0, 0}, {62, 12, 10, 64}, {0xF8, 0, 0, 0}, {0xFD, 0, 0, 0},
               {0xFC, 0, 0, 0}}}});
  auto m = edit(s.path, {"!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  const screen &sc = m.at(0);
  EXPECT_EQ(sc.at(5).substr(1, 37), " MEAS STEP:NOTE K#    ST    GT   VEL ");
  EXPECT_EQ(header(sc), " TR.: 1 MEAS:   1  CH.:A 1 USED:   11 ");
  EXPECT_EQ(line(sc, 0), note_line(1, 1, "C 4", 60, 48, 46, 64));
  EXPECT_EQ(line(sc, 1), lft(0, 2) + "E 4  64          40*   80");
  EXPECT_EQ(line(sc, 2), note_line(0, 0, "G 4", 67, 24, 20, 90));
  EXPECT_EQ(line(sc, 3), lft(0, 3) + "VOLUME      6     7   100");
  EXPECT_EQ(line(sc, 4), lft(0, 0) + " [ HI                   ]");
  EXPECT_EQ(line(sc, 5), lft(0, 0) + "Repeat[");
  EXPECT_EQ(line(sc, 6), note_line(0, 4, "D 4", 62, 12, 10, 64));
  EXPECT_EQ(line(sc, 7), lft(0, 0) + "      ]   256");
  EXPECT_EQ(line(sc, 8), lft(0, 0) + "--------   90 -----------");
  EXPECT_EQ(line(sc, 9), lft(2, 0) + "=========   1 ===========");
  EXPECT_EQ(line(sc, 10), END_LINE);
  EXPECT_EQ(line(sc, 11), "");
}

// Twelve measures of two notes each on track 1, one measure on track 3.
events long_track() {
  events e;
  for (int m = 0; m < 12; ++m) {
    e.push_back({60 + m, 24, 20, 64});
    e.push_back({62 + m, 24, 20, 64});
    e.push_back({0xFD, 0, 0, 0});
  }
  return e;
}

TEST(TrackEditorScreen, CursorAcrossMeasuresTracksAndBothEnds) {
  song s({{0, long_track()}, {2, {{72, 48, 40, 64}, {0xFD, 0, 0, 0}, {74, 48, 40, 64}, {0xFD, 0, 0, 0}}}});
  std::vector<std::string> steps = {"key UP", "key LEFT!"};  // nothing above the first line
  for (int i = 0; i < 25; ++i) steps.push_back("key DOWN");
  steps.push_back("!");  // the window has scrolled by two lines
  steps.push_back("key CTRL+n!");   // next measure on row 8
  steps.push_back("key SHIFT+RIGHT!");  // track 3, measure 2 (the same measure as far as it goes)
  steps.push_back("key SHIFT+RIGHT!");  // wraps to track 1
  steps.push_back("key F2!");  // the end event on row 20
  steps.push_back("key DOWN");
  steps.push_back("key RIGHT");
  steps.push_back("key RIGHT");
  steps.push_back("key RIGHT");
  steps.push_back("key RIGHT!");  // nothing below the end event
  steps.push_back("key F1!");
  auto m = edit(s.path, steps);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(line(m.at(0), 0), note_line(1, 1, "C 4", 60, 24, 20, 64));
  EXPECT_EQ(header(m.at(0)).substr(0, 12), " TR.: 1 MEAS");
  EXPECT_EQ(header(m.at(0)).substr(13, 4), "   1");
  // 25 lines down: line 25 is on row 23, line 2 is the top (measure 1, its measure end).
  EXPECT_EQ(line(m.at(1), 0), lft(0, 0) + "--------   48 -----------");
  EXPECT_EQ(line(m.at(1), 23), note_line(0, 2, "A#4", 70, 24, 20, 64));
  EXPECT_EQ(header(m.at(1)).substr(13, 4), "   9");
  EXPECT_EQ(line(m.at(2), 8), note_line(10, 1, "A 4", 69, 24, 20, 64));
  EXPECT_EQ(header(m.at(2)).substr(13, 4), "  10");
  // Track 3 has two measures: measure 10 is missing, so the end event.
  EXPECT_EQ(header(m.at(3)).substr(0, 8), " TR.: 3 ");
  EXPECT_EQ(line(m.at(3), 0), note_line(1, 1, "C 5", 72, 48, 40, 64));
  EXPECT_EQ(line(m.at(3), 4), END_LINE);
  EXPECT_EQ(header(m.at(4)).substr(0, 8), " TR.: 1 ");
  EXPECT_EQ(line(m.at(5), 20), END_LINE);
  EXPECT_EQ(line(m.at(6), 20), END_LINE);
  EXPECT_EQ(header(m.at(6)).substr(13, 4), "  13");
  EXPECT_EQ(line(m.at(7), 0), note_line(1, 1, "C 4", 60, 24, 20, 64));
}

TEST(TrackEditorScreen, InsertAndDeleteKeepMeasureNumbers) {
  // Measure 1: two notes; measure 2: one note; measure 3 repeats measure 1.
  song s({{0, {{60, 24, 20, 64}, {62, 24, 20, 64}, {0xFD, 0, 0, 0}, {64, 48, 40, 64}, {0xFD, 0, 0, 0},
               {0xFC, 0, 0, 0}}}});
  auto m = edit(s.path, {"key DOWN", "key *!",  // a measure end between the two notes
                         "key UP", "key DEL!",  // and away again
                         "key DEL!"},          // the second note into the line buffer
                "key ESC\nidle\nkey ESC\nidle\nkey S\nfile " + s.d.file("out.rcp") + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const screen &a = m.at(0);
  EXPECT_EQ(line(a, 0), note_line(1, 1, "C 4", 60, 24, 20, 64));
  EXPECT_EQ(line(a, 1), lft(0, 0) + "--------   24 -----------");
  EXPECT_EQ(line(a, 2), note_line(2, 1, "D 4", 62, 24, 20, 64));
  EXPECT_EQ(line(a, 4), note_line(3, 1, "E 4", 64, 48, 40, 64));
  // The reference to measure 1 still names it; it is measure 4 now.
  EXPECT_EQ(line(a, 6), lft(4, 0) + "=========   1 ===========");
  // Without the measure end the first measure holds both notes: the
  // reference to the old measure 1 became a copy of it, so it still plays C4.
  const screen &b = m.at(1);
  EXPECT_EQ(line(b, 1), note_line(0, 2, "D 4", 62, 24, 20, 64));
  EXPECT_EQ(line(b, 3), note_line(2, 1, "E 4", 64, 48, 40, 64));
  EXPECT_EQ(line(b, 4), lft(0, 0) + "--------   48 -----------");
  EXPECT_EQ(line(b, 5), note_line(3, 1, "C 4", 60, 24, 20, 64));
  EXPECT_EQ(line(b, 6), lft(0, 0) + "--------   24 -----------");
  const screen &c = m.at(2);
  EXPECT_EQ(line(c, 0), note_line(1, 1, "C 4", 60, 24, 20, 64));
  EXPECT_EQ(line(c, 1), lft(0, 0) + "--------   24 -----------");
  events want = {{60, 24, 20, 64}, {0xFD, 0, 0, 1}, {64, 48, 40, 64}, {0xFD, 0, 0, 2},
                 {60, 24, 20, 64}, {0xFD, 0, 0, 3}, {0xFE, 0, 0, 0}};
  events got = saved_events(s.d.file("out.rcp"), 0);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i][0], want[i][0]) << i;
    if (want[i][0] < 0xF0) {
      EXPECT_EQ(got[i], want[i]) << i;
    }
  }
}

TEST(TrackEditorScreen, SameMeasureViewShowsTheReferencedMeasure) {
  song s({{0, {{60, 48, 40, 64}, {62, 48, 40, 64}, {0xFD, 0, 0, 0}, {0xFC, 0, 0, 0}}}});
  auto m = edit(s.path, {"key DOWN", "key DOWN", "key DOWN", "key CTRL+v!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const screen &sc = m.at(0);
  EXPECT_EQ(sc.at(3).substr(57, 23), " --- SAME MEAS VIEW ---");
  // Three lines, centred in the other half: rows 16-18.
  EXPECT_EQ(sc.at(16).substr(57, 36), note_line(1, 1, "C 4", 60, 48, 40, 64));
  EXPECT_EQ(sc.at(18).substr(57, 28), lft(0, 0) + "--------   96 ---");
  // The editor's own window stays.
  EXPECT_EQ(line(sc, 3), lft(2, 0) + "=========   1 ===========");
}

TEST(TrackEditorScreen, SongSavedAndLoadedFromTheEditor) {
  song s({{0, {{60, 48, 46, 64}}}});
  song other({{0, {{72, 24, 20, 90}}}});
  std::string out = s.d.file("from_editor.rcp");
  auto m = edit(s.path, {"key DEL", "key SHIFT+S", "file " + out, "key SHIFT+F6", "key SHIFT+L", "file " + other.path + "!",
                         "key SHIFT+F7!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  events got = saved_events(out, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][0], 0xFE);
  // The loaded song is shown, and the undo copy of the old one is gone.
  EXPECT_EQ(line(m.at(0), 0), note_line(1, 1, "C 5", 72, 24, 20, 90));
  EXPECT_NE(m.at(1).at(1).find("UNDO buffer is empty."), std::string::npos);
}

TEST(TrackEditorScreen, OtherHalfOfTheSplitScreen) {
  song s({{0, {{60, 48, 40, 64}, {0xFD, 0, 0, 0}}}, {2, {{72, 48, 40, 64}}}});
  // W: the right half opens on the track of the left one; SHIFT + RIGHT
  // there changes its track while the left half keeps its copy.
  auto m = edit(s.path, {"key W!", "key SHIFT+RIGHT!", "key W!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0).at(4).substr(57, 8), " TR.: 1 ");
  EXPECT_EQ(m.at(0).at(6).substr(57, 36), note_line(1, 1, "C 4", 60, 48, 40, 64));
  EXPECT_EQ(m.at(1).at(4).substr(57, 8), " TR.: 3 ");
  EXPECT_EQ(m.at(1).at(6).substr(57, 36), note_line(1, 1, "C 5", 72, 48, 40, 64));
  EXPECT_EQ(line(m.at(1), 0), note_line(1, 1, "C 4", 60, 48, 40, 64));
  // Back in the left half, on track 1.
  EXPECT_EQ(header(m.at(2)).substr(0, 8), " TR.: 1 ");
  EXPECT_EQ(line(m.at(2), 0), note_line(1, 1, "C 4", 60, 48, 40, 64));
}


// A comment line of ten events.
events comment_line(char a, char b) {
  events e = {{0xF6, 0, a, b}};
  for (int i = 0; i < 9; ++i) e.push_back({0xF7, 0, ' ', ' '});
  return e;
}

events notes(int n) { return events(static_cast<std::size_t>(n), {60, 12, 10, 64}); }

events cat(std::initializer_list<events> parts) {
  events out;
  for (const events &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Every continuation event of a saved track follows the head of its line.
bool continuations_owned(const events &t) {
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i][0] == 0xF7 && (i == 0 || (t[i - 1][0] != 0xF6 && t[i - 1][0] != 0xF7 && t[i - 1][0] != 0x98)))
      return false;
  return true;
}

struct window_case {
  const char *what;
  events track;
  std::vector<std::string> steps;  // the last one marked "!" shows the window
  int meas;                        // measure number shown on the comment line
  std::size_t saved;               // events saved after a note was entered
};

// A window top kept as a byte offset from another state of the track (the
// undo copy, the other half's saved cursor) may fall inside a comment: the
// window starts on the comment's head, and a note entered there goes in
// front of it.
TEST(TrackEditorScreen, WindowTopStaysOnALineHead) {
  const window_case cases[] = {
      {"DO UNDO", cat({comment_line('H', 'I'), notes(30)}),
       {"key SHIFT+F6", "key DEL", "key OPT1+DOWN", "key SHIFT+F7!"}, 1, 42},
      {"W back to a half whose track changed", cat({notes(4), comment_line('H', 'I'), notes(30)}),
       {"key OPT1+DOWN", "key OPT1+DOWN", "key OPT1+DOWN", "key OPT1+DOWN", "key SHIFT+W", "key F1", "key DEL",
        "key W!"}, 0, 45},
  };
  for (const window_case &c : cases) {
    song s({{0, c.track}});
    std::string out = s.d.file("out.rcp");
    std::vector<std::string> steps = c.steps;
    steps.push_back("key RET");
    steps.push_back("key RET");
    auto m = edit(s.path, steps, "key ESC\nidle\nkey ESC\nidle\nkey S\nfile " + out + "\nidle\n");
    ASSERT_EQ(m.r.status, 0) << m.r.out;
    ASSERT_GE(m.screens.size(), 1u) << m.r.out;
    EXPECT_EQ(line(m.at(0), 0), lft(c.meas, 0) + " [ HI                   ]") << c.what;
    for (int r = 0; r < 24; ++r) EXPECT_EQ(line(m.at(0), r).find("    247"), std::string::npos) << c.what << " row " << r;
    events saved = saved_events(out, 0);
    EXPECT_EQ(saved.size(), c.saved) << c.what;
    EXPECT_TRUE(continuations_owned(saved)) << c.what;
  }
}

TEST(TrackEditorScreen, BadReferencesAreMendedBeforeTheFirstWindow) {
  song s({{0, {{60, 48, 46, 64}, {0xFD, 0, 0, 0}, {62, 48, 46, 64}, {0xFC, 4, 0, 0}}}});
  auto m = edit(s.path, {"!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const screen &sc = m.at(0);
  EXPECT_EQ(message(sc), "   1 times of SAME MEAS is invalid");
  EXPECT_EQ(line(sc, 3), lft(0, 0) + "--------   48 -----------");
  EXPECT_EQ(line(sc, 4), lft(3, 0) + "--------    0 -----------");
  EXPECT_EQ(line(sc, 5), END_LINE);
}

// Messages stay on the message line until the next key.
struct message_case {
  const char *what;
  events track;
  std::vector<std::string> args;
  std::vector<std::string> steps;  // the screen after the last one
  std::string message;
};

TEST(TrackEditorScreen, MessagesStayUntilTheNextKey) {
  // -M32: a track holds 32720 bytes, 8180 events.
  const message_case cases[] = {
      {"same measure refused", {{60, 48, 46, 64}}, {}, {"key DOWN", "key ^", "type 2", "key RET"},
       "Invalid measure number."},
      {"comment on a full track", notes(8171), {"-M32"}, {"key @"}, "Track buffer exhausted."},
      {"note on a full track", notes(8179), {"-M32"}, {"key RET"}, "Track buffer exhausted."},
  };
  for (const message_case &c : cases) {
    song s({{0, c.track}});
    std::vector<std::string> steps = c.steps;
    steps.back() += "!";
    auto m = edit(s.path, steps, "", c.args);
    ASSERT_EQ(m.r.status, 0) << m.r.out;
    EXPECT_EQ(message(m.at(0)), c.message) << c.what;
  }
}


TEST(TrackEditorScreen, HelpGivesTheWholeScreenBack) {
  song s({{0, {{60, 48, 46, 64}}}});
  auto m = edit(s.path, {"!", "key HELP", "key ESC!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  ASSERT_GE(m.screens.size(), 2u) << m.r.out;
  // The banner (sizes, track, input mode, version), the frame and the window.
  for (int r : {0, 4, 5, 6}) EXPECT_EQ(m.at(1).at(static_cast<std::size_t>(r)), m.at(0).at(static_cast<std::size_t>(r))) << r;
  EXPECT_EQ(m.at(1).at(0).substr(0, 6), " FREE:");
  EXPECT_NE(m.at(1).at(0).find("EDIT"), std::string::npos);
  EXPECT_NE(m.at(1).at(0).find("Quil v2.07"), std::string::npos);
}

TEST(TrackEditorScreen, AMissingHelpFileIsSaidAndTheWindowStays) {
  // A data folder with everything but the help file.
  temp_dir data;
  std::string conf = std::string(QUIL_BIN_DIR) + "/../share/quil/conf";
  ASSERT_EQ(std::system(("cp -r '" + conf + "' '" + data.file("quil") + "' && rm '" + data.file("quil/quil2.hlp") + "'").c_str()), 0);
  song s({{0, {{60, 48, 46, 64}}}});
  auto m = edit(s.path, {"key HELP!"}, "", {}, {"XDG_DATA_HOME=" + data.path});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(message(m.at(0)), "Cannot find help file.");
  EXPECT_EQ(line(m.at(0), 0), note_line(1, 1, "C 4", 60, 48, 46, 64));
}

TEST(TrackEditorScreen, EditedSongSavedAndLoadedAgain) {
  song s({{0, {{60, 48, 46, 64}, {0xFD, 0, 0, 0}}}});
  std::string out = s.d.file("edited.rcp");
  // A new E4 in front, a measure end after it, ST 24 on the old note.
  auto m = edit(s.path, {"key RET", "type E4", "key RET", "key *", "key RIGHT", "type 24", "key RET!"},
                "key ESC\nidle\nkey ESC\nidle\nkey S\nfile " + out + "\nidle\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  events got = saved_events(out, 0);
  events want = {{64, 48, 46, 64}, {0xFD, 0, 0, 1}, {60, 24, 46, 64}, {0xFD, 0, 0, 2}, {0xFE, 0, 0, 0}};
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i][0], want[i][0]) << i;
    if (want[i][0] < 0xF0) {
      EXPECT_EQ(got[i], want[i]) << i;
    }
  }
  auto again = edit(out, {"!"});
  const screen &sc = again.at(0);
  EXPECT_EQ(line(sc, 0), note_line(1, 1, "E 4", 64, 48, 46, 64));
  EXPECT_EQ(line(sc, 1), lft(0, 0) + "--------   48 -----------");
  EXPECT_EQ(line(sc, 2), lft(2, 1) + "C 4  60    24    46*   64");
  EXPECT_EQ(line(sc, 4), END_LINE);
}

}  // namespace
}  // namespace quil::test
