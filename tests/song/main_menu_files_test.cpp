// LOAD, SAVE and UNIT SEL of the main menu through the real program's file
// dialog answers; the save kinds and the control-file names in-process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/message.h"
#include "core/settings.h"
#include "song/song_screen.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Rows and columns count from 0. A row the screen lacks throws out of at(), which fails the test,
// and a row that ends early gives a shorter piece, so the comparison fails.
std::string cells(const std::vector<std::string> &s, int row, int col, int width) {
  return s.at(static_cast<std::size_t>(row)).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(width));
}

// The song most tests start from, written into a temporary directory of its own. d must stay
// declared before first, whose initializer asks it for the path. Track 0 holds two notes of 48
// steps; track 1 holds one 24-step note between 0xF9 and a 0xF8 with count 2. The event and step
// counts the tests expect come from these.
struct songs {
  temp_dir d;
  std::string first = d.file("first.rcp");
  songs() {
    rcp_builder b;
    b.title("First").tempo(140);
    b.memo(0, "memo line");
    b.track(0).channel(0).memo("Lead").events.clear();
    b.track(0).ev(60, 48, 40, 100).ev(62, 48, 40, 100).ev(0xFD).end();
    b.track(1).channel(1).events.clear();
    b.track(1).ev(0xF9).ev(40, 24, 20, 80).ev(0xF8, 2).end();
    b.write(first);
  }
};

// Saves the renamed song, loads that file back and saves it again under a second name. The two
// files must be equal byte for byte, so anything lost or altered by the load shows up even if no
// screen field displays it.
TEST(MainMenuFiles, SavedSongLoadsBackEqual) {
  songs s;
  std::string out = s.d.file("out.rcp"), again = s.d.file("again.rcp");
  auto r = run_script(
      "idle\nkey T\nline Renamed\nidle\nkey S\nfile " + out + "\nidle\nscreen\n"
      "key I\nidle\nkey y\nidle\nkey L\nfile " + out + "\nidle\nscreen\n"
      "key S\nfile " + again + "\nidle\n",
      {s.first});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  // Guards the indexing below: a script that ended early would leave fewer screens than the checks
  // read.
  ASSERT_GE(screens.size(), 2u) << r.out;
  EXPECT_EQ(cells(screens[0], 4, 28, 8), "out.rcp ") << "the saved name becomes the song's";
  EXPECT_EQ(cells(screens[1], 3, 28, 8), "Renamed ");
  EXPECT_EQ(cells(screens[1], 4, 28, 8), "out.rcp ");
  EXPECT_EQ(cells(screens[1], 6, 14, 14), "TEMPO    : 140");
  EXPECT_EQ(cells(screens[1], 12, 33, 10), "OFF Lead  ");
  // Three events are counted without the track end, and the two notes of 48 steps add up to 96.
  EXPECT_EQ(cells(screens[1], 12, 74, 18), "    3           96");
  // The 24-step note is counted twice because the repeat has count 2: 24 * 2 = 48.
  EXPECT_EQ(cells(screens[1], 13, 74, 18), "    3           48");
  std::string a = file_bytes(out), b = file_bytes(again);
  // A file that was not written reads as empty, so without this check two failed saves would
  // compare equal.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.substr(0x20, 7), "Renamed");
  EXPECT_EQ(a.substr(0x60, 9), "memo line");
}

TEST(MainMenuFiles, MidiFileSaveThatCannotConvertSaysWhy) {
  songs s;
  // A song file may hold a base tempo of 0, which has no MIDI tempo.
  rcp_builder b;
  b.tempo(0);
  b.track(0).channel(0).events.clear();
  b.track(0).ev(60, 48, 24, 100).end();
  // Only the directory of s is used here. The program starts on still.rcp, and first.rcp is never
  // loaded.
  std::string song = s.d.file("still.rcp"), out = s.d.file("still.mid");
  b.write(song);
  auto r = run_script("idle\nkey S\nfile " + out + "\nidle\nscreen\n", {song});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u) << r.out;
  // The reason replaces the progress text; no file is written.
  EXPECT_EQ(cells(screens[0], 1, 0, 56), "Cannot convert: unsupported time base or tempo.         ");
  EXPECT_TRUE(file_bytes(out).empty());
}

