// The scripted headless host: the real quil2-script program, and the host
// library driving a small core entry in a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "console/host_requests.h"
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/key_calls.h"
#include "core/process.h"
#include "core/work_area.h"
#include "host/script_host.h"
#include "host/script_keys.h"
#include "midi/midi_output.h"
#include "midi/player_entries.h"
#include "support/core_env.h"
#include "support/png_read.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil {
namespace {

using test::run_program;
using test::temp_dir;
using test::file_bytes;
using test::png_image;
using test::read_png;

// Feeds scripts of keys, text, MIDI bytes and dialog answers to a headless host and checks the
// exit status and the captured text, in which MIDI lines, ALERT lines and screens are mixed. Some
// tests start the real quil2-script program; the others fork a child where script_host_run drives
// demo_entry, key_entry or midi_in_entry with the script on stdin. These entries draw what they
// received, so the tests read results back from the printed screens. A script and its entry must
// agree step by step, since an answer goes to the request open at that moment.
bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(Quil2Script, StartupBannerAndInvalidOptions) {
  auto r = run_program("quil2-script", {"-M31"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "MIDI Music Composer Quil 2.07m + 20030601\r\n")) << r.out;
  EXPECT_TRUE(has(r.out, "Invalid options.\n")) << r.out;
  EXPECT_FALSE(has(r.out, "----")) << "no screen was opened, none is printed";
}

TEST(Quil2Script, OwnOptionsAndScriptErrors) {
  auto help = run_program("quil2-script", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(has(help.out, "key K...")) << help.out;

  temp_dir d;
  d.write("m31.txt", "idle\n");
  auto m31 = run_program("quil2-script", {"--script=" + d.file("m31.txt"), "--", "-M31"});
  EXPECT_EQ(m31.status, 1) << "arguments after -- go to the core";
  EXPECT_TRUE(has(m31.out, "Invalid options.")) << m31.out;
  auto through_helper = test::run_script("idle\n", {"-M31"});
  EXPECT_EQ(through_helper.status, 1);
  EXPECT_TRUE(test::screens_of(through_helper.out).empty());
  auto missing = run_program("quil2-script", {"--script=" + d.file("none.txt")});
  // Status 2 tells a script that cannot be opened from the core's option error above, which gives
  // 1.
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(has(missing.out, "cannot open")) << missing.out;
}

// A small screen: a prompt, an echo of typed characters until ESC, then a
// line input, a file dialog and an alert, and the end through Exit(3).
void demo_entry(int, char **) {
  // Mode 16 gives the 768 by 512 screen the tests count on: 96 columns of 8 pixels, rows 16 pixels
  // high.
  _iocs_crtmod(16);
  _iocs_b_locate(0, 2);
  _iocs_b_print("Name?");
  // The position is in pixels: x 16 is column 2 and y 64 is row 4, where the screen test expects
  // two blanks and then the text.
  g_print(16, 64, "graph", 7);
  _iocs_b_putmes(3, 40, 4, 0, "\x93\xfa\x96\x7b");  // two-byte characters
  const u8 note[3] = {0x90, 0x3C, 0x64}, volume[3] = {0xB0, 0x07, 0x64};
  CoreMIDISend(note, 3, 0, 0);
  // The stamp lies 200,000,000 ns ahead, that is 200,000 microseconds. The test asks for a gap of
  // at least 150,000, which leaves room for jitter.
  CoreMIDISend(volume, 3, 1, midi_now() + 200000000ULL);
  for (;;) {
    int c = _dos_inpout(0xFF);
    if (c == 0x1B) break;
    // When c is 0 this is an empty string, so a turn without a character prints nothing and the
    // cursor stays.
    char s[2] = {static_cast<char>(c), 0};
    _iocs_b_print(s);
  }
  // Room for five bytes and the terminator: "far too long" is refused with an alert, while two
  // half-width katakana fit because they take one byte each in Shift_JIS, not the three of UTF-8.
  char buf[6] = "init";
  line_input(buf, sizeof buf);
  // Sized for the longest text below, which holds both a file name and a directory of
  // SELECT_FILE_BUFFER bytes; the 32 covers the labels.
  char text[2 * SELECT_FILE_BUFFER + 32];
  std::snprintf(text, sizeof text, "line=%s es=%d", buf, es);
  _iocs_b_locate(0, 6);
  _iocs_b_print(text);
  // Answered by "escape" in the script: the text must survive, with es 1 and ecode 27, the code of
  // ESC.
  char keep[6] = "kept";
  line_input(keep, sizeof keep);
  std::snprintf(text, sizeof text, "line=%s es=%d ecode=%d", keep, es, ecode);
  _iocs_b_locate(0, 7);
  _iocs_b_print(text);
  // Both start empty so that a cancelled dialog shows up as "file= dir=".
  char name[SELECT_FILE_BUFFER] = "", dir[SELECT_FILE_BUFFER] = "";
  MacSelectFile(name, dir, 0, "SONG", "RCP:R36");
  std::snprintf(text, sizeof text, "file=%s dir=%s", name, dir);
  _iocs_b_locate(0, 8);
  _iocs_b_print(text);
  MacErrorBox("Careful.", 0);
  // 3 differs from the 1 of a script error, so a test that sees it knows the entry ran to its end.
  Exit(3);
}

// status is the exit code, 128 plus the signal number if the child was killed, or -1 if the pipes
// or the write failed. out holds stdout and stderr together.
struct child_result {
  int status;
  std::string out;
};

child_result run_entry(core_entry entry, const std::string &script) {
  temp_dir home;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    // Set after the fork, so the child works in the temporary home and the test process keeps its
    // own environment.
    setenv("HOME", home.path.c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path + "/data").c_str(), 1);
    dup2(in[0], 0);
    dup2(out[1], 1);
    // stderr shares the pipe, so a sanitizer report lands in out, where a test looks for it.
    dup2(out[1], 2);
    close(in[0]);
    // The child must drop its own copy of the write end, or its stdin would never reach end of
    // file.
    close(in[1]);
    close(out[0]);
    close(out[1]);
    char prog[] = "demo";
    char *argv[] = {prog, nullptr};
    // _Exit skips the exit handlers and static destructors copied from the test process. The
    // destructor of home does not run here either, so the directory stays with the parent.
    std::_Exit(script_host_run(entry, 1, argv, stdin));
  }
  close(in[0]);
  // While the parent held this end open, the read loop below would never see the end of the
  // output.
  close(out[1]);
  if (write(in[1], script.data(), script.size()) != static_cast<ssize_t>(script.size())) return {-1, ""};
  // Closing the pipe is what marks the end of the script for the child.
  close(in[1]);
  child_result r{-1, ""};
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  // Waiting comes after the output is drained; a child blocked on a full pipe would otherwise
  // never exit.
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

child_result run_demo(const std::string &script) { return run_entry(demo_entry, script); }

// The screen printed after the n-th "screen" line of output (0-based).
std::string screen_row(const std::string &out, int screen, int row) {
  // Screen 0 starts at the first byte of out, so the caller cuts off what was printed before it. A
  // later screen starts 5 characters past the start of the preceding "----" line.
  std::size_t pos = 0;
  for (int s = 0; s < screen; ++s) pos = out.find("----\n", pos) + 5;
  // Skip lines that are not part of a screen (ALERT lines come alone).
  for (int r = 0; r < row; ++r) pos = out.find('\n', pos) + 1;
  // The row keeps its trailing blanks, which lets a test check the full width of 96.
  return out.substr(pos, out.find('\n', pos) - pos);
}

TEST(Quil2Script, DrivesTheCoreThroughKeysRequestsAndScreens) {
  // "type hi", SHIFT+x and the raw code 0x3521, whose low byte is "!", put "hiX!" behind the
  // prompt. The chord with F1 must leave no mark there.
  auto r = run_demo(
      "idle\n"
      "midi\n"
      "sleep 250\n"
      "midi\n"
      "type hi\n"
      "key SHIFT+x 0x3521 CTRL+OPT1+F1\n"
      "idle\n"
      "screen\n"
      "key ESC\n"
      "line far too long\n"
      "line \xef\xbe\x83\xef\xbd\xbd\n"  // half-width katakana TE SU
      "escape\n"
      "file /music/songs/SONG.RCP\n"
      "idle\n");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_FALSE(has(r.out, "Sanitizer")) << r.out;
  std::size_t midi_end = r.out.find("B0 07 64\n");
  ASSERT_NE(midi_end, std::string::npos) << r.out;
  // The matched MIDI line is 9 characters long with its newline, so the first screen row follows
  // directly, as screen_row needs.
  std::string screens = r.out.substr(midi_end + 9);
  auto printed = test::screens_of(r.out);
  ASSERT_EQ(printed.size(), 2u) << "the screen asked for and the last one";
  EXPECT_EQ(printed[0][2].substr(0, 9), "Name?hiX!");
  EXPECT_EQ(screen_row(screens, 0, 2).substr(0, 12), "Name?hiX!   ") << screens;
  EXPECT_EQ(screen_row(screens, 0, 2).size(), 96u);
  EXPECT_EQ(screen_row(screens, 0, 4).substr(0, 7), "  graph") << "graphics text placed by cell";
  EXPECT_TRUE(has(screen_row(screens, 0, 4), "\xe6\x97\xa5\xe6\x9c\xac")) << "Shift_JIS shown as UTF-8";
  EXPECT_TRUE(has(r.out, "ALERT: The string is too long.\n")) << r.out;
  // MIDI: port, microseconds since the start, bytes; each message once.
  unsigned long t0 = 0, t1 = 0;
  // sscanf matches from the start of the output, so the two MIDI lines must come first and in this
  // order.
  ASSERT_EQ(std::sscanf(r.out.c_str(), "0 %lu 90 3C 64\n1 %lu B0 07 64\n", &t0, &t1), 2) << r.out;
  EXPECT_GE(t1, t0 + 150000);
  // The first and last match coincide only if the second "midi" command did not list the note
  // again.
  EXPECT_EQ(r.out.find("90 3C 64"), r.out.rfind("90 3C 64"));
  EXPECT_TRUE(has(r.out, "ALERT: Careful.\n")) << r.out;
  // The last screen, printed when the core ended.
  std::size_t last = r.out.rfind("ALERT: Careful.\n") + 16;
  std::string final_screen = r.out.substr(last);
  EXPECT_TRUE(has(final_screen, "line=\xef\xbe\x83\xef\xbd\xbd es=0")) << final_screen;
  EXPECT_TRUE(has(final_screen, "line=kept es=1 ecode=27")) << final_screen;
  EXPECT_TRUE(has(final_screen, "file=SONG.RCP dir=/music/songs/")) << final_screen;
  EXPECT_TRUE(has(final_screen, "----\n"));
}

TEST(Quil2Script, ScriptErrorsEndTheRun) {
  struct row {
    const char *script, *message;
  } rows[] = {{"idle\nfrobnicate now\n", "unknown command: frobnicate now"},
              {"key NOSUCH\n", "unknown key: NOSUCH"},
              {"key ESC ROLLUP SHIFT+ROLLUPX\n", "unknown key: SHIFT+ROLLUPX"},
              {"key CTRL+\n", "unknown key: CTRL+"},
              {"key 0x12345\n", "bad key code: 0x12345"},
              {"midiin 90 3c 100\n", "midiin: not a byte in hex: 100"},
              {"midiin 90 g0\n", "midiin: not a byte in hex: g0"},
              {"midiin -1\n", "midiin: not a byte in hex: -1"},
              {"midiin\n", "midiin: no bytes"}};
  for (const row &c : rows) {
    auto r = run_demo(c.script);
    // demo_entry ends with 3 when it runs through, so 1 shows that the bad line stopped the run,
    // even where good names such as ESC stand before the bad one.
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_TRUE(has(r.out, c.message)) << r.out;
  }
}

// Shows every key code the core reads, modifier events included, 16 a row
// from row 2, until ESC.
void key_entry(int, char **) {
  _iocs_crtmod(16);
  // Four hex digits and a blank make 5 columns, so 16 codes take 80 of the 96. The 28 rows from
  // row 2 end at row 29, and the bound stops the loop if ESC never comes.
  for (int i = 0; i < 16 * 28; ++i) {
    int code = _iocs_b_keyinp();
    char text[8];
    std::snprintf(text, sizeof text, "%04X", code & 0xFFFF);
    _iocs_b_locate(i % 16 * 5, 2 + i / 16);
    _iocs_b_print(text);
    // Tested after printing, so the code of ESC itself is shown and has to end the expected list.
    if (code == 0x011B) break;
  }
  Exit(0);
}

// The words of the last screen printed, from row 2 up to the first empty
// row.
std::vector<std::string> shown_words(const std::string &out) {
  std::vector<std::string> words;
  auto screens = test::screens_of(out);
  if (screens.empty()) return words;
  for (std::size_t i = 2; i < screens.back().size(); ++i) {
    std::istringstream row(screens.back()[i]);
    std::size_t before = words.size();
    for (std::string w; row >> w;) words.push_back(w);
    // A row that added no words ends the list, so text further down the screen is not picked up.
    if (words.size() == before) break;
  }
  return words;
}

TEST(Quil2Script, KeyNamesQueueTheirCodes) {
  // The high byte is the key number and the low byte the character. A modifier sends its key
  // before the chord and the same number plus 0x80 after it: OPT.1+F1 gives 7200, 6300, F200.
  // Several modifiers are released in reverse order, and in SHIFT++ the second plus is the key.
  struct row {
    const char *keys;
    std::vector<std::string> codes;
  } rows[] = {
      {"ROLLUP", {"3800"}},
      {"rollDown", {"3900"}},
      {"RUP RDOWN", {"3900", "3800"}},  // the configuration file's names keep their keys
      {"ENTER", {"4E0D"}},
      {"RETURN RET", {"1D0D", "1D0D"}},
      {"OPT.1+F1", {"7200", "6300", "F200"}},
      {"opt.2+F2", {"7300", "6400", "F300"}},
      {"OPT1+OPT.2+UNDO", {"7200", "7300", "3A00", "F300", "F200"}},
      {"SHIFT", {"7000", "F000"}},
      {"OPT.1 OPT2", {"7200", "F200", "7300", "F300"}},
      {"CTRL+OPT.1", {"7100", "7200", "F200", "F100"}},
      {"SHIFT++", {"7000", "272B", "F000"}},
  };
  // The cases share one run, one "key" line for each, so the expected codes are joined in the same
  // order.
  std::string script;
  std::vector<std::string> expected;
  for (const row &c : rows) {
    script += std::string("key ") + c.keys + "\n";
    expected.insert(expected.end(), c.codes.begin(), c.codes.end());
  }
  expected.push_back("011B");
  auto r = run_entry(key_entry, script + "key ESC\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(shown_words(r.out), expected) << r.out;
}

// Reads port A's MIDI input through the work area, as the editor does, and
// shows the bytes on row 2 until ESC.
void midi_in_entry(int, char **) {
  _iocs_crtmod(16);
  rcd_check();
  rcd_open_device();
  std::string got;
  for (;;) {
    bool more = false;
    // A negative value means that no byte is waiting. The loop step sets more after each byte, so
    // the row is redrawn only when something arrived.
    for (int b; (b = rcd_entry.get_entry()) >= 0; more = true) {
      char hex[12];
      std::snprintf(hex, sizeof hex, "%02X", b);
      // Dots instead of blanks make the phrase one word for shown_words. The 28 bytes of the test
      // take 83 columns; more than 32 would not fit the 96 of a row.
      got += got.empty() ? hex : std::string(".") + hex;
    }
    if (more) {
      _iocs_b_locate(0, 2);
      _iocs_b_print(got.c_str());
    }
    // Looked at after the input is drained and drawn, so the last screen has the bytes that
    // arrived before ESC.
    if (_dos_inpout(0xFE) == 0x1B) break;
    usleep(5000);
  }
  Exit(0);
}

TEST(Quil2Script, MidiInputReachesTheCoreInOrder) {
  // A phrase played in: note on, a second note in running status, note
  // offs, and bytes that a line discipline would change (CR, ^C, ^S, DEL).
  auto r = run_entry(midi_in_entry,
                     "idle\n"
                     "midiin 90 3c 64\n"
                     "sleep 30\n"
                     "midiin 3E 70\n"
                     "midiin 80 3c 00 80 3e 0\n"
                     "idle\n"
                     "midiin b0 0d 03 13 7f\n"
                     "midiin F0 41 10 42 12 40 00 7F 00 41 F7 FE\n"
                     "sleep 100\n"
                     "idle\n"
                     "key ESC\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(shown_words(r.out),
            std::vector<std::string>{"90.3C.64.3E.70.80.3C.00.80.3E.00.B0.0D.03.13.7F.F0.41.10.42.12.40.00.7F.00.41.F7.FE"})
      << r.out;
}

// Every name the help lists is accepted, for the key number it shows.
TEST(Quil2Script, HelpListsEveryKeyNameWithItsNumber) {
  auto help = run_program("quil2-script", {"--help"});
  ASSERT_EQ(help.status, 0);
  std::size_t from = help.out.find("names:\n");
  ASSERT_NE(from, std::string::npos) << help.out;
  std::istringstream in(help.out.substr(from + 7));
  std::string line, listed;
  while (std::getline(in, line) && line.rfind("  ", 0) == 0) listed += line.substr(line.find_first_not_of(' ')) + " ";
  int checked = 0;
  std::istringstream items(listed);
  // Names gather here until a number follows, so several names can share one key number.
  std::vector<std::string> names;
  for (std::string word; items >> word;) {
    if (word == "modifiers:") continue;
    bool number = word.size() >= 2 && std::isxdigit(static_cast<unsigned char>(word[0])) &&
                  std::isxdigit(static_cast<unsigned char>(word[1])) && (word.size() == 2 || word[2] == ',' || word[2] == '-');
    if (!number) {
      names.push_back(word);
      continue;
    }
    int key = std::stoi(word.substr(0, 2), nullptr, 16);
    for (const std::string &name : names) {
      if (name.find('-') != std::string::npos) {  // a range such as F1-F10 with 63-6C
        std::string first = name.substr(0, name.find('-'));
        EXPECT_EQ(script_key_code(first.c_str()) >> 8, key) << name;
        ++checked;
        continue;
      }
      // SHIFT, CTRL, OPT.1 and OPT.2 are keys 0x70-0x73.
      const unsigned modifiers[] = {HOST_SHIFT, HOST_CONTROL, HOST_OPTION, HOST_CAPS};
      // The low two bits of the key number pick the flag: 0x72 & 3 is 2, HOST_OPTION, for OPT.1.
      // Clearing them must leave 0x70.
      if (unsigned m = script_modifier(name.c_str()))
        EXPECT_EQ(modifiers[key & 3] == m && (key & ~3) == 0x70, true) << name;
      else
        EXPECT_EQ(script_key_code(name.c_str()) >> 8, key) << name;
      ++checked;
    }
    names.clear();
  }
  // A name left over here had no number after it in the help.
  EXPECT_TRUE(names.empty());
  for (const char *name : {"ROLLUP", "ROLLDOWN", "ENTER", "RETURN", "OPT.1", "OPT.2", "RUP", "RDOWN", "HELP"})
    EXPECT_NE(listed.find(name), std::string::npos) << name;
  // Guards against a change of the help's layout that would leave the loops with nothing to check.
  EXPECT_GE(checked, 30) << listed;
}

TEST(Quil2Script, WritesTheCompositeAsPng) {
  temp_dir d;
  auto r = run_demo("idle\npng " + d.file("shot.png") + "\nkey ESC\n");
  EXPECT_EQ(r.status, 3) << r.out;
  png_image shot = read_png(d.file("shot.png"));
  ASSERT_EQ(shot.w, 768);
  ASSERT_EQ(shot.h, 512);
  std::string px = shot.rgba();
  // Compressed as a PNG normally is: the screen is mostly empty.
  EXPECT_LT(file_bytes(d.file("shot.png")).size(), 100000u);
  // Counts the pixels with a nonzero alpha byte in a box whose right and bottom edges are
  // excluded.
  auto lit = [&](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += px[(static_cast<std::size_t>(y) * 768 + x) * 4 + 3] != 0;
    return count;
  };
  EXPECT_GT(lit(0, 32, 40, 48), 20) << "the prompt on row 2";
  EXPECT_GT(lit(16, 64, 56, 80), 20) << "the graphics text";
  // The picture is taken before ESC, so rows 6 to 8 are still unwritten. Empty areas must be
  // transparent, not black.
  EXPECT_EQ(lit(0, 200, 768, 512), 0);
}

TEST(Quil2Script, EndOfScriptCancelsWhatIsStillAsked) {
  // The script stops while two line inputs, the file dialog and the alert are still to come. Each
  // must return as cancelled, or demo_entry would never reach Exit(3).
  auto r = run_demo("idle\nkey ESC\n");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_TRUE(has(r.out, "line=init es=1")) << r.out;
  EXPECT_TRUE(has(r.out, "file= dir=")) << r.out;
}

}  // namespace
}  // namespace quil
