// The track editor's keys for the track transformations, through the real
// program: note settings, optimising, quantising, same-measure compression
// and the mixing paste.
#include <algorithm>

#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A window line without the marks of notes that sound past their step.
std::string plain(std::string t) {
  // A sounding-over note shows a star right after its GT. Turning it into a blank keeps the width,
  // so the line still matches row(), which writes no stars.
  std::replace(t.begin(), t.end(), '*', ' ');
  return t;
}
std::string lin(const screen &s, int r) { return plain(line(s, r)); }

// A note line whose step time may be 0 (shown blank).
std::string row(int meas, int step, const char *name, int n, int st, int gt, int vel) {
  char buf[64];
  // ST goes through a string, unlike in note_line(), because a number field would print "0". With
  // st 0 the field is six blanks, with st 48 it is four blanks and "48".
  std::snprintf(buf, sizeof buf, "%s%s%4d%6s%6d%6d", lft(meas, step).c_str(), name, n,
                st ? std::to_string(st).c_str() : "", gt, vel);
  return buf;
}

// The line of a measure end, where st is the sum of the step times in that measure. With meas 0
// the place in front stays blank, as it does when notes of the measure come before it.
std::string bar(int meas, int st) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s--------%5d -----------", lft(meas, 0).c_str(), st);
  return buf;
}

// Two notes with ST 0 start together with the third, whose ST 48 carries the time on. The pitches
// fall, so an upward sort is visible, and D4 after the measure end shows whether a setting went
// beyond the chord's measure.
const events CHORD = {{67, 0, 40, 64}, {64, 0, 40, 64}, {60, 48, 40, 64}, {0xFD, 0, 0, 0}, {62, 48, 40, 64}};