TEST(MainMenuFiles, CancelledDialogsChangeNothing) {
  songs s;
  // A "file" line with no path answers the dialog as cancelled. Screen 0 is taken before any
  // dialog, then one screen follows each of L, S and d.
  auto r = run_script("idle\nscreen\nkey L\nfile\nidle\nscreen\nkey S\nfile\nidle\nscreen\nkey d\nfile\nidle\nscreen\n",
                      {s.first});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 4u) << r.out;
  // Whole screens are compared, message line included, so a notice left behind by a cancelled
  // dialog fails as well as a changed song.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(screens[i], screens[0]) << "screen " << i;
  // Searches all the output, since progress text could come and go between two screens.
  EXPECT_FALSE(has(r.out, "Loading")) << r.out;
}

// The same file is loaded at the start and again with SHIFT+l, then saved once under each
// extension. In both saved files the byte at 0x1E6 must hold 36, the track count.
TEST(MainMenuFiles, ShiftLoadFillsTheUpperTracksAndR36SavesAll36) {
  songs s;
  std::string r36 = s.d.file("both.R36"), rcp = s.d.file("upper.rcp");
  auto r = run_script("idle\nkey SHIFT+l\nfile " + s.first + "\nidle\nscreen\nkey S\nfile " + r36 +
                          "\nidle\nkey S\nfile " + rcp + "\nidle\nscreen\n",
                      {s.first});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 2u) << r.out;
  // Tracks 19-36 now hold the file's tracks too: twice the events in use.
  EXPECT_EQ(cells(screens[0], 0, 0, 29), " FREE:  589344  USED:      12") << screens[0][0];
  // Both loads read the same file, so the count is exactly double: three events on each of two
  // tracks make 6, and twice that is 12.
  EXPECT_EQ(cells(screens[0], 3, 28, 6), "First ") << "the header stays";
  std::string both = file_bytes(r36), upper = file_bytes(rcp);
  ASSERT_GT(both.size(), 1414u);
  EXPECT_EQ(static_cast<unsigned char>(both[0x1E6]), 36u);
  // A song with events above track 18 needs 36 tracks whatever its name.
  EXPECT_EQ(static_cast<unsigned char>(upper[0x1E6]), 36u);
  // The song takes the name of the latest save, so upper.rcp has replaced both.R36.
  EXPECT_EQ(cells(screens[1], 4, 28, 10), "upper.rcp ");
}

TEST(MainMenuFiles, LoadReportsAMissingControlFile) {
  songs s;
  rcp_builder b;
  b.title("Second").gsd("../gone.gsd");
  b.write(s.d.file("second.rcp"));
  auto r = run_script("idle\nkey L\nfile " + s.d.file("second.rcp") + "\nidle\nscreen\n", {s.first});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u) << r.out;
  // The notice quotes the name as the song holds it, with its "../", and not the path that was
  // tried.
  EXPECT_EQ(cells(screens[0], 1, 0, 30), "../gone.gsd: File not found.  ");
  EXPECT_EQ(cells(screens[0], 3, 28, 7), "Second ");
  EXPECT_EQ(cells(screens[0], 4, 72, 16), std::string(16, ' ')) << "the name is emptied";
}

// A song read only in part says so and the notice stays after LOAD, with
// the notices of missing control files after it.
struct notice_case {
  // One load that succeeds but leaves a notice. args go before the song on the command line, song
  // builds the bytes of the file to load, and message is the whole message line without its
  // trailing blanks.
  const char *what;
  std::vector<std::string> args;
  std::string (*song)();  // the file's bytes
  std::string message;
};

std::string cut_at_track_size() {
  rcp_builder b;
  b.title("Long");
  b.track(0).events.clear();
  b.track(0).fill_notes(36000).end();  // more than the 32720 bytes of -M32
  return b.image();
}

// Track 0 is intact. Only the length that track 1 declares is false, so the read fails at the
// second track and not at the header.
std::string damaged_track() {
  rcp_builder b;
  b.title("Damaged");
  b.track(0).ev(60, 48, 40, 100).end();
  b.track(1).length = 60000;  // runs past the end of the file
  return b.image();
}

