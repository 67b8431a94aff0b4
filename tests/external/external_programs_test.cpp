// External programs: the command template's placeholders, the mode letters,
// and the real program run from the track editor with small shell scripts as
// the programs: the arguments they get, the song handed over and taken back,
// a failing program's message and the OPTION COMMAND menu.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/song_store.h"
#include "external/external_programs.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

// A 20-byte track of four notes and its end event: measure 1 holds the
// first two notes, measure 2 the others.
void small_track() {
  core_setup();
  track = 0;
  ASSERT_EQ(size_change(0, 20), 0);
  const u8 ev[20] = {60, 48, 40, 64, 0xFD, 0, 0, 0, 62, 48, 40, 64, 64, 48, 40, 64, 0xFE, 0, 0, 0};
  for (int i = 0; i < 20; ++i) trk[0][i] = ev[i];
  tr_len[0] = 20;
  cplen = 0;
}

std::string expand(const char *tmpl, int pos, int where = FROM_EDITOR, int split = 0) {
  char out[1024];
  if (paraexe_expand(tmpl, pos, split, where, out, sizeof out) < 0) return "<too long>";
  return out;
}

TEST(ExternalPrograms, TemplatePlaceholders) {
  small_track();
  struct {
    const char *tmpl;
    int pos;
    const char *want;
  } cases[] = {
      {"tool %u %d %o", 8, "tool 44 60 52"},  // no range: the whole track
      {"x %%q %z", 0, "x %q z"},
      {"%D%L upper case is itself", 0, "DL upper case is itself"},
      {"%t %m %s %w", 12, "1 2 2 1"},
      {"%m at the start", 0, "1 at the start"},
      {"end %", 0, "end "},
      {"%l no range", 4, "0 no range"},
  };
  for (const auto &c : cases) EXPECT_EQ(expand(c.tmpl, c.pos, FROM_EDITOR, 1), c.want) << c.tmpl;
}

TEST(ExternalPrograms, MarkedRangeOfTheEditorOnly) {
  small_track();
  cplen = -1;  // a mark at byte 4, the cursor at byte 16
  cpadd = 4;
  EXPECT_EQ(expand("%u %d %l %o", 16), "48 56 12 60");
  cpadd = 16;
  EXPECT_EQ(expand("%u %d %l", 4), "48 56 12");  // the cursor before the mark
  EXPECT_EQ(expand("%u %d %l", 16), "44 60 0");  // the mark on the cursor: no range
  cpadd = 4;
  EXPECT_EQ(expand("%u %d %l", 16, FROM_TRACK_LIST), "44 60 0");  // not from the editor
}

TEST(ExternalPrograms, TooLongACommandLineIsRefused) {
  small_track();
  std::string tmpl(1000, 'x');
  EXPECT_EQ(expand((tmpl + " %d").c_str(), 0), tmpl + " 60");
  EXPECT_EQ(expand((tmpl + std::string(30, '%') + "%d%d%d%d%d%d%d%d").c_str(), 0), "<too long>");
}

TEST(ExternalPrograms, ModeLetters) {
  EXPECT_EQ(progmode(""), 0);
  EXPECT_EQ(progmode("blt"), PROG_BEFORE | PROG_LOAD_SEND | PROG_TRACK);
  EXPECT_EQ(progmode("NOESFPGMUR"), PROG_LOAD | PROG_SILENCE | PROG_STOP | PROG_SELECT | PROG_FILE |
                                        PROG_PAUSE | PROG_REDRAW | PROG_MENU_ONLY | PROG_KEEP | PROG_NO_GRAPH);
  EXPECT_EQ(progmode("xyz 1,"), 0);
}

// A folder with the programs (on the PATH of the editor), a home with the
// configuration lines, and a song.
struct setup {
  temp_dir d;
  std::string song;
  std::vector<std::string> env;

