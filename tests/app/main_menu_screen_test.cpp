// The main menu through the real program: the song information screen after
// start-up, the menu keys and the song-level editors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

bool blank(const std::vector<std::string> &s) {
  for (const auto &line : s)
    if (line.find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

std::string repeat(const std::string &text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

using screen = std::vector<std::string>;


struct menu_run {
  run_result r;
  std::vector<screen> screens;
  const screen &at(std::size_t i) const {
    static const screen none(32, "");
    return i < screens.size() ? screens[i] : none;
  }
};

menu_run run_menu(const std::string &script, const std::vector<std::string> &args = {}) {
  menu_run m;
  m.r = run_script(script, args);
  m.screens = screens_of(m.r.out);
  return m;
}

// Text of a row from column col, width characters.
std::string cells(const screen &s, int row, int col, int width) {
  const std::string &line = s.at(static_cast<std::size_t>(row));
  return line.size() < static_cast<std::size_t>(col) ? "" : line.substr(static_cast<std::size_t>(col), static_cast<std::size_t>(width));
}

// A track row as the list shows it from column 13.
std::string row(int n, const char *mode, const char *ch, int st, const char *key, const char *rhy,
                const char *memo, int events, int total) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%2d %-4s %-3s %3d %3s %-3s %-36s %5d %12d", n, mode, ch, st, key, rhy, memo,
                events, total);
  return buf;
}

// A song of its own on disk.
struct song_dir {
  temp_dir d;
  std::string path = d.file("tune.rcp");
  song_dir() {
    rcp_builder b;
    b.title("Test Song").tempo(150).timebase(96).beat(3, 8).key(0x11).bias(0xFE);
    b.track(0).channel(0).memo("Melody").mode(0).events.clear();
    b.track(0).ev(0xF9).ev(60, 48, 40, 100).ev(62, 48, 40, 100).ev(0xF8, 3).ev(64, 24, 20, 90).end();
    b.track(9).channel(9).rhythm(0x80).events.clear();
    b.track(9).ev(36, 12, 6, 100).ev(0xFD).end();
    b.cm6("missing.cm6");
    b.write(path);
  }
};

TEST(MainMenuScreen, AfterStartUpWithoutASong) {
  std::string shot = std::string(QUIL_BIN_DIR) + "/../test-output/main_menu.png";
  std::filesystem::create_directories(std::string(QUIL_BIN_DIR) + "/../test-output");
  std::filesystem::remove(shot);
  auto m = run_menu("idle\nscreen\npng " + shot + "\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_FALSE(has(m.r.out, "Sanitizer")) << m.r.out;
  const screen &s = m.at(0);
  EXPECT_EQ(cells(s, 0, 0, 38), " FREE:  589356  USED:       0  TR.: 1 ") << s[0];
  EXPECT_TRUE(has(s[0], "Quil v2.07")) << s[0];
  EXPECT_EQ(cells(s, 3, 14, 16), "MUSIC TITLE  :  ");
  EXPECT_EQ(cells(s, 4, 14, 14), "FILE NAME    :");
  EXPECT_EQ(cells(s, 4, 51, 1), "/");
  EXPECT_EQ(cells(s, 4, 70, 1), "/");
  EXPECT_EQ(cells(s, 6, 14, 34), "TEMPO    : 120      TIMEBASE :  48");
  EXPECT_EQ(cells(s, 7, 14, 14), "PLAY BIAS:   0");
  EXPECT_EQ(cells(s, 8, 14, 20), "KEY  : C MAJOR      ");
  EXPECT_EQ(cells(s, 9, 14, 39), "BEAT  :  4 / 4      MIDI IN : NoConnect");
  std::string heading = "TR MODE CH. ST+ K#+ RHY    TRACK MEMO                         STEP     TOTAL ST";
  EXPECT_EQ(cells(s, 11, 13, static_cast<int>(heading.size())), heading);
  EXPECT_EQ(cells(s, 12, 13, 79), row(1, "Play", "A 1", 0, "0", "OFF", "", 0, 0));
  EXPECT_EQ(cells(s, 21, 13, 79), row(10, "Play", "A10", 0, "OFF", "ON", "", 0, 0));
  EXPECT_EQ(cells(s, 29, 13, 79), row(18, "Play", "OFF", 0, "0", "OFF", "", 0, 0));
  // The menu column: label i at dot row 112 + 21 i.
  const char *labels[] = {"LOAD    ", "SAVE    ", "EDIT&SET", "PLAY    ", "RECORD  ", "FILTER  ",
                          "TIME&KEY", "TITLE   ", "MEMO    ", "PART ASS", "RHY ASSI", "USER EXC",
                          "CM64 CON", "SC55 CON", "OPTION  ", "UNIT SEL", "INIT    ", "EXIT    "};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(cells(s, (112 + 21 * i + 8) / 16, 1, 8), labels[i]) << i;
  EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(MainMenuScreen, TheImageShowsTheHighlightWhereItIs) {
  // The window's image after start-up and after DOWN: the two differ only in
  // the labels of LOAD and SAVE, whose backgrounds change places.
  temp_dir d;
  auto m = run_menu("idle\npng " + d.file("a.png") + "\nkey DOWN\nidle\npng " + d.file("b.png") + "\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  png_image a = read_png(d.file("a.png")), b = read_png(d.file("b.png"));
  ASSERT_EQ(a.w, 768);
  ASSERT_EQ(a.h, 512);
  ASSERT_EQ(b.dots.size(), a.dots.size());
  int changed = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 768; ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      ++changed;
      EXPECT_TRUE(x < 80 && y >= 111 && y < 133 + 16) << x << "," << y;
      if (changed > 20) return;
    }
  EXPECT_GT(changed, 0);
  // The corner of a label shows its background: LOAD's highlight moved to SAVE.
  EXPECT_EQ(a.at(7, 112), b.at(7, 133));
  EXPECT_EQ(a.at(7, 133), b.at(7, 112));
  EXPECT_NE(a.at(7, 112), a.at(7, 133));
}

TEST(MainMenuScreen, AfterStartUpWithASong) {
  song_dir song;
  auto m = run_menu("idle\nscreen\n", {song.path});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  const screen &s = m.at(0);
  // The control file the song names is not there: said once, and the field stays empty.
  EXPECT_EQ(cells(s, 1, 0, 28), "missing.cm6: File not found.") << s[1];
  EXPECT_EQ(cells(s, 3, 28, 10), "Test Song ");
  EXPECT_EQ(cells(s, 4, 28, 10), "tune.rcp  ");
  EXPECT_EQ(cells(s, 4, 53, 12), std::string(12, ' '));
  EXPECT_EQ(cells(s, 6, 14, 34), "TEMPO    : 150      TIMEBASE :  96");
  EXPECT_EQ(cells(s, 7, 14, 14), "PLAY BIAS:  -2");
  EXPECT_EQ(cells(s, 8, 14, 20), "KEY  : E minor(# 1) ") << s[8];
  EXPECT_EQ(cells(s, 9, 14, 14), "BEAT  :  3 / 8");
  // Five events, a repeat of three around 96 ticks and 24 more.
  EXPECT_EQ(cells(s, 12, 13, 79), row(1, "Play", "A 1", 0, "0", "OFF", "Melody", 5, 312));
  EXPECT_EQ(cells(s, 21, 13, 79), row(10, "Play", "A10", 0, "0", "ON", "", 2, 12));
  EXPECT_EQ(cells(s, 0, 0, 29), " FREE:  589349  USED:       7");
}

TEST(MainMenuKeys, WrappingAndTheQuestionsOfInitAndExit) {
  // UP on LOAD runs into EXIT; "n" keeps the program; DOWN on EXIT comes
  // back to LOAD, seven more reach TITLE, whose line input renames the song.
  auto m = run_menu(
      "idle\nkey UP\nidle\nkey RET\nidle\nscreen\nkey n\nidle\n"
      "key DOWN\nidle\n" + repeat("key >\nidle\n", 7) + "key RET\nline Wrapped\nidle\nscreen\n"
      "key i\nidle\nscreen\nkey ESC\nidle\nscreen\n"
      "key x\nidle\nscreen\nkey y\nidle\nscreen\n");
  EXPECT_EQ(m.r.status, 0) << m.r.out;
  ASSERT_GE(m.screens.size(), 6u) << m.r.out;
  EXPECT_TRUE(blank(m.screens.back())) << "the yes to Exit ended the program" << m.r.out;
  EXPECT_EQ(cells(m.at(0), 1, 0, 11), "Exit? (Y/N)");
  EXPECT_EQ(cells(m.at(1), 1, 0, 12), std::string(12, ' '));
  EXPECT_EQ(cells(m.at(1), 3, 28, 10), "Wrapped   ");
  EXPECT_EQ(cells(m.at(2), 1, 0, 26), "Initialize all data? (Y/N)");
  EXPECT_EQ(cells(m.at(3), 3, 28, 10), "Wrapped   ") << "ESC keeps the song";
  EXPECT_EQ(cells(m.at(4), 1, 0, 11), "Exit? (Y/N)");
}

TEST(MainMenuKeys, InitEmptiesTheSongAndShiftXLeavesAtOnce) {
  song_dir song;
  auto m = run_menu("idle\nkey I\nidle\nkey y\nidle\nscreen\nkey SHIFT+x\nidle\nscreen\n", {song.path});
  EXPECT_EQ(m.r.status, 0) << m.r.out;
  // The orderly exit cleared the screen: the screen printed as the
  // program ended is blank, whatever the script still asked for.
  ASSERT_GE(m.screens.size(), 2u) << m.r.out;
  EXPECT_TRUE(blank(m.screens.back())) << m.r.out;
  const screen &s = m.at(0);
  EXPECT_EQ(cells(s, 3, 28, 10), std::string(10, ' '));
  EXPECT_EQ(cells(s, 4, 28, 10), std::string(10, ' '));
  EXPECT_EQ(cells(s, 6, 14, 34), "TEMPO    : 120      TIMEBASE :  48");
  EXPECT_EQ(cells(s, 12, 13, 79), row(1, "Play", "A 1", 0, "0", "OFF", "", 0, 0));
  EXPECT_EQ(cells(s, 0, 0, 29), " FREE:  589356  USED:       0");
  EXPECT_FALSE(has(m.r.out, "Exit? (Y/N)")) << m.r.out;
}

TEST(MainMenuKeys, OptionAndLettersWithOpt1OnlyShowTheBox) {
  // OPTION shows the box; a command letter with OPT.1 shows it too and runs
  // nothing: no question of EXIT or INIT, no dialog of LOAD.
  auto m = run_menu("idle\nkey O\nidle\nkey OPT1+x\nidle\nkey OPT1+i\nidle\nkey OPT1+l\nidle\nscreen\n"
                    "key T\nline Still here\nidle\nscreen\n");
  EXPECT_EQ(m.r.status, 0) << m.r.out;
  std::size_t n = 0;
  for (std::size_t at = m.r.out.find("ALERT: No optional functions are available yet."); at != std::string::npos;
       at = m.r.out.find("ALERT: No optional functions are available yet.", at + 1))
    ++n;
  EXPECT_EQ(n, 4u) << m.r.out;
  EXPECT_FALSE(has(m.r.out, "Exit?")) << m.r.out;
  EXPECT_FALSE(has(m.r.out, "Initialize")) << m.r.out;
  ASSERT_GE(m.screens.size(), 2u) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 1, 0, 20), std::string(20, ' '));
  EXPECT_EQ(cells(m.at(1), 3, 28, 11), "Still here ") << "no LOAD dialog waits; the menu runs its commands";
}

TEST(MainMenuKeys, PanelPlayWithoutACommandSaysSo) {
  // CTRL+P runs panel entry 2 of #MPLAY=, which is empty by default.
  auto m = run_menu("idle\nmidi\nkey CTRL+p\nidle\nscreen\nmidi\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 1, 0, 35), "No play command in #MPLAY= entry 2.");
  EXPECT_FALSE(has(m.r.out, " 90 ")) << "nothing plays" << m.r.out;
}

TEST(MainMenuScreen, FieldsShowNamesAsTheHostGivesThem) {
  // A file name in UTF-8 shows its characters (those without a Shift_JIS
  // form as "?"); a device named with a final "/" shows its last name.
  temp_dir d, home;
  home.write(".quil2rc", "#MIDI_PORT=/dev/snd/\n");
  std::string name = d.file("\xE6\x9B\xB2\xC3\xA9.rcp");  // "曲é.rcp"
  rcp_builder b;
  b.write(name);
  auto m = run_menu("idle\nscreen\n", {name});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_TRUE(has(m.at(0).at(4), "FILE NAME    :\xE6\x9B\xB2?.rcp ")) << m.at(0).at(4);
  auto n = run_script("idle\nscreen\n", {}, {"HOME=" + home.path});
  ASSERT_EQ(n.status, 0) << n.out;
  auto shots = screens_of(n.out);
  ASSERT_FALSE(shots.empty()) << n.out;
  EXPECT_EQ(cells(shots[0], 9, 34, 14), "MIDI IN : snd ");
}

TEST(MainMenuKeys, PlayAndEscStopsThePlayer) {
  temp_dir d;
  rcp_builder b;
  b.track(0).channel(0).events.clear();
  b.track(0).ev(60, 200, 200, 100).end();  // about two seconds
  b.write(d.file("long.rcp"));
  auto m = run_menu("idle\nmidi\nkey P\nsleep 300\nidle\nmidi\nkey ESC\nidle\nsleep 100\nmidi\n", {d.file("long.rcp")});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  std::size_t on = m.r.out.find(" 90 3C 64\n"), off = m.r.out.find(" 80 3C 00\n");
  ASSERT_NE(on, std::string::npos) << m.r.out;
  ASSERT_NE(off, std::string::npos) << m.r.out;
  EXPECT_LT(on, off);
  EXPECT_TRUE(has(m.r.out.substr(off), " B0 7B 00\n")) << "all notes off after the stop";
}

// TIME&KEY: each line of the script is a key or a typed value; after each
// step the screen shows the field.
TEST(TimeKeyEditor, RaiseLowerAndTypedLimits) {
  auto m = run_menu(
      "idle\nkey K\nidle\n"
      "type 2\nidle\ntype 50\nkey RET\nidle\nkey SHIFT++\nidle\nscreen\n"   // 250, +10: 255
      "type 8\nidle\nkey RET\nidle\nkey -\nidle\nscreen\n"                   // 8, -1: stays 8
      "type 7\nidle\nkey RET\nidle\nscreen\n"                                // 7 is refused
      "key SPACE\nidle\nkey SHIFT+-\nidle\nkey <\nidle\nkey .\nidle\nscreen\n"         // 120 -10 -1 +1
      "key RIGHT\nidle\nkey -\nidle\nscreen\n"                               // TIMEBASE 48: stays
      "type 5\nidle\ntype 0\nkey RET\nidle\nkey -\nidle\nscreen\n"           // 50, -: 48
      "type 4\nidle\ntype 80\nkey RET\nidle\nkey +\nidle\nscreen\n"            // 480, +: stays
      "key ,\nidle\nkey ,\nidle\nscreen\n"                                   // 384, 240
      "key DOWN\nidle\ntype 3\nidle\ntype 0\nkey RET\nidle\nkey SHIFT++\nidle\nscreen\n"  // bias 30, +12 refused
      "key +\nidle\nkey SHIFT+-\nidle\nscreen\n"                             // 31, 19
      "key HOME\nidle\nkey LEFT\nidle\nkey +\nidle\nscreen\n"                // back on TEMPO: 111
      "key UP\nidle\ntype 3\nidle\ntype 3\nkey RET\nidle\nkey BS\ntype 9\nkey RET\nidle\nscreen\n"  // 33/9 refused
      "type 6\nidle\nkey RET\nidle\nkey BS\ntype 8\nkey RET\nidle\nscreen\n"  // beat 6/8
      "key UP\nidle\nkey -\nidle\nkey -\nidle\nscreen\n"                                // key 0 - 2 wraps to 30
      "key ESC\nidle\nscreen\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  struct expect {
    int row, col;
    std::string text;
  } steps[] = {
      {6, 25, "255"}, {6, 25, "  8"}, {6, 25, "  8"}, {6, 25, "110"}, {6, 45, " 48"},
      {6, 45, " 48"}, {6, 45, "480"}, {6, 45, "240"}, {7, 25, " 30"}, {7, 25, " 19"},
      {6, 25, "111"}, {9, 22, " 4 / 4"}, {9, 22, " 6 / 8"}, {8, 20, "Eb minor(b 6)"},
  };
  ASSERT_GE(m.screens.size(), std::size(steps) + 1) << m.r.out;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const auto &e = steps[i];
    EXPECT_EQ(cells(m.at(i), e.row, e.col, static_cast<int>(e.text.size())), e.text) << "step " << i;
  }
}

TEST(TitleAndMemo, LineInputAndTheMemoKeys) {
  auto m = run_menu(
      "idle\nkey T\nline First title\nidle\nscreen\n"
      "key SHIFT+t\nidle\nscreen\nkey y\nescape\nidle\nscreen\n"
      "key M\nidle\nkey RET\nline one\nidle\nkey DOWN\nidle\nkey RET\nline two\nidle\nscreen\n"
      "key UNDO\nidle\nkey UP\nidle\nkey DEL\nidle\nscreen\n"     // UNDO with nothing kept; DEL line 1
      "key UNDO\nidle\nscreen\n"                                   // line 1 back
      "key UP\nidle\nkey RET\nline twelve\nidle\nkey DEL\nidle\nscreen\nkey UNDO\nidle\nscreen\n"
      "key CLR\nidle\nscreen\nkey y\nidle\nscreen\nkey ESC\nidle\nscreen\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  ASSERT_GE(m.screens.size(), 11u) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 3, 28, 12), "First title ");
  EXPECT_EQ(cells(m.at(1), 1, 0, 22), "Input new title? (Y/N)");
  EXPECT_EQ(cells(m.at(2), 3, 28, 12), std::string(12, ' ')) << "emptied, and ESC in the field keeps it so";
  const screen &memo = m.at(3);
  EXPECT_EQ(cells(memo, 10, 33, 5), " MEMO");
  EXPECT_EQ(cells(memo, 11, 34, 4), "one ");
  EXPECT_EQ(cells(memo, 12, 34, 4), "two ");
  EXPECT_EQ(cells(m.at(4), 11, 34, 4), "two ") << "UNDO did nothing, DEL moved line 2 up";
  EXPECT_EQ(cells(m.at(4), 12, 34, 4), "    ");
  EXPECT_EQ(cells(m.at(5), 11, 34, 4), "one ");
  EXPECT_EQ(cells(m.at(5), 12, 34, 4), "two ");
  EXPECT_EQ(cells(m.at(6), 22, 34, 7), std::string(7, ' ')) << "DEL on line 12 empties it";
  EXPECT_EQ(cells(m.at(7), 22, 34, 7), "twelve ") << "UNDO puts it back";
  EXPECT_EQ(cells(m.at(8), 1, 0, 22), "Initialize memo? (Y/N)");
  EXPECT_EQ(cells(m.at(9), 11, 34, 4), "    ");
  EXPECT_EQ(cells(m.at(9), 22, 34, 7), std::string(7, ' '));
  EXPECT_EQ(cells(m.at(10), 6, 14, 14), "TEMPO    : 120") << "back on the song screen";
}

}  // namespace
}  // namespace quil::test