// The notices are expected in the order CM6, then GSD, on one line with two spaces between them.
std::string two_missing_control_files() {
  rcp_builder b;
  b.title("Modules").cm6("a.cm6").gsd("b.gsd");
  return b.image();
}

TEST(MainMenuFiles, LoadKeepsTheNoticesOfTheRead) {
  const notice_case cases[] = {
      {"cut at the track size", {"-M32"}, cut_at_track_size, "Track buffer exhausted."},
      {"a damaged track", {}, damaged_track, "Invalid file."},
      {"two control files missing", {}, two_missing_control_files,
       "a.cm6: File not found.  b.gsd: File not found."},
  };
  for (const notice_case &c : cases) {
    // A fresh directory for each case, so next.rcp never comes from the case before.
    songs s;
    s.d.write("next.rcp", c.song());
    std::vector<std::string> args = c.args;
    // The song goes last, after options such as -M32.
    args.push_back(s.first);
    auto r = run_script("idle\nkey L\nfile " + s.d.file("next.rcp") + "\nidle\nscreen\n", args);
    ASSERT_EQ(r.status, 0) << r.out;
    auto screens = screens_of(r.out);
    ASSERT_GE(screens.size(), 1u) << r.out;
    std::string line = screens[0][1];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // The trimmed line must match exactly, so an additional notice fails the case too.
    EXPECT_EQ(line, c.message) << c.what;
    EXPECT_EQ(cells(screens[0], 4, 28, 9), "next.rcp ") << c.what;
  }
}

TEST(MainMenuFiles, FailedLoadKeepsTheSongAndItsName) {
  songs s;
  s.d.write("bad.rcp", "not a song");
  auto r = run_script("idle\nkey L\nfile " + s.d.file("bad.rcp") + "\nidle\nscreen\n", {s.first});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u) << r.out;
  // The blank after the name is part of the check: it shows that nothing longer is left in the
  // field.
  EXPECT_EQ(cells(screens[0], 4, 28, 10), "first.rcp ");
  EXPECT_EQ(cells(screens[0], 3, 28, 6), "First ");
}

// HOME points to a temporary directory, so the program reads the .quil2rc written here. Screens 0
// to 2 follow a missing file, a refused file and a good one; screen 3 follows the initialization
// keys i and y, and must still show the configured port.
TEST(MainMenuFiles, UnitSelReadsADefinitionFileAndKeepsTheConfiguration) {
  temp_dir home;
  home.write(".quil2rc", "#MIDI_PORT=/dev/null\n");
  home.write("mine.def", "#MODULE=Test Module\n");
  // The zeros are appended as a separate string because a C string would end at the first of them.
  // With the 16 characters of the header the file has 5712 bytes.
  home.write("other.dfb", std::string("QUIL2DEFFILE9.99") + std::string(5696, '\0'));
  auto r = run_script("idle\nkey d\nfile " + home.file("none.def") + "\nidle\nscreen\n"
                      "key d\nfile " + home.file("other.dfb") + "\nidle\nscreen\n"
                      "key D\nfile " + home.file("mine.def") + "\nidle\nscreen\nkey i\nidle\nkey y\nidle\nscreen\n",
                      {}, {"HOME=" + home.path});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 4u) << r.out;
  EXPECT_EQ(cells(screens[0], 1, 0, 26), "none.def: File not found. ");
  EXPECT_EQ(cells(screens[0], 0, 39, 17), "GS / General MIDI") << "the old definitions stay";
  // A binary file of another version is refused; the program goes on.
  EXPECT_EQ(cells(screens[1], 1, 0, 38), "Invalid version number of config file.");
  EXPECT_EQ(cells(screens[1], 0, 39, 17), "GS / General MIDI");
  EXPECT_EQ(cells(screens[2], 0, 39, 22), "Test Module           ");
  // The successful read has also removed the refusal from the message line.
  EXPECT_EQ(cells(screens[2], 1, 0, 20), std::string(20, ' '));
  // The MIDI port came from the configuration; the definition file did not drop it.
  EXPECT_EQ(cells(screens[3], 9, 34, 14), "MIDI IN : null");
}

// name, shift and save_def_rcp go in. offered is what save_kind leaves in the name buffer, and
// kind is what it returns.
struct kind_case {
  const char *name;
  int shift;
  bool save_def_rcp;
  const char *offered;
  int kind;
};

