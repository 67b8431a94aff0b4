// The track list around the track editor, the main menu's RECORD and the
// main menu after the list, through the real program.
#include <sstream>
#include <string>
#include <vector>

#include "tracks/track_list_fixture.h"

namespace quil::test {
namespace {

std::vector<std::string> rows(const screen &s) { return std::vector<std::string>(s.begin() + 11, s.begin() + 30); }

TEST(TrackListEditor, ReturnOpensTheEditorAndComesBack) {
  temp_dir d;
  // 36 tracks are needed because the editor is later moved to track 25.
  rcp_builder b(36);
  b.track(2).memo("Third").channel(2);
  b.write(d.file("song.R36"));
  // Each "!" numbers a screen from 0. The last step has none, so the closing "screen" line takes
  // screen 5, after SHIFT+ESC and the title typed in the main menu.
  auto m = in_list(d.file("song.R36"),
                   {"key OPT.1+3", "key RET!",                           // 0: the editor on track 3
                    "key RET", "type E4", "key RET!", "key ESC!",        // 1: a note; 2: back in the list
                    "key RIGHT", "key RIGHT", "key RIGHT", "key SHIFT+RET!",  // 3: SHIFT: the editor again
                    "key CTRL+t", "type 25", "key RET", "key ESC!",      // 4: left on track 25
                    "key SHIFT+RET", "key SHIFT+ESC", "key T", "line Left"},  // the menu after SHIFT+ESC
                   "screen\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 4, 1, 8), " TR.: 3 ");
  EXPECT_EQ(cells(m.at(0), 3, 3, 5), "Third");
  EXPECT_EQ(banner_track(m.at(0)), " TR.: 3") << "the lower title bar";
  EXPECT_EQ(cells(m.at(0), 0, 0, 29), " FREE:  589356  USED:       0");
  // One note moves one unit from FREE to USED: 589356 becomes 589355 and 0 becomes 1.
  EXPECT_EQ(cells(m.at(1), 0, 0, 29), " FREE:  589355  USED:       1") << "the editor's title bar counts";
  EXPECT_EQ(cell(m.at(2), 3, 6), "    1") << "the row shows the new note";
  EXPECT_EQ(banner_track(m.at(2)), " TR.: 3");
  EXPECT_EQ(cells(m.at(2), 6, 1, 12), std::string(12, ' ')) << "the editor's lines are gone";
  EXPECT_EQ(cells(m.at(3), 4, 1, 8), " TR.: 3 ") << "SHIFT+RETURN in a cell opens the editor";
  EXPECT_EQ(banner_track(m.at(4)), " TR.:25");
  // Pages hold 18 tracks, so track 25 is on the page from 19 to 36.
  EXPECT_EQ(first_shown(m.at(4)), "19") << "the page of the editor's last track";
  // The title line takes the text only if T reached the main menu, which makes it the proof that
  // one SHIFT+ESC closed both the editor and the list.
  EXPECT_EQ(cells(m.at(5), 3, 28, 5), "Left ") << "SHIFT+ESC in the editor left the list too";
}

TEST(TrackListEditor, MenuShowsTheRowsTheListLeft) {
  temp_dir d;
  rcp_builder b;
  b.track(0).memo("Lead").channel(0).events.clear();
  b.track(0).ev(60, 48, 40, 100).ev(0xFD).end();
  b.track(9).channel(9).rhythm(0x80).key(0x80);
  b.write(d.file("song.rcp"));
  std::string out = d.file("out.rcp");
  // RIGHT walks from the track number through mode, channel, step shift and key shift, changing
  // track 2 on the way. On track 5 two more RIGHTs reach the memo. Then c copies track 1 to track
  // 3. Screen 0 is still the list, screen 1 the menu after ESC.
  auto m = in_list(d.file("song.rcp"),
                   {"key RIGHT", "key DOWN", "key m", "key RIGHT", "key SHIFT++", "key RIGHT", "key -", "key RIGHT",
                    "key =", "key OPT.1+5", "key RIGHT", "key RIGHT", "key RET", "line Fifth", "key HOME", "key c",
                    "key DOWN", "key DOWN", "key RET!", "key ESC!"},
                   save_to(out));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // A second run on the saved song has to draw its rows from the file alone, so it shows whether
  // the rows on the screen had fallen behind the song.
  auto fresh = run_script("idle\nscreen\n", {out});
  ASSERT_EQ(fresh.status, 0) << fresh.out << m.r.out;
  auto again = screens_of(fresh.out);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(rows(m.at(0)), rows(m.at(1))) << "ESC leaves the rows as the list drew them";
  EXPECT_EQ(rows(m.at(1)), rows(again[0])) << "a fresh main menu draws the same rows";
  // at() gives a blank screen for a missing index, so equal rows alone could mean nothing was
  // drawn. These cells tie the comparison to the edits.
  EXPECT_EQ(cell(m.at(1), 2, 0), "Mute");
  EXPECT_EQ(memo_of(m.at(1), 3), "Lead");
  EXPECT_EQ(memo_of(m.at(1), 5), "Fifth");
}

TEST(TrackListEditor, RecordListMarksTracksAndReturnRecords) {
  temp_dir d;
  rcp_builder b;
  b.write(d.file("song.rcp"));
  // RECORD opens the same list; the mode column marks the recording tracks
  // (Mix and Rec). RETURN opens the recording panel, whose ESC leaves the
  // list too.
  auto m = in_list(d.file("song.rcp"), {"key RIGHT", "key x", "key DOWN", "key r", "key LEFT", "key RET!",
                                        "key ESC!", "key T", "line Menu"},
                   "screen\n" + save_to(d.file("out.rcp")), {}, "R");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.at(0).at(2).substr(0, 19), " REALTIME RECORDING");
  EXPECT_EQ(cell(m.at(1), 1, 0), " Mix");
  EXPECT_EQ(cell(m.at(1), 2, 0), " Rec");
  EXPECT_EQ(banner_track(m.at(1)), " TR.: 2");
  // A single ESC came before T, so the title shows that it closed the recording panel and the list
  // together.
  EXPECT_EQ(cells(m.at(2), 3, 28, 5), "Menu ");
  auto saved = rcp_tracks(file_bytes(d.file("out.rcp")));
  ASSERT_GE(saved.size(), 2u);
  // Byte 7 of the track header is the mode: 2 is saved for Mix and 4 for Rec.
  EXPECT_EQ(saved[0].head[7], 2);
  EXPECT_EQ(saved[1].head[7], 4);
}

// The note-ons heard, as "port status note".
std::vector<std::string> note_ons(const std::string &out) {
  std::vector<std::string> ons;
  std::istringstream in(out);
  std::string line, hex;
  int port = 0;
  long long us = 0;
  // Three bytes print as 8 characters, such as "91 30 64". A note-on with velocity 00 means note
  // off in MIDI and is skipped; the first 5 characters keep status and note, here "91 30".
  while (std::getline(in, line))
    if (midi_line(line, &port, &us, &hex) && hex.size() == 8 && hex[0] == '9' && hex.substr(6) != "00")
      ons.push_back(std::to_string(port) + " " + hex.substr(0, 5));
  return ons;
}

TEST(TrackListEditor, XF1PlaysTheCursorsTrackAndXF2TheSong) {
  temp_dir d;
  rcp_builder b;
  b.tempo(240);
  b.track(0).channel(0).events.clear();
  // The two notes of each track stand in different measures, so the notes heard tell both which
  // track played and where playing began.
  b.track(0).ev(60, 12, 10, 100).ev(0xFD).ev(62, 12, 10, 100).ev(0xFD).end();
  b.track(1).channel(1).events.clear();
  b.track(1).ev(48, 12, 10, 100).ev(0xFD).ev(50, 12, 10, 100).ev(0xFD).end();
  b.write(d.file("song.rcp"));
  auto track = run_script("idle\nkey E\nidle\nkey DOWN\nidle\nkey XF1\nidle\nsleep 600\nmidi\n", {d.file("song.rcp")});
  ASSERT_EQ(track.status, 0) << track.out;
  // Notes 48 and 50 are 0x30 and 0x32, and status 91 is the second channel. A note from track 1
  // would show up as status 90.
  EXPECT_EQ(note_ons(track.out), (std::vector<std::string>{"0 91 30", "0 91 32"})) << track.out;
  auto song = run_script("idle\nkey E\nidle\nkey SHIFT+XF2\nidle\ntype 2\nkey RET\nidle\nsleep 600\nmidi\n",
                         {d.file("song.rcp")});
  ASSERT_EQ(song.status, 0) << song.out;
  // Starting at measure 2 skips 0x3C and 0x30, the first note of each track, and leaves 62 (0x3E)
  // and 50 (0x32).
  EXPECT_EQ(note_ons(song.out), (std::vector<std::string>{"0 90 3E", "0 91 32"})) << "from measure 2";
}

}  // namespace
}  // namespace quil::test
