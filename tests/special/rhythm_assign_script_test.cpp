// The rhythm assignment screen through quil2-script: the entries of the
// shipped definition, keys changed and the rhythm tracks rewritten on
// leaving (checked in the saved song), the exchange, the sound test on the
// wire and the rhythm assignment files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }


// The event bytes of track t (0-based) of a saved 18-track song: its notes,
// the first n bytes.
std::string track_notes(const std::string &song, int t, std::size_t n) {
  // The first track block starts at this offset; each block is a header of 44 bytes followed by
  // the events.
  std::size_t at = 1414;
  for (int i = 0;; ++i) {
    // Reached when the song holds fewer tracks than asked for; the empty result then fails the
    // caller's comparison.
    if (at + 44 > song.size()) return "";
    // The bytes go through unsigned char because a plain char of 0x80 or more may be negative and
    // would spoil the shifts below.
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(song[at + k]); };
    // The length counts the header too. It is a multiple of four, so the two low bits of its first
    // byte are free to carry bits 16 and 17. The bytes 41 02, for example, give 0x40 + 0x200 +
    // 0x10000 = 66112.
    std::size_t len = (b(0) & 0xFC) | b(1) << 8 | (b(0) & 3) << 16;
    // A track with fewer than n event bytes gives what it has.
    if (i == t) return song.substr(at + 44, n < len - 44 ? n : len - 44);
    at += len;
  }
}

// Builds one event in the byte order of the saved song, so expected tracks can be compared as
// plain strings.
std::string ev(int code, int st, int gt, int vel) {
  return std::string{static_cast<char>(code), static_cast<char>(st), static_cast<char>(gt), static_cast<char>(vel)};
}

