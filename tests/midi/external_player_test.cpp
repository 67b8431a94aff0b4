// The external player protocol against a small shell script as the player:
// the song handed over in a private temporary file or the work area, the
// command lines on the pipe, the process ended and the files removed.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/config_tables.h"
#include "core/message.h"
#include "core/process.h"
#include "core/work_area.h"
#include "midi/external_player.h"
#include "midi/player_entries.h"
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
    "while read line; do echo \"cmd:$line\" >> \"$LOG\"; done\n"
    "[ -n \"$STAY\" ] && exec sleep 30\n"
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

TEST_F(ExternalPlayer, PlayerEndingByItselfLeavesNoFile) {
  player_flag = 0;
  _play_external_player();
  wait_log("args:");
  for (int i = 0; i < 200 && entries(tmp) != 0; ++i) {
    player_reap();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(player_pid, 0);
  EXPECT_EQ(entries(tmp), 0);
  EXPECT_EQ(rcd->play_state, 0);
  setenv("STAY", "1", 1);
  _play_external_player();
  EXPECT_GT(player_pid, 0);
  EXPECT_EQ(entries(tmp), 1);
}

TEST_F(ExternalPlayer, PersistentPlayerGetsCommandsOnThePipe) {
  player_flag = 2 | 8;
  _play_external_player();  // starts the player with the work area
  ASSERT_GT(player_pid, 0);
  int pid = player_pid;
  wait_log("args:");
  _play_external_player();
  _stop_external_player();
  std::string s = wait_log("cmd:STOP");
  EXPECT_NE(s.find("cmd:PLAY /tmp/quil2_file_XXXXXX\ncmd:STOP"), std::string::npos) << s;
  EXPECT_EQ(player_pid, pid);  // the process stays
  EXPECT_EQ(entries(tmp), 0);
  // The shared hand-over: the Standard MIDI File in its buffer.
  EXPECT_EQ(std::memcmp(smf_adr, "MThd", 4), 0);
  // A request is left in the work area for the player.
  rcd->request_busy = 0;
  const u8 req[] = {0xF0, 0x41, 0x10, 0xF7, 0xFF, 0x99};
  request_midi_data(req);
  EXPECT_EQ(rcd->request_busy, 1);
  EXPECT_EQ(std::memcmp(rcd->request_buf, req, 5), 0);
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

TEST_F(ExternalPlayer, PersistentPlayerWithFiles) {
  player_flag = 2 | 4 | 8;
  _play_external_player();
  wait_log("args:");
  _play_external_player();
  std::string file = tmp_file_name;
  std::string s = wait_log("cmd:PLAY");
  EXPECT_NE(s.find("cmd:PLAY " + file), std::string::npos) << s;
  _stop_external_player();
  EXPECT_EQ(entries(tmp), 0);
  wait_log("cmd:STOP");
}

TEST_F(ExternalPlayer, PlayerThatCannotStart) {
  std::snprintf(player_name, sizeof player_name, "%s", dir.file("no-such-player").c_str());
  player_flag = 0;
  take_output();
  _play_external_player();
  EXPECT_EQ(player_pid, 0);
  EXPECT_NE(take_output().find("Cannot start the player."), std::string::npos);
}

}  // namespace
}  // namespace quil::test
