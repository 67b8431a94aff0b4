// Sound module set-up through quil2-script: what the program sends at
// start-up and on Z of the main menu, message by message, on both ports.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

// Controller c with value 0 on the 16 channels of port 0, then of port 1.
std::vector<std::string> on_all_channels(const char *c) {
  std::vector<std::string> v;
  for (int port = 0; port < 2; ++port)
    for (int ch = 0; ch < 16; ++ch) {
      char m[16];
      std::snprintf(m, sizeof m, "%d B%X %s 00", port, ch, c);
      v.push_back(m);
    }
  return v;
}

// What the built-in player's stop sends: sustain and all notes off on every
// channel of port 0, then of port 1.
std::vector<std::string> player_stop() {
  std::vector<std::string> v;
  for (int port = 0; port < 2; ++port)
    for (int ch = 0; ch < 16; ++ch) {
      char m[32];
      std::snprintf(m, sizeof m, "%d B%X 40 00", port, ch);
      v.push_back(m);
      std::snprintf(m, sizeof m, "%d B%X 7B 00", port, ch);
      v.push_back(m);
    }
  return v;
}

void add(std::vector<std::string> &to, const std::vector<std::string> &v) { to.insert(to.end(), v.begin(), v.end()); }

const char *const init_exclusive = "0 F0 41 10 42 12 40 00 7F 00 41 F7";

// Silencing with controller resets (mode 1) or without (mode 2).
std::vector<std::string> silencing(bool all_notes_off, bool reset) {
  std::vector<std::string> want = player_stop();
  if (all_notes_off) add(want, on_all_channels("7B"));
  if (reset) add(want, on_all_channels("79"));
  return want;
}

TEST(ModuleScript, SetUpAtStartSilencesBothPortsThenSendsTheInitialExclusive) {
  for (bool noteoff : {false, true}) {
    SCOPED_TRACE(noteoff);
    temp_dir home;
    home.write(".quil2rc", noteoff ? "#NOTEOFF=ON\n" : "");
    run_result r = run_script("idle\nmidi\nscreen\n", {}, {"HOME=" + home.path});
    ASSERT_EQ(r.status, 0) << r.out;
    // The empty song is copied into the work area (silencing the modules),
    // then the set-up silences them again and sends the initial exclusive.
    std::vector<std::string> want = silencing(noteoff, true);
    add(want, silencing(noteoff, true));
    want.push_back(init_exclusive);
    std::vector<std::vector<std::string>> parts = midi_parts(r.out);
    ASSERT_GE(parts.size(), 1u) << r.out;
    EXPECT_EQ(parts[0], want);
  }
}

TEST(ModuleScript, SetUpAndSilenceKeysOfTheMenuAndTheEditor) {
  struct key_case {
    const char *name, *reach, *key;
    bool noteoff, setup;  // setup: the module set-up, else silencing alone
  };
  const key_case cases[] = {
      {"Z of the main menu", "", "z", false, true},
      {"Z of the main menu, #NOTEOFF=ON", "", "z", true, true},
      {"Z of the editor", "key E\nidle\nkey RET\nidle\n", "z", true, true},
      {"XF5 of the editor", "key E\nidle\nkey RET\nidle\n", "XF5", false, false},
      {"XF5 of the editor, #NOTEOFF=ON", "key E\nidle\nkey RET\nidle\n", "XF5", true, false},
  };
  for (const key_case &c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir home;
    home.write(".quil2rc", c.noteoff ? "#NOTEOFF=ON\n" : "");
    run_result r = run_script(std::string("idle\n") + c.reach + "midi\nscreen\nkey " + c.key + "\nidle\nmidi\n", {},
                              {"HOME=" + home.path});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> want = silencing(c.noteoff, c.setup);
    if (c.setup) want.push_back(init_exclusive);
    std::vector<std::vector<std::string>> parts = midi_parts(r.out);
    ASSERT_GE(parts.size(), 2u) << r.out;
    EXPECT_EQ(parts[1], want);
  }
}