// Started without a song or a definition file, so the entries come from the shipped definition.
TEST(RhythmAssignScript, ScreenOfTheShippedDefinition) {
  run_result r = run_script("idle\n" + press_keys({"a"}) + "screen\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u) << r.out;
  const auto &s = screens[0];
  struct place {
    int row, col, width;
    const char *want;
  };
  // Entry n up to 16 stands on row 12 + n at column 2, and entries 17 to 32 use the same rows at
  // column 37. The note name follows from the key: 35 is 2 * 12 + 11, which is B of octave 2 - 1 =
  // 1, and 75 is 6 * 12 + 3, D# of octave 5.
  const place places[] = {
      {7, 2, 30, "CH.=A10  BANK LSB=OFF  VEL=127"},
      {8, 2, 4, "PRG="},
      {10, 1, 13, "RHYTHM ASSIGN"},
      {11, 1, 70, " NO RHYTHM NAME     K#         GT   NO RHYTHM NAME     K#         GT  "},
      {13, 2, 32, " 1:Acoustic BD     35 (B 1)    1"},
      {16, 2, 32, " 4:Acoustic SD     38 (D 2)    1"},
      {28, 2, 32, "16:High Tom        50 (D 3)    1"},
      {13, 37, 32, "17:Ride Cymbal 1   51 (D#3)    1"},
      {28, 37, 32, "32:Claves          75 (D#5)    1"},
  };
  for (const place &p : places) EXPECT_EQ(cells(s, p.row, p.col, p.width), p.want) << "row " << p.row;
}

// A song whose rhythm track (1) and melodic track (2) both hold notes 38
// and 40, with rests (gate or velocity 0) among them.
struct drum_song {
  // Must stay the first member: path and saved are built from it, and members are initialised in
  // the order of their declaration.
  temp_dir d;
  std::string path = d.file("drums.rcp"), saved = d.file("saved.rcp");
  std::string rhythm_notes, melodic_notes;
  drum_song() {
    rcp_builder b;
    // The builder counts entries from 0 and the screen from 1, so the snare with key 38 is entry 2
    // on the screen and the side snare with key 40 is entry 3.
    b.rhythm(0, "Bass Drum", 36, 1).rhythm(1, "Snare", 38, 1).rhythm(2, "Side Snare", 40, 1).rhythm(3, "Off", 0, 1);
    // The 0x80 is what makes this a rhythm track; track 2 is built without it. Channel 9 counts
    // from 0 and is A10 on the screen.
    b.track(0).rhythm(0x80).channel(9).events.clear();
    // The third event has gate 0 and the fourth velocity 0. They carry key 38 but do not sound, so
    // a rewrite has to leave them alone.
    b.track(0).ev(38, 12, 1, 100).ev(40, 12, 1, 90).ev(38, 12, 0, 100).ev(38, 12, 1, 0).ev(36, 12, 1, 80);
    // Taken before the closing events are added, so it holds just the five events, 20 bytes, that
    // the tests read back.
    rhythm_notes = b.track(0).events;
    b.track(0).ev(0xFD).end();
    b.track(1).channel(0).events.clear();
    // The same keys as on the rhythm track, so a rewrite that ignored the kind of track would show
    // here.
    b.track(1).ev(38, 48, 40, 100).ev(40, 48, 40, 100);
    melodic_notes = b.track(1).events;
    b.track(1).ev(0xFD).end();
    b.write(path);
  }
};

// Every case changes keys on the screen, leaves it with ESC, answers what is asked and saves the
// song. The saved bytes then tell whether the notes followed their entries.
TEST(RhythmAssignScript, ChangedKeysRewriteTheRhythmTracksOnLeaving) {
  struct rewrite_case {
    const char *name, *config;
    std::string edits;    // on the screen, the cursor on entry 1's name
    std::string leaving;  // the answers after ESC
    bool asked;           // "Replace all track datas" was asked
    std::string want;     // the rhythm track's events afterwards; "": unchanged
  };
  // DOWN goes to entry 2, the snare, RIGHT to its key column, and RET opens the field for the
  // number.
  const std::string snare_to_42 = press_keys({"DOWN", "RIGHT", "RET"}) + answer_field("42");
  // Only the first event changes; the two later ones with key 38 are the rests.
  const std::string rewritten =
      ev(42, 12, 1, 100) + ev(40, 12, 1, 90) + ev(38, 12, 0, 100) + ev(38, 12, 1, 0) + ev(36, 12, 1, 80);
  // Entries 2 and 3 swap their keys: every 38 becomes 40 and every 40 38,
  // each note changed once.
  const std::string swapped =
      ev(40, 12, 1, 100) + ev(38, 12, 1, 90) + ev(38, 12, 0, 100) + ev(38, 12, 1, 0) + ev(36, 12, 1, 80);
  // In the third case the first ESC of the answers drops the question and the second asks it
  // again. In the swap both keys are exchanged before leaving, so no key is repeated at that
  // moment. Setting entry 2 to 0 makes it equal to entry 4, which is OFF already, yet the rewrite
  // question comes at once: entries that are OFF do not count as a repetition.
  const rewrite_case cases[] = {
      {"yes rewrites", "", snare_to_42, press_keys({"y"}), true, rewritten},
      {"no leaves them", "", snare_to_42, press_keys({"n"}), true, ""},
      {"ESC stays on the screen, then yes", "", snare_to_42, press_keys({"ESC", "ESC", "y"}), true, rewritten},
      {"#RHY_TRK=ON rewrites without asking", "#RHY_TRK=ON\n", snare_to_42, "", false, rewritten},
      {"#RHY_TRK=OFF never rewrites", "#RHY_TRK=OFF\n", snare_to_42, "", false, ""},
      {"keys swapped between two entries", "",
       press_keys({"DOWN", "RIGHT", "RET"}) + answer_field("40") + press_keys({"DOWN", "RET"}) + answer_field("38"), press_keys({"y"}), true,
       swapped},
      {"a key set to OFF leaves its notes", "", press_keys({"DOWN", "RIGHT", "RET"}) + answer_field("0"), press_keys({"y"}), true, ""},
      {"a key changed and changed back asks nothing", "",
       press_keys({"DOWN", "RIGHT", "+", "-"}), "", false, ""},
  };
  for (const rewrite_case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new song and a new home for each case, so neither a saved file nor a configuration line
    // carries over to the next.
    drum_song song;
    temp_dir home;
    home.write(".quil2rc", c.config);
    // The first screen is taken after the ESC that leaves and before any answer, so it shows the
    // question if there is one. The second shows where the answers led, and the song is saved from
    // the main menu after that.
    run_result r = run_script("idle\n" + press_keys({"a"}) + c.edits + press_keys({"ESC"}) + "screen\n" + c.leaving + "screen\n" +
                                  press_keys({"s"}) + "file " + song.saved + "\nidle\n",
                              {song.path}, {"HOME=" + home.path});
    ASSERT_EQ(r.status, 0) << r.out;
    auto screens = screens_of(r.out);
    ASSERT_GE(screens.size(), 2u) << r.out;
    // Compared with the flag rather than just expected, so a question that appears where none
    // should fails as well.
    EXPECT_EQ(cells(screens[0], 1, 0, 23) == "Replace all track datas", c.asked) << screens[0][1];
    // The main menu has this title in the cells where the assignment screen has RHYTHM ASSIGN.
    EXPECT_EQ(cells(screens[1], 10, 1, 13), "EDIT&SET     ") << "the screen is left";
    std::string saved = file_bytes(song.saved);
    ASSERT_FALSE(saved.empty());
    // Five events of four bytes; the closing events behind them are left out, as they are in
    // rhythm_notes.
    EXPECT_EQ(track_notes(saved, 0, 20), c.want.empty() ? song.rhythm_notes : c.want);
    EXPECT_EQ(track_notes(saved, 1, 8), song.melodic_notes) << "a melodic track is never rewritten";
  }
}

// The repetition is asked about before the rewrite, and each question has its own answer: the last
// n refuses the rewrite but still leaves the screen.
TEST(RhythmAssignScript, RepeatedKeysAreAskedAboutFirst) {
  drum_song song;
  // Entry 2 takes key 40 of entry 3: the repetition is asked about; no
  // stays on the screen, yes goes on to the rewrite question.
  run_result r = run_script("idle\n" + press_keys({"a", "DOWN", "RIGHT", "RET"}) + answer_field("40") + press_keys({"ESC"}) +
                                "screen\n" + press_keys({"n"}) + "screen\n" + press_keys({"ESC", "y"}) + "screen\n" +
                                press_keys({"n"}) + "screen\n",
                            {song.path});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 4u) << r.out;
  EXPECT_TRUE(has(screens[0][1], "Find repetition of key number. Ok? (Y/N)")) << screens[0][1];
  EXPECT_EQ(cells(screens[1], 10, 1, 13), "RHYTHM ASSIGN");
  EXPECT_TRUE(has(screens[2][1], "Replace all track datas? (Y/N)")) << screens[2][1];
  EXPECT_EQ(cells(screens[3], 10, 1, 13), "EDIT&SET     ");
}

