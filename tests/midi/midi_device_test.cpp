// The serial MIDI device file, with a pty standing in for the device: bytes
// written on the master arrive through get_midi_data unchanged, bytes given
// to put_midi_data arrive on the master unchanged, and anything that is not
// a character device is refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/config_tables.h"
#include "core/settings.h"
#include "midi/midi_device.h"
#include "midi/module_control.h"
#include "song/song_screen.h"
#include "support/core_env.h"

namespace quil {
namespace {

struct pty {
  int master = -1;
  std::string slave;
  pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = ptsname(master);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~pty() {
    if (master >= 0) close(master);
  }
  // Everything the master can read within ms milliseconds of quiet.
  std::vector<unsigned char> drain(int ms = 100) {
    std::vector<unsigned char> out;
    for (;;) {
      pollfd p = {master, POLLIN, 0};
      if (poll(&p, 1, ms) <= 0) break;
      unsigned char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.insert(out.end(), buf, buf + n);
    }
    return out;
  }
};

// Reads count bytes through get_midi_data, waiting up to a second for them.
std::vector<int> receive(std::size_t count) {
  std::vector<int> got;
  for (int tries = 0; got.size() < count && tries < 1000; ++tries) {
    int b = get_midi_data();
    if (b < 0)
      usleep(1000);
    else
      got.push_back(b);
  }
  return got;
}

class MidiDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    close_midi_port();
    midi_port_name[0] = 0;
  }
  void TearDown() override { close_midi_port(); }
};

// Bytes a terminal would otherwise change or act on: CR and LF, interrupt,
// flow control, erase, end of file, and bytes with the top bit set.
const std::vector<unsigned char> awkward = {0x90, 0x3C, 0x64, 0x0D, 0x0A, 0x03, 0x11, 0x13, 0x7F,
                                            0x04, 0x1A, 0x1C, 0xF0, 0x41, 0xF7, 0xFF, 0x00, 0x80};

TEST_F(MidiDevice, APtyPassesInputThroughUnchanged) {
  pty t;
  ASSERT_FALSE(t.slave.empty());
  ASSERT_EQ(open_midi_port(t.slave.c_str()), 0);
  EXPECT_EQ(ismididevopened, 1);
  EXPECT_EQ(get_midi_data(), -1);  // nothing waiting
  ASSERT_EQ(write(t.master, awkward.data(), awkward.size()), static_cast<ssize_t>(awkward.size()));
  std::vector<int> got = receive(awkward.size());
  EXPECT_EQ(got, std::vector<int>(awkward.begin(), awkward.end()));
  EXPECT_EQ(get_midi_data(), -1);
  // Raw mode: nothing was echoed back.
  EXPECT_TRUE(t.drain(50).empty());
}

TEST_F(MidiDevice, APtyTakesSingleBytesUnchanged) {
  pty t;
  ASSERT_FALSE(t.slave.empty());
  ASSERT_EQ(open_midi_port(t.slave.c_str()), 0);
  for (unsigned char b : awkward) put_midi_data(b);
  EXPECT_EQ(t.drain(), awkward);
  // The value is taken as one byte.
  put_midi_data(0x1FE);
  EXPECT_EQ(t.drain(), std::vector<unsigned char>{0xFE});
}

TEST_F(MidiDevice, AFullDeviceIsWaitedFor) {
  pty t;
  ASSERT_FALSE(t.slave.empty());
  ASSERT_EQ(open_midi_port(t.slave.c_str()), 0);
  // More than a pty buffers, read only after a pause: the writer has to
  // wait for room instead of losing bytes.
  std::vector<unsigned char> sent(40000);
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<unsigned char>(i * 7);
  std::vector<unsigned char> got;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    usleep(200000);
    while (!done || got.size() < sent.size()) {
      std::vector<unsigned char> part = t.drain(20);
      got.insert(got.end(), part.begin(), part.end());
      if (done && part.empty()) break;
    }
  });
  for (unsigned char b : sent) put_midi_data(b);
  done = true;
  reader.join();
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);
}