TEST(TrackEditorTransform, NoteSettingsOrderAndSpreadChords) {
  song s({{0, CHORD}});
  // Five steps end with "!", so five screens come back: the untouched track, the mode prompt, the
  // sorted chord, the value prompt and the spread chord.
  auto m = edit(s.path, {"!", "key SHIFT+F1!", "key x", "key U!", "key SHIFT+F1", "key g", "type 12!", "key RET!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const screen &before = m.at(0);
  EXPECT_EQ(lin(before, 0), row(1, 1, "G 4", 67, 0, 40, 64));
  EXPECT_EQ(lin(before, 2), row(0, 0, "C 4", 60, 48, 40, 64));
  // Dropping the first screen moves every later index down by one. The reference taken above is no
  // longer valid after this, so its checks have to come first.
  m.screens.erase(m.screens.begin());
  EXPECT_TRUE(has(m.at(0).at(1), "Setting Mode(L/C/R/O/T /U/D/G/S) ="));
  // X is no mode: asked again; U sorts the chord up.
  const screen &u = m.at(1);
  EXPECT_EQ(lin(u, 0), row(1, 1, "C 4", 60, 0, 40, 64));
  EXPECT_EQ(lin(u, 1), row(0, 0, "E 4", 64, 0, 40, 64));
  // The sort moves the pitches and leaves the step times in their places: 0, 0, 48. G4 is last now
  // and takes the 48, so the measure keeps its length.
  EXPECT_EQ(lin(u, 2), row(0, 0, "G 4", 67, 48, 40, 64));
  EXPECT_FALSE(has(u.at(1), "Setting Mode"));
  EXPECT_TRUE(has(m.at(2).at(1), "SHIFT ST =12"));
  // G with 12: the notes follow 6 ticks apart and end together.
  const screen &g = m.at(3);
  EXPECT_EQ(lin(g, 0), row(1, 1, "C 4", 60, 6, 40, 64));
  EXPECT_EQ(lin(g, 1), row(0, 2, "E 4", 64, 6, 34, 64));
  // The starts are 0, 6 and 12, so the last ST is 48 - 12 = 36 and the three still add up to 48.
  // The gates shrink by the delay, 40, 34 and 28, and each note ends at tick 40.
  EXPECT_EQ(lin(g, 2), row(0, 3, "G 4", 67, 36, 28, 64));
  EXPECT_EQ(line(g, 3), bar(0, 48));
  EXPECT_EQ(lin(g, 4), row(2, 1, "D 4", 62, 48, 40, 64));
}

TEST(TrackEditorTransform, VelocitySettingOverTheMarkedRange) {
  song s({{0, {{60, 24, 20, 64}, {62, 24, 20, 64}, {64, 24, 20, 64}, {65, 24, 20, 64}, {67, 24, 20, 64}}}});
  // The mark on the first line, the cursor on the fifth: four notes.
  auto m = edit(s.path, {"key F6", "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key SHIFT+F1", "key l",
                         "type 40", "key RET!", "type 100", "key RET!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_TRUE(has(m.at(0).at(1), "Velocity Setting  START=40"));
  EXPECT_TRUE(has(m.at(0).at(1).substr(28), "END="));
  const screen &v = m.at(1);
  // The values run evenly from 40 to 100 over four notes, in steps of 60 / 3 = 20. The fifth note
  // is the cursor's line, which is outside the range, and keeps 64.
  int vels[] = {40, 60, 80, 100, 64};
  // VEL is the last field and right-aligned, so the last three characters hold it, with one blank
  // in front of a two-digit value.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(line(v, i).substr(line(v, i).size() - 3), std::to_string(vels[i]).insert(0, vels[i] < 100 ? " " : ""));
  EXPECT_FALSE(has(v.at(1), "Velocity"));
}

TEST(TrackEditorTransform, EscapeAtAPromptChangesNothing) {
  song s({{0, CHORD}});
  // One run leaves three prompts with ESC: the mode question, quantising after its first value was
  // entered, and the question that follows mode R. Nothing is undone in between, so a change made
  // by one case would also show in the later ones.
  auto m = edit(s.path, {"key SHIFT+F1", "key ESC!", "key Q", "type 12", "key RET", "key ESC!", "key SHIFT+F1", "key r",
                         "key ESC!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  for (int i = 0; i < 3; ++i) {
    const screen &a = m.at(static_cast<std::size_t>(i));
    EXPECT_EQ(lin(a, 0), row(1, 1, "G 4", 67, 0, 40, 64)) << i;
    EXPECT_EQ(lin(a, 2), row(0, 0, "C 4", 60, 48, 40, 64)) << i;
    EXPECT_EQ(a.at(1).find_first_not_of(' '), std::string::npos) << i;  // the message line is clear
  }
}

TEST(TrackEditorTransform, OptimiseFoldsRestsAndKeepsThePlace) {
  song s({{0, {{60, 12, 10, 64}, {0, 12, 0, 0}, {0, 24, 0, 0}, {62, 48, 10, 64}, {0xFD, 0, 0, 0}, {64, 48, 10, 64},
               {0, 48, 0, 0}, {0xFD, 0, 0, 0}}}});
  // The marked range up to measure 2's note; then from there to the end;
  // then undo.
  auto m = edit(s.path, {"key F6", "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key DOWN!", "key SHIFT+F2!",
                         "key SHIFT+F2!", "key SHIFT+F7!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const screen &before = m.at(0);
  // Five lines down from the top is measure 2's note: two rests, D4 and the measure end lie
  // between. This is the cursor line that ends the marked range.
  EXPECT_EQ(lin(before, 5), row(2, 1, "E 4", 64, 48, 10, 64));
  EXPECT_EQ(line(before, 6), lft(0, 2) + "      0    48     0     0");  // a rest
  const screen &a = m.at(1);
  // The two rests after C4 are folded into its ST, 12 + 12 + 24 = 48, while GT stays 10. The sound
  // is the same with two events fewer.
  EXPECT_EQ(lin(a, 0), row(1, 1, "C 4", 60, 48, 10, 64));
  EXPECT_EQ(lin(a, 1), row(0, 2, "D 4", 62, 48, 10, 64));
  EXPECT_EQ(line(a, 2), bar(0, 96));
  EXPECT_EQ(lin(a, 3), row(2, 1, "E 4", 64, 48, 10, 64));
  EXPECT_EQ(line(a, 4), line(before, 6));  // after the range: unchanged
  // The cursor stayed on the note, two lines higher now.
  EXPECT_TRUE(has(header(a), "MEAS:   2")) << header(a);
  const screen &b = m.at(2);
  // No new mark was set, so this run goes from the cursor to the end of the track and folds the
  // last rest: 48 + 48 = 96.
  EXPECT_EQ(lin(b, 3), row(2, 1, "E 4", 64, 96, 10, 64));
  EXPECT_EQ(line(b, 4), bar(0, 96));
  EXPECT_EQ(line(b, 5), END_LINE);
  EXPECT_TRUE(has(header(b), "MEAS:   2"));
  const screen &c = m.at(3);
  EXPECT_TRUE(has(c.at(1), "UNDO !"));
  // Undo takes back the second run only. The rest is there again, but E4 is still on row 3 and not
  // on row 5, where it was before the first run.
  EXPECT_EQ(lin(c, 3), row(2, 1, "E 4", 64, 48, 10, 64));
  EXPECT_EQ(line(c, 4), line(before, 6));
}

TEST(TrackEditorTransform, QuantiseAsksAgainUntilTheValuesFit) {
  song s({{0, {{60, 10, 20, 64}, {62, 38, 20, 64}, {64, 48, 20, 64}, {0xFD, 0, 0, 0}}}});
  // Each RET is shown, so a refused value can be told from an accepted one by the prompt that
  // follows. The last RET is sent without typing a rate first.
  auto m = edit(s.path, {"!", "key Q!", "type 60", "key RET!", "type 48", "key RET!", "type 40", "key RET!", "key RET!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(lin(m.at(0), 0), row(1, 1, "C 4", 60, 10, 20, 64));
  EXPECT_EQ(lin(m.at(0), 1), row(0, 2, "D 4", 62, 38, 20, 64));
  m.screens.erase(m.screens.begin());
  EXPECT_TRUE(has(m.at(0).at(1), "QUANTIZE  RESOLUTION="));
  EXPECT_FALSE(has(m.at(1).at(1), "RATE"));  // 60 is no resolution
  // The rate prompt starts at column 25, behind the 21 characters of "QUANTIZE  RESOLUTION=", the
  // two digits of 48 and two blanks.
  EXPECT_EQ(m.at(2).at(1).substr(25, 8), "RATE(%)=");
  EXPECT_EQ(m.at(3).at(1).substr(25, 8), "RATE(%)=");  // 40 is no rate
  const screen &q = m.at(4);
  EXPECT_EQ(lin(q, 0), row(1, 1, "C 4", 60, 0, 20, 64));
  // D4 started at tick 10 and moves to 0, so C4's ST drops from 10 to 0 and D4's grows from 38 to
  // 48. E4 started at 48 and stays, and the measure is still 96 long.
  EXPECT_EQ(lin(q, 1), row(0, 0, "D 4", 62, 48, 20, 64));
  EXPECT_EQ(lin(q, 2), row(0, 2, "E 4", 64, 48, 20, 64));
  EXPECT_EQ(line(q, 3), bar(0, 96));
  EXPECT_EQ(q.at(1).find_first_not_of(' '), std::string::npos);
}

TEST(TrackEditorTransform, QuantiseInTheRightHalf) {
  song s({{0, {{60, 10, 20, 64}, {62, 38, 20, 64}, {0xFD, 0, 0, 0}}}});
  auto m = edit(s.path, {"key SHIFT+W", "key Q", "type 48", "key RET!", "key RET!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // The prompt is on the message line from column 0 even when the right half is being edited.
  EXPECT_EQ(m.at(0).at(1).substr(0, 33), "QUANTIZE  RESOLUTION=48  RATE(%)=");
  const screen &q = m.at(1);
  // The right half's window starts at column 57.
  EXPECT_EQ(plain(q.at(6).substr(57, 36)), row(1, 1, "C 4", 60, 0, 20, 64));
  EXPECT_EQ(plain(q.at(7).substr(57, 36)), row(0, 0, "D 4", 62, 48, 20, 64));
}

TEST(TrackEditorTransform, SameMeasureCompression) {
  events ab = {{60, 24, 20, 64}, {62, 24, 20, 64}, {0xFD, 0, 0, 0}};
  events t = ab;
  t.push_back({64, 48, 20, 64});
  t.push_back({0xFD, 0, 0, 0});
  t.insert(t.end(), ab.begin(), ab.end());
  // Measures 1 and 3 hold the same notes and measure 2 differs, so exactly one measure can become
  // a reference.
  song s({{0, t}});
  auto m = edit(s.path, {"!", "key ~!", "key ~!", "key F1", "key SHIFT+^!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(lin(m.at(0), 5), row(3, 1, "C 4", 60, 24, 20, 64));
  m.screens.erase(m.screens.begin());
  const screen &a = m.at(0);
  EXPECT_TRUE(has(a.at(1), "   1 measures are converted."));
  // The three lines of measure 3, two notes and a measure end, shrink to one reference line, and
  // the end event moves up from row 8 to row 6.
  EXPECT_EQ(line(a, 5), lft(3, 0) + "=========   1 ===========");
  EXPECT_EQ(line(a, 6), END_LINE);
  // A second run finds nothing: the reference made by the first is not counted as a repeated
  // measure.
  EXPECT_TRUE(has(m.at(1).at(1), "No repeated measures."));
  // A keyboard that needs SHIFT for ^ itself inserts a reference.
  EXPECT_TRUE(has(m.at(2).at(1), "SAME MEAS")) << m.at(2).at(1);
}

TEST(TrackEditorTransform, MixPasteMergesTheCopyBuffer) {
  song s({{0, {{60, 48, 40, 64}, {0xFD, 0, 0, 0}}},
          {2, {{64, 24, 20, 64}, {67, 24, 20, 64}, {0xFD, 0, 0, 0}, {69, 48, 20, 64}, {0xFD, 0, 0, 0}}}});
  // Two lines down from the mark is the end event of track 1, so the whole measure goes into the
  // copy buffer. F1 on track 3 then sets where the mixing begins.
  auto m = edit(s.path, {"key F6", "key DOWN", "key DOWN", "key F8", "key SHIFT+RIGHT", "key F1!", "key SHIFT+F8!",
                         "key SHIFT+F7!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(lin(m.at(0), 0), row(1, 1, "E 4", 64, 24, 20, 64));
  EXPECT_EQ(lin(m.at(0), 3), row(2, 1, "A 4", 69, 48, 20, 64));
  m.screens.erase(m.screens.begin());
  const screen &a = m.at(0);
  // C4 and E4 start on the same tick, so C4 comes first with ST 0 and keeps its GT of 40. E4 and
  // G4 still fill the 48 ticks, so the measure does not grow.
  EXPECT_EQ(lin(a, 0), row(1, 1, "C 4", 60, 0, 40, 64));
  EXPECT_EQ(lin(a, 1), row(0, 0, "E 4", 64, 24, 20, 64));
  EXPECT_EQ(lin(a, 2), row(0, 2, "G 4", 67, 24, 20, 64));
  EXPECT_EQ(line(a, 3), bar(0, 48));
  EXPECT_EQ(lin(a, 4), row(2, 1, "A 4", 69, 48, 20, 64));
  EXPECT_EQ(line(a, 5), bar(0, 48));
  EXPECT_EQ(line(a, 6), END_LINE);
  EXPECT_EQ(lin(m.at(1), 0), row(1, 1, "E 4", 64, 24, 20, 64));  // undone
}

TEST(TrackEditorTransform, MixPasteRefusesRepeatsAndSameMeasures) {
  events t = {{64, 24, 20, 64}, {0xFD, 0, 0, 0}, {0xF9, 0, 0, 0}, {65, 24, 20, 64}, {0xF8, 2, 0, 0}, {0xFD, 0, 0, 0}};
  song s({{0, {{60, 48, 40, 64}, {0xFD, 0, 0, 0}}}, {2, t}});
  // The copied part is a plain note. The repeat signs are in track 3 itself, in the measure after
  // the cursor's, so looking at the copy buffer or the current measure alone would let the paste
  // through.
  auto m = edit(s.path, {"key F6", "key DOWN", "key F8", "key SHIFT+RIGHT", "key F1", "key SHIFT+F8!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const screen &a = m.at(0);
  EXPECT_TRUE(has(a.at(1), "Cannot mix with repeats or same measures."));
  EXPECT_EQ(lin(a, 0), row(1, 1, "E 4", 64, 24, 20, 64));
  EXPECT_EQ(line(a, 2), lft(2, 0) + "Repeat[");
}

TEST(TrackEditorTransform, MixPasteThatDoesNotFitChangesNothing) {
  // Tracks of 32 KB: the copy of the whole first track and the second track
  // do not fit one track together.
  temp_dir d;
  rcp_builder b;
  b.track(0).channel(0).events.clear();
  // An event takes four bytes. With -M32 a track holds 8180 events: 8000 and 200 fit one by one,
  // but the 8200 of both do not.
  b.track(0).fill_notes(8000 * 4).end();
  b.track(1).channel(1).events.clear();
  b.track(1).fill_notes(200 * 4).end();
  std::string path = d.file("big.rcp");
  b.write(path);
  // The same opening keys as edit() sends, then the mark on the first line, F2 to the end event
  // and F8 to copy everything between.
  std::string script = "idle\nkey E\nidle\nkey RET\nidle\nkey F6\nidle\nkey F2\nidle\nkey F8\nidle\nkey SHIFT+RIGHT\nidle\n"
                       "key F1\nidle\nkey SHIFT+F8\nidle\nscreen\n";
  run_result r = run_script(script, {"-M32", path});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u);
  EXPECT_TRUE(has(screens[0].at(1), "Track buffer exhausted.")) << screens[0].at(1);
  // The count is still the second track's own 200, so no part of the copy was merged before the
  // paste was refused.
  EXPECT_TRUE(has(header(screens[0]), "USED:  200"));
}

}  // namespace
}  // namespace quil::test