// An exchange moves name, key and gate together, so key 38 still belongs to the snare and the
// notes already fit. That is why a single ESC leaves without a question.
TEST(RhythmAssignScript, AnExchangeAloneRewritesNothing) {
  drum_song song;
  // The x marks entry 2, and RET on entry 3 carries out the exchange.
  run_result r = run_script("idle\n" + press_keys({"a", "DOWN", "x", "DOWN", "RET"}) + "screen\n" + press_keys({"ESC"}) +
                                "screen\n" + press_keys({"s"}) + "file " + song.saved + "\nidle\n",
                            {song.path});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 2u) << r.out;
  EXPECT_EQ(cells(screens[0], 14, 2, 32), " 2:Side Snare      40 (E 2)    1");
  EXPECT_EQ(cells(screens[0], 15, 2, 32), " 3:Snare           38 (D 2)    1");
  EXPECT_EQ(cells(screens[1], 10, 1, 13), "EDIT&SET     ") << "left without a question";
  std::string saved = file_bytes(song.saved);
  EXPECT_EQ(track_notes(saved, 0, 20), song.rhythm_notes);
  // The exchanged entries are the song's now.
  EXPECT_EQ(saved.substr(0x206 + 16, 10), "Side Snare");
  // An entry takes 16 bytes: 14 of name, then the key and the gate. The names start at 0x206, so
  // the keys start at 0x214, and entry 2 has its key at 0x224.
  EXPECT_EQ(saved[0x214 + 16], 40);
  EXPECT_EQ(saved.substr(0x206 + 32, 5), "Snare");
  EXPECT_EQ(saved[0x214 + 32], 38);
}

// The MIDI lines after the first screen, the controllers of the silencing
// before a sound test left out.
std::vector<std::string> midi_after_screen(const std::string &out) {
  std::vector<std::string> v;
  auto parts = midi_parts(out);
  if (parts.size() < 2) return v;
  // A line reads like "0 99 23 7F", port first, so its third character is the upper half of the
  // status byte; B there means a controller.
  for (const std::string &m : parts[1])
    if (m[2] != 'B') v.push_back(m);
  return v;
}