TEST_F(MidiDevice, OpenedOnceAndNotInheritedByChildren) {
  pty t;
  ASSERT_FALSE(t.slave.empty());
  ASSERT_EQ(open_midi_port(t.slave.c_str()), 0);
  EXPECT_TRUE(fcntl(midi_dev, F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(fcntl(midi_dev, F_GETFL) & O_NONBLOCK);
  int fd = midi_dev;
  EXPECT_EQ(open_midi_port(t.slave.c_str()), 1);
  EXPECT_EQ(midi_dev, fd);
  close_midi_port();
  EXPECT_EQ(midi_dev, -1);
  EXPECT_EQ(ismididevopened, 0);
}

TEST_F(MidiDevice, TheConfiguredPortOpensOnFirstRead) {
  pty t;
  ASSERT_FALSE(t.slave.empty());
  ASSERT_LT(t.slave.size(), sizeof midi_port_name);
  std::strcpy(midi_port_name, t.slave.c_str());
  const unsigned char b = 0xFA;
  ASSERT_EQ(write(t.master, &b, 1), 1);
  EXPECT_EQ(receive(1), std::vector<int>{0xFA});
  EXPECT_EQ(ismididevopened, 1);
}

// Silencing the modules passes its controller messages byte by byte to the
// work area's auxiliary output, which is the device.
TEST_F(MidiDevice, SilencingReachesTheDevice) {
  test::core_setup();
  pty t;
  ASSERT_FALSE(t.slave.empty());
  ASSERT_EQ(open_midi_port(t.slave.c_str()), 0);
  cmdflag = CMD_NOTEOFF_ON;
  all_note_off(1);
  cmdflag = 0;
  std::vector<unsigned char> want;
  for (unsigned char c : {123, 121})
    for (int ch = 0; ch < 16; ++ch) want.insert(want.end(), {static_cast<unsigned char>(0xB0 + ch), c, 0});
  EXPECT_EQ(t.drain(), want);
}

TEST_F(MidiDevice, NothingIsTriedWithoutAPort) {
  // Single bytes go nowhere before the port was tried.
  put_midi_data(0x90);
  EXPECT_EQ(ismididevopened, 0);
  EXPECT_EQ(get_midi_data(), -1);
  EXPECT_EQ(ismididevopened, -1);
  EXPECT_EQ(open_midi_port("/dev/null"), 1);  // tried once already
}

TEST_F(MidiDevice, OnlyACharacterDeviceIsAccepted) {
  test::temp_dir dir;
  dir.write("file", "bytes");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const std::string refused[] = {dir.file("file"), dir.file("fifo"), dir.path, dir.file("missing"), ""};
  for (const std::string &path : refused) {
    close_midi_port();
    EXPECT_EQ(open_midi_port(path.c_str()), 1) << path;
    EXPECT_EQ(ismididevopened, -1) << path;
    EXPECT_EQ(midi_dev, -1) << path;
    EXPECT_EQ(get_midi_data(), -1) << path;
    put_midi_data(0x90);
  }
  // The regular file was not written to.
  struct stat st;
  ASSERT_EQ(stat(dir.file("file").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 5);
}

}  // namespace
}  // namespace quil

namespace quil {
namespace {

// A host input of the test's own: a name while chosen, and its bytes.
struct fake_input {
  static bool chosen;
  static std::vector<int> bytes;
  static int read() {
    if (bytes.empty()) return -1;
    int b = bytes.front();
    bytes.erase(bytes.begin());
    return b;
  }
  static int name(char *buf, int size) {
    if (!chosen) return -1;
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", "USB Keys-Port 1");
    return 0;
  }
};
bool fake_input::chosen = false;
std::vector<int> fake_input::bytes;
const midi_input_ops fake_ops = {fake_input::read, fake_input::name};

TEST_F(MidiDevice, AChosenHostInputIsReadInPlaceOfTheDeviceFile) {
  pty t;
  ASSERT_FALSE(t.slave.empty());
  std::snprintf(midi_port_name, sizeof midi_port_name, "%s", t.slave.c_str());
  ASSERT_EQ(open_midi_port(t.slave.c_str()), 0);
  midi_input_install(&fake_ops);
  const unsigned char from_device[] = {0x80, 0x40, 0x00};
  struct {
    bool chosen;
    std::vector<int> want;
    const char *shown;  // the MIDI IN field of the main menu
  } cases[] = {
      {true, {0x90, 0x3C, 0x64}, "USB Keys-Port 1"},
      {false, {0x80, 0x40, 0x00}, nullptr},
  };
  for (auto &c : cases) {
    fake_input::chosen = c.chosen;
    fake_input::bytes = {0x90, 0x3C, 0x64};
    ASSERT_EQ(write(t.master, from_device, sizeof from_device), 3);
    usleep(20000);
    EXPECT_EQ(receive(3), c.want) << c.chosen;
    // The input not read keeps its bytes for later.
    EXPECT_EQ(fake_input::bytes.size(), c.chosen ? 0u : 3u);
    if (c.shown) {
      EXPECT_STREQ(midi_input_name(), c.shown);
      EXPECT_STREQ(mdinport(), c.shown);
    } else {
      EXPECT_EQ(midi_input_name(), nullptr);
      EXPECT_EQ(std::string(mdinport()), t.slave.substr(t.slave.rfind('/') + 1));
    }
    while (get_midi_data() >= 0) {
    }
  }
  midi_input_install(nullptr);
  EXPECT_EQ(midi_input_name(), nullptr);
  // Single bytes go to the device file whatever the input.
  fake_input::chosen = true;
  midi_input_install(&fake_ops);
  put_midi_data(0xFE);
  EXPECT_EQ(t.drain(), std::vector<unsigned char>{0xFE});
  midi_input_install(nullptr);
}

}  // namespace
}  // namespace quil