// A song naming a CM6 file: at start-up every CM-64 area goes out in Roland
// data sets with the image's bytes, and the initial exclusive does not.
TEST(ModuleScript, SongWithACm6FileSendsTheCm64Areas) {
  temp_dir dir;
  // The image as the format lays it out, every byte value in it: patches of
  // the preset groups except patch 4, which selects user timbre 5; rhythm
  // keys on rhythm timbres; timbre 5 named, the others empty.
  std::string image(22601, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 37 + (i >> 8));
  for (int p = 0; p < 128; ++p) image[2612 + 8 * p] = static_cast<char>(p & 1);
  image[2612 + 8 * 3] = 2;
  image[2612 + 8 * 3 + 1] = 5;
  for (int k = 0; k < 85; ++k) image[304 + 4 * k] = static_cast<char>(64 + k % 60);
  for (int t = 0; t < 64; ++t) {
    std::size_t at = 3636 + 256 * static_cast<std::size_t>(t);
    if (t == 5) {
      image.replace(at, 10, "Timbre 5  ");
      continue;
    }
    image[at] = 0;
    image[at + 48] = static_cast<char>(-(image[at + 16] + image[at + 10] + image[at + 32]));
  }
  dir.write("SONG.CM6", image);
  rcp_builder song;
  song.cm6("SONG.CM6");
  song.write(dir.file("song.rcp"));

  run_result r = run_script("idle\nmidi\nscreen\n", {dir.file("song.rcp")});
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::vector<std::string>> parts = midi_parts(r.out);
  ASSERT_GE(parts.size(), 1u) << r.out;

  std::map<int, int> device;  // what the module holds afterwards, by address
  int bytes = 0;
  for (const std::string &line : parts[0]) {
    if (line.rfind("0 F0", 0) != 0) continue;
    std::vector<int> b;
    for (std::size_t i = 2; i + 1 < line.size(); i += 3) b.push_back(std::stoi(line.substr(i, 2), nullptr, 16));
    ASSERT_GE(b.size(), 11u) << line;
    ASSERT_EQ(std::vector<int>(b.begin(), b.begin() + 5), (std::vector<int>{0xF0, 0x41, 0x10, 0x16, 0x12})) << line;
    EXPECT_EQ(b.back(), 0xF7);
    int sum = 0;
    for (std::size_t i = 5; i + 1 < b.size(); ++i) sum += b[i];
    EXPECT_EQ(sum % 128, 0) << "checksum: " << line.substr(0, 30);
    int n = static_cast<int>(b.size()) - 10, at = b[5] << 14 | b[6] << 7 | b[7];
    EXPECT_LE(n, 256);
    for (int i = 0; i < n; ++i) device[at + i] = b[8 + static_cast<std::size_t>(i)];
    bytes += n;
  }
  struct area {
    const char *name;
    int address, offset, size;
  };
  const area areas[] = {
      {"LA system", 0x10 << 14, 128, 23},
      {"user timbre 5", 0x08 << 14 | 0x0A << 7, 3636 + 256 * 5, 256},
      {"LA patches", 0x05 << 14, 2612, 1024},
      {"rhythm keys", 0x03 << 14 | 0x01 << 7 | 0x10, 304, 340},
      {"LA temporary patches", 0x03 << 14, 160, 144},
      {"PCM patches", 0x51 << 14, 20146, 2432},
      {"PCM temporary patches", 0x50 << 14, 20020, 126},
      {"PCM system", 0x52 << 14, 22578, 17},
  };
  int want = 0;
  for (const area &a : areas) {
    SCOPED_TRACE(a.name);
    want += a.size;
    int wrong = 0;
    for (int i = 0; i < a.size; ++i) {
      auto it = device.find(a.address + i);
      if (it == device.end() || it->second != (static_cast<unsigned char>(image[static_cast<std::size_t>(a.offset + i)]) & 0x7F))
        ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(bytes, want);
  for (const std::string &line : parts[0]) EXPECT_NE(line, init_exclusive);
}

}  // namespace
}  // namespace quil::test