TEST(RhythmAssignScript, SoundTestOnTheChannelAndSettingsGiven) {
  struct test_case {
    const char *name;
    std::string settings, test;
    std::vector<std::string> want;  // besides the silencing controllers
    std::string rc = "";            // lines of ~/.quil2rc
  };
  // The test plays entry 1, key 35 or 0x23. A10 is port 0 with status 0x99 and B3 is port 1 with
  // 0x92; the second message, with velocity 0, ends the note. A program is sent first once one was
  // set: 16 appears as C9 10. R and E use channel A11 and programs of their own, 64 and 65, but
  // keep the velocity set on the screen, as 0x40 in the E case shows.
  const test_case cases[] = {
      {"UNDO on A10", "", "UNDO", {"0 99 23 7F", "0 99 23 00"}},
      {"channel B3 set with C", press_keys({"c"}) + answer_field("B3"), "UNDO", {"1 92 23 7F", "1 92 23 00"}},
      {"channel as a number", press_keys({"c"}) + answer_field("5"), "UNDO", {"0 94 23 7F", "0 94 23 00"}},
      {"program typed after the tone list is left, and velocity",
       press_keys({"g", "ESC"}) + answer_field("16") + press_keys({"v"}) + answer_field("90"), "UNDO",
       {"0 C9 10", "0 99 23 5A", "0 99 23 00"}},
      {"program chosen in the tone list", press_keys({"g", "DOWN", "DOWN", "RET"}), "UNDO",
       {"0 C9 02", "0 99 23 7F", "0 99 23 00"}},
      {"with #TONESEL=OFF the number at once", press_keys({"g"}) + answer_field("16"), "UNDO",
       {"0 C9 10", "0 99 23 7F", "0 99 23 00"}, "#TONESEL=OFF\n"},
      {"R plays A11 with program 64", "", "r", {"0 CA 40", "0 9A 23 7F", "0 9A 23 00"}},
      {"E plays A11 with program 65", press_keys({"v"}) + answer_field("64"), "e", {"0 CA 41", "0 9A 23 40", "0 9A 23 00"}},
      {"channel OFF sounds nothing", press_keys({"c"}) + answer_field("0"), "UNDO", {}},
  };
  for (const test_case &c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir home;
    home.write(".quil2rc", c.rc);
    // The midi command before the screen prints what the settings themselves sent, which puts it
    // in the part that midi_after_screen does not read.
    run_result r = run_script("idle\n" + press_keys({"a"}) + c.settings + "midi\nscreen\n" + press_keys({c.test}) + "midi\n",
                              {}, {"HOME=" + home.path});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(midi_after_screen(r.out), c.want) << r.out;
  }
}

TEST(RhythmAssignScript, RhythmAssignFilesSavedAndLoaded) {
  temp_dir d;
  std::string ras = d.file("kit.ras"), short_file = d.file("short.ras");
  // One byte less than a complete file, which is 16 bytes of heading and 32 entries of 16 bytes,
  // 528 in all.
  d.write("short.ras", std::string(527, ' '));
  // Saved, then entry 1 renamed and given another key, then loaded back;
  // a short file is refused and changes nothing.
  run_result r = run_script("idle\n" + press_keys({"a", "s"}) + "file " + ras + "\nidle\n" + press_keys({"RET", "CLR"}) + answer_field("Kick") + press_keys({"RIGHT", "RET"}) + answer_field("60") + "screen\n" +
                                press_keys({"l"}) + "file " + short_file + "\nidle\nscreen\n" + press_keys({"l"}) + "file " + ras +
                                "\nidle\nscreen\n");
  ASSERT_EQ(r.status, 0) << r.out;
  // The file was saved before entry 1 was renamed, so it must hold the shipped entries and not
  // Kick.
  std::string bytes = file_bytes(ras);
  ASSERT_EQ(bytes.size(), 528u);
  EXPECT_EQ(bytes.substr(0, 16), std::string("QuilV2.0R_ASS\r\n\x1A", 16));
  // Names are filled up with blanks to 14 characters; then come the key, 0x23 for 35, and the
  // gate.
  EXPECT_EQ(bytes.substr(16, 16), std::string("Acoustic BD   ") + '\x23' + '\x01');
  EXPECT_EQ(bytes.substr(16 + 16 * 31, 16), std::string("Claves        ") + '\x4B' + '\x01');
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 3u) << r.out;
  EXPECT_EQ(cells(screens[0], 13, 2, 32), " 1:Kick            60 (C 4)    1");
  EXPECT_TRUE(has(screens[1][1], "Invalid file.")) << screens[1][1];
  // Still the edited entry, so the refused file has overwritten nothing.
  EXPECT_EQ(cells(screens[1], 13, 2, 32), " 1:Kick            60 (C 4)    1");
  EXPECT_EQ(cells(screens[2], 13, 2, 32), " 1:Acoustic BD     35 (B 1)    1");
  EXPECT_EQ(cells(screens[2], 1, 0, 10), "          ") << "no message after a good load";
}

}  // namespace
}  // namespace quil::test