// With shift, a named song swaps its extension: a.rcp becomes a.R36 with kind 1, and a.R36 becomes
// a.RCP with kind 0. Without shift, a.R36 is kept. With no name, shift and the configuration flag
// cancel each other: either one alone gives 1, both or neither give 0.
TEST(SaveKind, NamesAndSelectorKinds) {
  const kind_case cases[] = {
      {"a.R36", 1, false, "a.RCP", 0}, {"a.r36", 1, false, "a.RCP", 0}, {"a.rcp", 1, false, "a.R36", 1},
      {"b.mid", 1, true, "b.R36", 1},  {"a.R36", 0, false, "a.R36", 0}, {"", 0, false, "", 0},
      {"", 0, true, "", 1},            {"", 1, false, "", 1},           {"", 1, true, "", 0},
  };
  for (const auto &c : cases) {
    // save_kind rewrites the name in place, so it needs a writable buffer with room and not the
    // literal of the table.
    char name[4096];
    std::strcpy(name, c.name);
    cnfflag = c.save_def_rcp ? u32{CNF_SAVE_DEF_RCP} : 0u;
    EXPECT_EQ(save_kind(name, c.shift), c.kind) << c.name << " shift " << c.shift;
    EXPECT_STREQ(name, c.offered) << c.name;
  }
  // cnfflag is global; a flag left set would reach later tests in the same process.
  cnfflag = 0;
}

TEST(ControlFiles, OnlyTheLastComponentIsReadFromTheSongDirectory) {
  core_setup();
  // Static, so the loader below can record paths without a capture and still convert to a plain
  // function pointer.
  static std::vector<std::string> asked;
  auto loader = [](const char *path) {
    asked.push_back(path);
    return 0;
  };
  // Slash, backslash and a drive colon all end a directory part: B:x.gsd leaves x.gsd, which is
  // then looked for in A:/songs/.
  const struct {
    const char *name, *opened;
  } cases[] = {
      {"song.cm6", "A:/songs/song.cm6"},
      {"../../etc/passwd", "A:/songs/passwd"},
      {"/etc/passwd", "A:/songs/passwd"},
      {"A:\\DATA\\X.GSD", "A:/songs/X.GSD"},
      {"B:x.gsd", "A:/songs/x.gsd"},
  };
  for (const auto &c : cases) {
    asked.clear();
    char name[128];
    std::strcpy(name, c.name);
    load_control_file(name, loader, "A:/songs/");
    ASSERT_EQ(asked.size(), 1u) << c.name;
    EXPECT_EQ(asked[0], c.opened);
    EXPECT_STREQ(name, c.name) << "a name that was read stays";
  }
  // Drops the output gathered so far, so the texts read below belong to the failing names alone.
  take_output();
  // The last components here are "..", nothing and ".". None names a file, so the loader must not
  // be called and the name is emptied.
  for (const char *bad : {"..", "dir/", "x/."}) {
    asked.clear();
    // Notices join a message that is still standing, so each name starts from a cleared line.
    msg_clr();
    char name[128];
    std::strcpy(name, bad);
    load_control_file(name, loader, "A:/songs/");
    EXPECT_TRUE(asked.empty()) << bad;
    EXPECT_STREQ(name, "") << bad;
    // Without a screen the message line prints padded to its width.
    std::string said = take_output();
    EXPECT_TRUE(has(said, std::string(bad) + ": File not found.")) << bad;
  }
  msg_clr();
  char missing[128] = "gone.cm6";
  // A loader result of -1 means the file could not be read, where 0 above meant success.
  load_control_file(missing, [](const char *) { return -1; }, "A:/songs/");
  EXPECT_STREQ(missing, "");
  std::string said = take_output();
  EXPECT_TRUE(has(said, "gone.cm6: File not found.")) << said;
  // A second missing file is said after the first.
  char other[128] = "gone.gsd";
  // There is no msg_clr before this call: the first notice must still stand for the second to be
  // added to it.
  load_control_file(other, [](const char *) { return -1; }, "A:/songs/");
  said = take_output();
  EXPECT_TRUE(has(said, "gone.cm6: File not found.  gone.gsd: File not found.")) << said;
}

}  // namespace
}  // namespace quil::test