  explicit setup(const std::string &config, const std::string &song_name = "tune.rcp") {
    mkdir(d.file("bin").c_str(), 0755);
    mkdir(d.file("home").c_str(), 0755);
    // qa: records its arguments, one a line, and what QUIL_RCD_FILE named.
    program("qa",
            "printf '%s\\n' \"$@\" > \"$HOME/args.txt\"\n"
            "printf '%s' \"$QUIL_RCD_FILE\" > \"$HOME/handed.txt\"\n");
    // qt: a new title in the handed-over song.
    program("qt",
            "printf '%s' \"$QUIL_RCD_FILE\" > \"$HOME/handed.txt\"\n"
            "printf 'Retitled by a program' | dd of=\"$QUIL_RCD_FILE\" bs=1 seek=32 conv=notrunc 2>/dev/null\n");
    // qv: the first note of the handed-over track gets velocity 99.
    program("qv",
            "cp \"$QUIL_RCD_FILE\" \"$HOME/track.dat\"\n"
            "printf '\\143' | dd of=\"$QUIL_RCD_FILE\" bs=1 seek=47 conv=notrunc 2>/dev/null\n");
    program("qf", "echo 'the program failed here' >&2\nexit 3\n");
    program("qn", "touch \"$HOME/ran.txt\"\n");
    d.write("home/.quil2rc", config);
    env = {"HOME=" + d.file("home"), "PATH=" + d.file("bin") + ":" + std::getenv("PATH")};
    song = d.file(song_name);
    rcp_builder b;
    b.title("Before");
    b.track(0).channel(0).events.clear();
    b.track(0).ev(60, 48, 40, 64).ev(0xFD, 0, 0, 0).ev(62, 48, 40, 64).ev(64, 48, 40, 64).end();
    b.write(song);
  }
  void program(const std::string &name, const std::string &body) {
    d.write("bin/" + name, "#!/bin/sh\n" + body);
    chmod(d.file("bin/" + name).c_str(), 0755);
  }
  std::string home(const std::string &name) const { return file_bytes(d.file("home/" + name)); }
  bool home_has(const std::string &name) const { return access(d.file("home/" + name).c_str(), F_OK) == 0; }
  // Runs the editor (EDIT&SET, RETURN on track 1) on the song (or on no song) with the steps.
  run_result run(const std::string &steps, bool with_song = true) const {
    return run_script("idle\nkey E\nidle\nkey RET\nidle\n" + steps, with_song ? std::vector<std::string>{song}
                                                               : std::vector<std::string>{},
                      env, d.path);
  }
};

std::string row(const std::vector<std::string> &s, int r) { return s.at(static_cast<std::size_t>(r)); }

// True when row r shows text from column col: the program's output is on the
// text plane, over graphics whose palette is off, so only the characters of
// the text are compared, not its blanks.
bool shows(const std::vector<std::string> &s, int r, int col, const std::string &text) {
  const std::string &l = s.at(static_cast<std::size_t>(r));
  if (l.size() < static_cast<std::size_t>(col) + text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != ' ' && l[static_cast<std::size_t>(col) + i] != text[i]) return false;
  return true;
}

bool screen_has(const std::vector<std::string> &s, const std::string &text) {
  for (const auto &l : s)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST(ExternalProgramsRun, PlaceholdersArriveAsArguments) {
  setup s("#SUBPROG=A,Arguments,,qa %t %m %o %u %d %l %s %w %% %Q\n");
  auto r = s.run("key DOWN\nidle\nkey DOWN\nidle\nkey OPT1+a\nidle\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // The cursor on the third line (byte 8, measure 2) of a 20-byte track.
  EXPECT_EQ(s.home("args.txt"), "1\n2\n52\n44\n60\n0\n2\n0\n%\nQ\n");
  EXPECT_EQ(s.home("handed.txt"), "");  // nothing handed over without B
}

TEST(ExternalProgramsRun, TheSongNameIsOneArgumentAndRunsNothing) {
  const std::string name = "100%d it's $(touch PWNED) `touch PWNED2`.rcp";
  setup s("#SUBPROG=F,The song's file,F,qa\n#SUBPROG=G,Its MIDI name,F,qa,mid\n", name);
  auto r = s.run("key OPT1+f\nidle\nkey OPT1+g\nidle\n");
  EXPECT_EQ(r.status, 0) << r.out;
  std::string mid = s.song.substr(0, s.song.size() - 3) + "mid";
  EXPECT_EQ(s.home("args.txt"), mid + "\n");  // the second run, with the extension changed
  EXPECT_NE(access(s.d.file("PWNED").c_str(), F_OK), 0);
  EXPECT_NE(access(s.d.file("PWNED2").c_str(), F_OK), 0);
  // The first run alone: the name as it is.
  setup t("#SUBPROG=F,The song's file,F,qa\n", name);
  t.run("key OPT1+f\nidle\n");
  EXPECT_EQ(t.home("args.txt"), t.song + "\n");
}

TEST(ExternalProgramsRun, WithoutASongNameModeFRunsNothing) {
  setup s("#SUBPROG=F,The song's file,F,qn\n");
  s.run("key OPT1+f\nidle\n", false);
  EXPECT_FALSE(s.home_has("ran.txt"));
}

TEST(ExternalProgramsRun, ASongChangedByTheProgramIsTakenBack) {
  setup s("#SUBPROG=N,Retitle,BN,qt\n");
  // Undo copy set, first line deleted, then the program; the song taken
  // back replaces the track, so the undo copy is gone.
  auto r = s.run("key SHIFT+F6\nidle\nkey DEL\nidle\nkey OPT1+n\nidle\nkey SHIFT+F7\nidle\nscreen\nkey ESC\nidle\nscreen\n");
  EXPECT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 3u) << r.out;
  EXPECT_TRUE(screen_has(screens[0], "UNDO buffer is empty.")) << r.out;
  EXPECT_TRUE(screen_has(screens[1], "Retitled by a program")) << r.out;
  std::string handed = s.home("handed.txt");
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(handed.substr(handed.size() - 9), "/song.r36");
  EXPECT_NE(access(handed.c_str(), F_OK), 0) << "the hand-over file is removed";
  EXPECT_NE(access(handed.substr(0, handed.size() - 9).c_str(), F_OK), 0) << "and its folder";
}

TEST(ExternalProgramsRun, ASongLeftUnchangedIsNotTakenBack) {
  setup s("#SUBPROG=U,Look only,BN,qa\n");
  auto r = s.run("key SHIFT+F6\nidle\nkey DEL\nidle\nkey OPT1+u\nidle\nkey SHIFT+F7\nidle\nscreen\n");
  EXPECT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u) << r.out;
  // The undo copy survived: the deleted first note is back.
  EXPECT_FALSE(screen_has(screens[0], "UNDO buffer is empty.")) << r.out;
  EXPECT_NE(row(screens[0], 6).find("C 4  60"), std::string::npos) << row(screens[0], 6);
}

