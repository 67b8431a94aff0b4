// Playing through quil2-script: what the player sends, with its time stamps,
// matches the Standard MIDI File conversion of the same song, and a stop
// leaves nothing of what was still to come.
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
  while (std::getline(in, line)) {
    int port = 0;
    long long us = 0;
    std::string hex;
    if (midi_line(line, &port, &us, &hex)) played.push_back({us, port, hex});
  }
  // Before the song the modules are silenced (sustain off, all notes off,
  // controllers reset) and given the initial exclusive, at start-up and
  // again before play.
  const std::string init = "F0 41 10 42 12 40 00 7F 00 41 F7";
  std::size_t setup = 0;
  for (std::size_t i = 0; i < played.size(); ++i)
    if (played[i].hex == init) setup = i + 1;
  ASSERT_GT(setup, 0u) << r.out;
  for (std::size_t i = 0; i + 1 < setup; ++i) {
    const std::string &h = played[i].hex;
    bool silencing = h.size() == 8 && h[0] == 'B' && (h.substr(3) == "40 00" || h.substr(3) == "7B 00" ||
                                                        h.substr(3) == "79 00");
    EXPECT_TRUE(silencing || h == init) << h;
  }
  played.erase(played.begin(), played.begin() + static_cast<long>(setup));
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

// The messages of a midi listing: time, port and bytes.
struct heard {
  unsigned long long us;
  int port;
  std::vector<int> bytes;
};

std::vector<heard> listing(const std::string &out) {
  std::vector<heard> v;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    heard h{};
    if (!(words >> h.port >> h.us)) continue;
    for (std::string w; words >> w;) h.bytes.push_back(std::stoi(w, nullptr, 16));
    if (h.bytes.size() >= 3) v.push_back(h);
  }
  return v;
}

TEST(PlayerScript, AStopDuringALongRestLeavesNoLaterNoteAndNoNoteHanging) {
  temp_dir dir;
  rcp_builder song;  // 120 per quarter, 48 steps a quarter: 96 steps a second
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 48, 40, 100).ev(62, 48, 40, 100);
  song.track(0).ev(0x00, 144, 0, 0).ev(0x00, 144, 0, 0);  // a rest from 1 s to 4 s
  song.track(0).ev(64, 24, 20, 100).ev(65, 24, 20, 100).end();
  // A note that sounds through the rest and ends at 4 s.
  song.track(1).channel(1).events.clear();
  song.track(1).ev(0x00, 129, 0, 0).ev(67, 255, 255, 100).end();
  song.write(dir.file("song.rcp"));

  // The stop comes at about 3.5 s: the notes at 4 s, and the end of the
  // held one, have been handed over with their time stamps by then.
  run_result r = run_script("idle\nkey p\nidle\nsleep 3300\nkey ESC\nidle\nsleep 1200\nmidi\n",
                            {dir.file("song.rcp")});
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<heard> v = listing(r.out);
  // The stop: sustain off on every channel of both ports, once the song
  // has begun (start-up and play preparation silence the modules before).
  unsigned long long stop = 0;
  int sustain_off = 0;
  bool begun = false;
  for (const heard &h : v) {
    begun = begun || ((h.bytes[0] & 0xF0) == 0x90 && h.bytes[2] > 0);
    if (begun && (h.bytes[0] & 0xF0) == 0xB0 && h.bytes[1] == 64 && h.bytes[2] == 0 && sustain_off++ == 0) stop = h.us;
  }
  ASSERT_EQ(sustain_off, 32) << r.out;
  int sounding[2][16][128] = {};
  bool held_note = false;
  for (const heard &h : v) {
    int kind = h.bytes[0] & 0xF0, ch = h.bytes[0] & 15, note = h.bytes[1];
    int &n = sounding[h.port & 1][ch][note];
    if (kind == 0x90 && h.bytes[2] > 0) {
      EXPECT_LE(h.us, stop) << "a note-on after the stop: " << note << "\n" << r.out;
      held_note = held_note || note == 67;
      ++n;
    } else if ((kind == 0x80 || kind == 0x90) && n > 0) {
      --n;
    }
  }
  EXPECT_TRUE(held_note) << r.out;
  for (int p = 0; p < 2; ++p)
    for (int ch = 0; ch < 16; ++ch)
      for (int note = 0; note < 128; ++note) EXPECT_EQ(sounding[p][ch][note], 0) << "note " << note << " hangs\n" << r.out;
}

}  // namespace
}  // namespace quil::test
