// The external player protocol against a small shell script as the player:
// the song handed over in a private temporary file or the work area, the
// command lines on the pipe, the process ended and the files removed.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/key_buffer.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/process.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "files/config.h"
#include "midi/external_player.h"
#include "midi/player_entries.h"
#include "play/play_prep.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"

namespace quil::test {
namespace {

const char *script =
    "#!/bin/sh\n"
    "echo \"args:$*\" >> \"$LOG\"\n"
    "echo \"shm:$QUIL_RCD_SHMID\" >> \"$LOG\"\n"
    "for f; do last=$f; done\n"
    "if [ -f \"$last\" ]; then echo \"file:$(head -c 4 \"$last\")\" >> \"$LOG\"; fi\n"
    // Ended, it says whether its song file was still there.
    "trap 'if [ -f \"$last\" ]; then echo term:file; else echo term:gone; fi >> \"$LOG\"; "
    "kill $sp 2>/dev/null; exit 0' TERM\n"
    "while read line; do\n"
    "  echo \"cmd:$line\" >> \"$LOG\"\n"
    "  f=${line#PLAY }\n"
    "  if [ \"$f\" != \"$line\" ] && [ -f \"$f\" ]; then echo \"song:$(head -c 4 \"$f\")\" >> \"$LOG\"; fi\n"
    "done\n"
    "if [ -n \"$STAY\" ]; then sleep 30 & sp=$!; wait $sp; fi\n"
    "echo done >> \"$LOG\"\n"
    "exit 0\n";

std::string read_file(const std::string &p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int entries(const std::string &dir) {
  int n = 0;
  DIR *d = opendir(dir.c_str());
  if (!d) return -1;
  while (dirent *e = readdir(d))
    if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) ++n;
  closedir(d);
  return n;
}

struct ExternalPlayer : ::testing::Test {
  temp_dir dir;
  std::string log, tmp;
  void SetUp() override {
    core_setup();
    log = dir.file("log");
    tmp = dir.file("tmp");
    mkdir(tmp.c_str(), 0700);
    dir.write("player.sh", script);
    setenv("LOG", log.c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    unsetenv("STAY");
    std::snprintf(player_name, sizeof player_name, "/bin/sh  %s  -x", dir.file("player.sh").c_str());
    rcp_builder song;
    song.track(0).channel(0).events.clear();
    song.track(0).ev(60, 48, 24, 100).end();
    std::string im = song.image();
    std::memcpy(data_adr, im.data(), im.size());
    rcd->data_len = static_cast<int>(im.size());
  }
  // A one-note song in the song store, for play preparation.
  void song_in_store() { store_track(0, {60, 48, 24, 100, 0xFE, 0, 0, 0}, 1); }
  void TearDown() override {
    if (player_pid > 0) {  // a persistent player ends as a non-persistent one would
      player_flag = 0;
      _stop_external_player();
    }
    player_flag = 0;
    player_name[0] = 0;
    unsetenv("TMPDIR");
  }
  // Waits until the log holds text.
  std::string wait_log(const std::string &text) {
    for (int i = 0; i < 300; ++i) {
      std::string s = read_file(log);
      if (s.find(text) != std::string::npos) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return read_file(log);
  }
};

TEST_F(ExternalPlayer, ArgumentVectorSplitsOnRunsOfBlanks) {
  char buf[256];
  char *argv[8];
  EXPECT_EQ(player_argv("  play   -a  b ", "/tmp/x y.mid", buf, sizeof buf, argv, 8), 4);
  EXPECT_STREQ(argv[0], "play");
  EXPECT_STREQ(argv[1], "-a");
  EXPECT_STREQ(argv[2], "b");
  EXPECT_STREQ(argv[3], "/tmp/x y.mid");
  EXPECT_EQ(argv[4], nullptr);
  EXPECT_EQ(player_argv("   ", "f", buf, sizeof buf, argv, 8), 0);
}

TEST_F(ExternalPlayer, FileHandOverForEachFormatAndStopRemovesIt) {
  struct {
    int flag;
    const char *ext;
    const char *head;
  } cases[] = {{0, ".mid", "MThd"}, {1, ".r36", nullptr}};
  for (auto &c : cases) {
    std::remove(log.c_str());
    player_flag = c.flag;
    setenv("STAY", "1", 1);
    _play_external_player();
    ASSERT_GT(player_pid, 0);
    std::string s = wait_log("file:");
    std::string head = c.head ? c.head : std::string(reinterpret_cast<char *>(data_adr), 4);
    EXPECT_NE(s.find("file:" + head), std::string::npos) << s;
    EXPECT_NE(s.find("shm:-1"), std::string::npos);
    std::string file = tmp_file_name;
    EXPECT_EQ(file.substr(0, tmp.size()), tmp);
    EXPECT_EQ(file.substr(file.size() - 4), c.ext);
    EXPECT_NE(s.find("args:-x " + file + "\n"), std::string::npos) << s;  // own argument, no empty words
    EXPECT_EQ(rcd->play_state, 1);
    _stop_external_player();
    EXPECT_EQ(player_pid, 0);
    EXPECT_EQ(tmp_file_name[0], 0);
    EXPECT_EQ(entries(tmp), 0);  // the file and its private folder are gone
  }
}

// True once process pid has ended (a zombie not yet collected, or gone).
bool ended(int pid) {
  for (int i = 0; i < 3000; ++i) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    std::size_t close = stat.rfind(')');
    if (!in || close == std::string::npos || stat.substr(close + 2, 1) == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST_F(ExternalPlayer, PlayerEndingByItselfIsCollectedWhileKeysAreAwaited) {
  player_flag = 0;
  _play_external_player();
  ASSERT_GT(player_pid, 0);
  EXPECT_NE(wait_log("done").find("done"), std::string::npos);
  ASSERT_TRUE(ended(player_pid));
  // The main menu polls the keyboard while it waits: that alone collects it.
  for (int i = 0; i < 1000 && rcd->play_state; ++i) {
    XQuil_get_key(KEY_NO_WAIT);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(rcd->play_state, 0);
  EXPECT_EQ(player_pid, 0);
  EXPECT_EQ(entries(tmp), 0);
  setenv("STAY", "1", 1);
  _play_external_player();
  EXPECT_GT(player_pid, 0);
  EXPECT_EQ(entries(tmp), 1);
}

// With a player that has ended, SHIFT+P is a panel play of a stopped song:
// the panel entry for a playing song (9, "%": without a new play) is not
// taken.
TEST_F(ExternalPlayer, PanelPlayAfterThePlayerEndedIsNotAPlayWhilePlaying) {
  player_flag = 0;
  song_in_store();
  dplay(0, 0, 0);
  ASSERT_GT(player_pid, 0);
  ASSERT_TRUE(ended(player_pid));
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  std::snprintf(mplay[1], 16, "touch p1");
  std::snprintf(mplay[9], 16, "%%touch p9");
  dplay(1, 0, 0);
  EXPECT_EQ(chdir(here), 0);
  EXPECT_TRUE(std::ifstream(dir.file("p1")).good());
  EXPECT_FALSE(std::ifstream(dir.file("p9")).good());
  mplay[1][0] = mplay[9][0] = 0;
}

// A message longer than the request area is not handed over cut; a run of
// them is reported once on the message line.
TEST_F(ExternalPlayer, RequestTooLongForTheAreaIsNotHandedOver) {
  player_flag = 2 | 8;
  _play_external_player();
  ASSERT_GT(player_pid, 0);
  wait_log("args:");
  u8 fits[16], too_long[17];
  std::memset(fits, 0x10, sizeof fits);
  std::memset(too_long, 0x10, sizeof too_long);
  fits[0] = too_long[0] = 0xF0;
  fits[14] = too_long[15] = 0xF7;
  fits[15] = too_long[16] = 0xFF;
  const char *told = "Message too long for the player.";
  static std::string shown;
  static const message_sink sink = {[](const char *t) { shown = t; }, [] { shown.clear(); }};
  message_sink_install(&sink);
  auto message_line = [] { return shown; };

  rcd->request_busy = 0;
  std::memset(rcd->request_buf, 0, sizeof rcd->request_buf);
  request_midi_data(too_long);
  EXPECT_EQ(rcd->request_busy, 0);
  EXPECT_EQ(rcd->request_buf[0], 0);
  EXPECT_NE(message_line().find(told), std::string::npos) << message_line();
  msg_clr();
  request_midi_data(too_long);  // the same run: not told again
  EXPECT_EQ(message_line().find(told), std::string::npos) << message_line();

  request_midi_data(fits);  // 15 bytes and the end byte fill the area exactly
  EXPECT_EQ(rcd->request_busy, 1);
  EXPECT_EQ(std::memcmp(rcd->request_buf, fits, 16), 0);
  rcd->request_busy = 0;
  request_midi_data(too_long);  // a new run
  EXPECT_NE(message_line().find(told), std::string::npos) << message_line();
  EXPECT_EQ(rcd->request_busy, 0);
  message_sink_install(nullptr);
}

// The flags of a persistent player as a user writes them (one hexadecimal
// digit), and the order in which play preparation calls the entries: the
// initial exclusive starts the player, then the song is handed over.
TEST_F(ExternalPlayer, PersistentPlayerGetsItsFirstSongOnThePipe) {
  struct {
    const char *flag;
    bool file;  // the song in a temporary file, else in the work area
  } cases[] = {{"A", false}, {"E", true}, {"e", true}};
  const u8 reset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7, 0xFF};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.flag);
    std::remove(log.c_str());
    dir.write("player.cnf", std::string("#PLAYER=") + c.flag + " /bin/sh  " + dir.file("player.sh") + "  -x\n");
    ASSERT_EQ(defload(dir.file("player.cnf").c_str(), 2), 0);
    std::memcpy(init_exc_data, reset, sizeof reset);
    cm6_file[0] = gsd_file[0] = 0;
    song_in_store();
    rcd->request_busy = 0;
    std::memset(smf_adr, 0, 4);
    dplay(0, 0, 0);
    ASSERT_GT(player_pid, 0);
    int pid = player_pid;
    // The request is left for the player in the work area.
    EXPECT_EQ(rcd->request_busy, 1);
    EXPECT_EQ(std::memcmp(rcd->request_buf, reset, sizeof reset), 0);
    std::string s = wait_log("cmd:PLAY");
    EXPECT_NE(s.find("args:-x\n"), std::string::npos) << s;  // started for the request
    if (c.file) {
      std::string file = tmp_file_name;
      ASSERT_FALSE(file.empty());
      EXPECT_NE(s.find("cmd:PLAY " + file + "\n"), std::string::npos) << s;
      EXPECT_NE(wait_log("song:").find("song:MThd"), std::string::npos);
    } else {
      EXPECT_NE(s.find("cmd:PLAY /tmp/quil2_file_XXXXXX\n"), std::string::npos) << s;
      EXPECT_EQ(std::memcmp(smf_adr, "MThd", 4), 0);
    }
    // The next play goes to the same process; the stop keeps it.
    rcd->request_busy = 0;
    dplay(0, 0, 0);
    _stop_external_player();
    std::vector<std::string> cmds;
    for (int i = 0; i < 300 && cmds.size() < 4; ++i) {
      cmds.clear();
      std::istringstream in(read_file(log));
      for (std::string l; std::getline(in, l);)
        if (l.rfind("cmd:", 0) == 0) cmds.push_back(l.substr(4, 4));
      if (cmds.size() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(cmds, (std::vector<std::string>{"PLAY", "STOP", "PLAY", "STOP"})) << read_file(log);
    EXPECT_EQ(player_pid, pid);
    EXPECT_EQ(entries(tmp), 0);
    player_flag = 0;
    _stop_external_player();
    EXPECT_EQ(player_pid, 0);
  }
  init_exc_data[0] = 0xFF;
}

// A new play while a non-persistent player plays: the running player is
// ended while its song file is still there, then that file goes.
TEST_F(ExternalPlayer, TheRunningPlayerEndsBeforeItsFileGoes) {
  struct {
    const char *name;
    void (*play)();
  } cases[] = {{"play preparation", [] { dplay(0, 0, 0); }}, {"the play entry alone", _play_external_player}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(log.c_str());
    player_flag = 0;
    setenv("STAY", "1", 1);
    song_in_store();
    c.play();
    ASSERT_GT(player_pid, 0);
    wait_log("file:");
    c.play();
    EXPECT_NE(wait_log("term:").find("term:file"), std::string::npos);
    EXPECT_EQ(entries(tmp), 1);  // the new song's folder only
    _stop_external_player();
    EXPECT_EQ(entries(tmp), 0);
  }
}

TEST_F(ExternalPlayer, TheSongFileGoesWithItsFolder) {
  player_flag = 0;
  setenv("STAY", "1", 1);
  _play_external_player();
  ASSERT_GT(player_pid, 0);
  ASSERT_EQ(entries(tmp), 1);
  remove_play_file();  // what the end of the program does, also on a signal
  EXPECT_EQ(entries(tmp), 0);
  EXPECT_EQ(tmp_file_name[0], 0);
}

TEST_F(ExternalPlayer, PlayerThatCannotStartLeavesNothing) {
  std::snprintf(player_name, sizeof player_name, "%s", dir.file("no-such-player").c_str());
  player_flag = 0;
  take_output();
  _play_external_player();
  EXPECT_EQ(player_pid, 0);
  EXPECT_NE(take_output().find("Cannot start the player."), std::string::npos);
  EXPECT_EQ(entries(tmp), 0);
  EXPECT_EQ(tmp_file_name[0], 0);
}

// The program ended with SHIFT+X while its player plays: the player is
// ended and no file or folder stays behind.
TEST(ExternalPlayerProgram, ExitWhilePlayingLeavesNothingBehind) {
  temp_dir t;
  namespace fs = std::filesystem;
  fs::create_directories(t.file("data"));
  fs::copy(std::string(QUIL_BIN_DIR) + "/../share/quil/conf", t.file("data/quil"), fs::copy_options::recursive);
  fs::create_directories(t.file("tmp"));
  fs::create_directories(t.file("home"));
  t.write("player.sh", script);
  t.write("data/quil/quil2.cf2", "#PLAYER=0 /bin/sh " + t.file("player.sh") + "\n");
  rcp_builder song;
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 48, 24, 100).end();
  song.write(t.file("song.rcp"));
  t.write("run.txt", "idle\nkey P\nidle\nkey SHIFT+x\nidle\n");
  run_result r = run_program("quil2-script", {"--script=" + t.file("run.txt"), t.file("song.rcp")},
                             {"HOME=" + t.file("home"), "XDG_DATA_HOME=" + t.file("data"), "TMPDIR=" + t.file("tmp"),
                              "LOG=" + t.file("log"), "STAY=1"});
  EXPECT_EQ(r.status, 0) << r.out;
  std::string s = read_file(t.file("log"));
  EXPECT_NE(s.find("file:MThd"), std::string::npos) << s;
  EXPECT_NE(s.find("term:file"), std::string::npos) << s;
  EXPECT_EQ(entries(t.file("tmp")), 0);
}

}  // namespace
}  // namespace quil::test