TEST(ExternalProgramsRun, TheCurrentTrackAloneIsHandedOverAndTakenBack) {
  setup s("#SUBPROG=V,Velocity,BLT,qv\n");
  auto r = s.run("key OPT1+v\nidle\nscreen\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // The single-track image: the 44-byte track header, then the events.
  std::string img = s.home("track.dat");
  ASSERT_EQ(img.size(), 44u + 20u);
  EXPECT_EQ(static_cast<unsigned char>(img[44]), 60);
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u);
  EXPECT_NE(row(screens[0], 6).find("   99"), std::string::npos) << row(screens[0], 6);
}

TEST(ExternalProgramsRun, AFailingProgramShowsWhatItSaidAndWaitsForReturn) {
  setup s("#SUBPROG=X,Fails,,qf\n");
  auto r = s.run("key OPT1+x\nidle\nscreen\nkey RET\nidle\nscreen\n");
  EXPECT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 3u) << r.out;
  EXPECT_TRUE(shows(screens[0], 0, 0, "the program failed here")) << row(screens[0], 0);
  EXPECT_TRUE(shows(screens[0], 31, 0, "Return to Quil2 ! Press [RET]")) << row(screens[0], 31);
  EXPECT_FALSE(screen_has(screens[1], "the program failed here"));  // back in the editor
  EXPECT_NE(row(screens[1], 6).find("C 4  60"), std::string::npos);
}

TEST(ExternalProgramsRun, MainMenuEntriesDoNotRunFromTheEditor) {
  setup s("#SUBPROG=M,Menu only,M,qn\n");
  auto r = s.run("key OPT1+m\nidle\nscreen\n");
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u) << r.out;
  EXPECT_EQ(row(screens[0], 1).substr(0, 52), "This function is not available except for Main Menu.");
  EXPECT_FALSE(s.home_has("ran.txt"));
}

TEST(ExternalProgramsRun, OptionCommandMenu) {
  setup s("#SUBPROG=A,First program,,qa one\n#SUBPROG=C,Third program,,qa three\n"
          "#SUBPROG=D,Only for the menu,M,qn\n");
  // The menu, DOWN twice onto C, RETURN runs it.
  auto r = s.run("key OPT1+@\nidle\nscreen\nkey DOWN\nidle\nkey DOWN\nidle\nkey RET\nidle\n");
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 1u) << r.out;
  EXPECT_EQ(row(screens[0], 3).substr(41, 15), " OPTION COMMAND");
  EXPECT_EQ(row(screens[0], 4).substr(41, 15), "A First program");
  EXPECT_EQ(row(screens[0], 5).substr(41, 2), "B ");
  EXPECT_EQ(row(screens[0], 6).substr(41, 15), "C Third program");
  EXPECT_EQ(row(screens[0], 29).substr(41, 2), "Z ");
  EXPECT_EQ(s.home("args.txt"), "three\n");

  // A letter runs its entry at once; ESC leaves without running anything;
  // an empty entry and a main-menu entry keep the menu open.
  setup t("#SUBPROG=A,First program,,qa one\n#SUBPROG=D,Only for the menu,M,qn\n");
  t.run("key OPT1+@\nidle\nkey a\nidle\n");
  EXPECT_EQ(t.home("args.txt"), "one\n");
  setup u("#SUBPROG=A,First program,,qa one\n#SUBPROG=D,Only for the menu,M,qn\n");
  auto e = u.run("key OPT1+@\nidle\nkey b\nidle\nkey d\nidle\nscreen\nkey ESC\nidle\nscreen\n");
  auto es = screens_of(e.out);
  ASSERT_EQ(es.size(), 3u) << e.out;
  EXPECT_EQ(row(es[0], 1).substr(0, 52), "This function is not available except for Main Menu.");
  EXPECT_EQ(row(es[0], 3).substr(41, 15), " OPTION COMMAND");
  EXPECT_FALSE(screen_has(es[1], "OPTION COMMAND"));
  EXPECT_FALSE(u.home_has("args.txt"));
  EXPECT_FALSE(u.home_has("ran.txt"));
}

}  // namespace
}  // namespace quil::test
