// Playing through quil2-script: what the player sends, with its time stamps,
// matches the Standard MIDI File conversion of the same song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "midi/smf_export.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"
#include "support/smf_reader.h"

namespace quil::test {
namespace {

struct timed_msg {
  long long us;
  int port;
  std::string hex;
};

void check_played(const rcp_builder &song, const run_result &r);

TEST(PlayerScript, PlayedMessagesMatchTheConversion) {
  temp_dir dir;
  rcp_builder song;
  song.tempo(120);
  song.track(0).channel(0).events.clear();
  song.track(0).ev(0xEC, 0, 10, 0).ev(0xEB, 0, 7, 100);
  for (int i = 0; i < 6; ++i) song.track(0).ev(60 + i, 12, 10, 100);
  song.track(0).ev(0x00, 24, 0, 0).end();
  song.track(1).channel(17).events.clear();  // B2
  song.track(1).ev(0xE2, 0, 3, 1).ev(48, 24, 20, 90).ev(0xEE, 0, 0, 64).ev(50, 48, 20, 90).end();
  song.write(dir.file("song.rcp"));

  // The script's own play command, and PLAY of the main menu.
  for (const char *script : {"idle\nplay\nmidi\n", "idle\nkey p\nidle\nsleep 1500\nmidi\n"}) {
    SCOPED_TRACE(script);
    check_played(song, run_script(script, {dir.file("song.rcp")}));
  }
}

void check_played(const rcp_builder &song, const run_result &r) {
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<timed_msg> played;
  std::istringstream in(r.out);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    int port = 0;
    unsigned long long us = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "%d %llu %n", &port, &us, &used) < 2 || used == 0) continue;
    std::string hex = line.substr(static_cast<std::size_t>(used));
    if (hex.size() < 5 || hex[2] != ' ') continue;
    // The initial exclusive of the set-up goes out at once, before the song.
    if (first && hex.rfind("F0", 0) == 0) {
      EXPECT_EQ(hex, "F0 41 10 42 12 40 00 7F 00 41 F7");
      continue;
    }
    first = false;
    played.push_back({static_cast<long long>(us), port, hex});
  }
  ASSERT_FALSE(played.empty()) << r.out;

  std::string im = song.image();
  u8 *smf = nullptr;
  int n = rcpconv(reinterpret_cast<const u8 *>(im.data()), static_cast<int>(im.size()), &smf);
  ASSERT_GT(n, 0);
  smf_file f;
  std::string err;
  ASSERT_TRUE(parse_smf(std::string(reinterpret_cast<char *>(smf), static_cast<std::size_t>(n)), &f, &err)) << err;
  std::free(smf);
  std::vector<timed_msg> converted;
  for (const smf_chunk &c : f.tracks) {
    int port = 0;
    std::vector<timed_msg> pending;
    for (const smf_event &e : c.events) {
      if (e.meta == 0x21 && !e.data.empty()) port = e.data[0];
      if (e.meta >= 0 || e.status == 0xF0) continue;
      std::vector<std::uint8_t> b = e.bytes;
      if (!(b[0] & 0x80)) b.insert(b.begin(), static_cast<std::uint8_t>(e.status));
      // 48 ticks per quarter at 120: 500 ms.
      long long us = e.time * 500000 / 48;
      timed_msg m{us, port, hex(b)};
      // The bank-and-program pair goes to the device as one packet.
      if (!converted.empty() && (b[0] & 0xF0) == 0xC0 && converted.back().us == us &&
          converted.back().hex.rfind("B", 0) == 0 && converted.back().hex.substr(3, 2) == "00") {
        converted.back().hex += " " + m.hex;
        continue;
      }
      converted.push_back(m);
    }
  }
  // The same messages, each at its time in the file from the start of play
  // (within 1 ms: the 1 us spacing and the rounding of the file's ticks).
  // The start is where the stamps say it is; messages due at once are
  // recorded when handed over, which on a busy machine may be a little
  // later.
  auto by_message = [](const timed_msg &x, const timed_msg &y) {
    return std::tie(x.port, x.hex, x.us) < std::tie(y.port, y.hex, y.us);
  };
  std::sort(played.begin(), played.end(), by_message);
  std::sort(converted.begin(), converted.end(), by_message);
  auto show = [](const std::vector<timed_msg> &v) {
    std::string s;
    for (const timed_msg &m : v) s += std::to_string(m.us) + " " + std::to_string(m.port) + " " + m.hex + "\n";
    return s;
  };
  bool same = played.size() == converted.size();
  long long origin = -1;
  for (std::size_t i = 0; same && i < played.size(); ++i) {
    same = played[i].port == converted[i].port && played[i].hex == converted[i].hex;
    long long d = played[i].us - converted[i].us;
    if (converted[i].us > 0 && (origin < 0 || d < origin)) origin = d;
  }
  for (std::size_t i = 0; same && i < played.size(); ++i) {
    long long late = played[i].us - converted[i].us - origin;
    same = late >= -1000 && late <= (converted[i].us > 0 ? 1000 : 100000);
  }
  EXPECT_TRUE(same) << show(played) << "----\n" << show(converted);
}

}  // namespace
}  // namespace quil::test
