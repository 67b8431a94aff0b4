// Output of the single event kinds: channel messages, exclusives, Roland and
// Yamaha parameters, key signatures, tempo changes, comments, events without
// output and codes that end a track.
#include <gtest/gtest.h>

#include <cstdio>

#include "rcp_convert_helpers.h"

namespace quil::test {
namespace {

// Events of track 1 (switched on, channel byte ch) as converted, after the
// track's set-up events.
std::string body(const rcp_builder &song, int port = 0) {
  smf_file f;
  convert(song.image(), &f);
  std::string chunk = chunk_hex(f, 1);
  std::string intro = track_intro(port) + " ";
  EXPECT_EQ(chunk.substr(0, intro.size()), intro);
  return chunk.size() > intro.size() ? chunk.substr(intro.size()) : chunk;
}

rcp_builder one_track(int ch = 0) {
  rcp_builder song;
  song.track(0).channel(ch).events.clear();
  return song;
}

std::string repeat(const std::string &hex_bytes, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (s.empty() ? "" : " ") + hex_bytes;
  return s;
}

TEST(RcpConvertEvents, ChannelMessagesAndTheirDataBytes) {
  struct {
    int code, g, v;
    std::string out;  // "" when nothing is written
  } cases[] = {
      {0xE2, 5, 2, "B3 00 02 00 C3 05"}, {0xE2, 0x80, 2, ""}, {0xE2, 5, 0x80, ""},
      {0xEA, 0x40, 0, "D3 40"},          {0xEA, 0x80, 0, ""},  {0xEB, 7, 100, "B3 07 64"},
      {0xEB, 0x80, 1, ""},               {0xEB, 7, 0x80, ""},  {0xEC, 10, 0xFF, "C3 0A"},
      {0xEC, 0xFF, 0, ""},               {0xED, 60, 50, "A3 3C 32"},  // not transposed
      {0xED, 60, 0x80, ""},              {0xEE, 0, 0x40, "E3 00 40"}, {0xEE, 0x80, 0, ""},
  };
  for (auto &c : cases) {
    rcp_builder song = one_track(0x13);  // port B, channel 4
    song.track(0).key(12);
    song.track(0).ev(c.code, 4, c.g, c.v).end();
    std::string want = c.out.empty() ? "04 FF 2F 00" : "00 " + c.out + " 04 FF 2F 00";
    EXPECT_EQ(body(song, 1), want) << std::hex << c.code << " " << c.g << " " << c.v;
  }
}

TEST(RcpConvertEvents, EventsWithoutOutputKeepTheirStep) {
  for (int code : {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xCA, 0xCF, 0xDC, 0xE5, 0xD0, 0xD1, 0xDD, 0xDF}) {
    rcp_builder song = one_track();
    song.track(0).ev(0xEB, 0, 7, 1).ev(code, 4, 1, 2).ev(0xEB, 0, 7, 2).end();
    EXPECT_EQ(body(song), "00 B0 07 01 04 B0 07 02 00 FF 2F 00") << std::hex << code;
  }
}

TEST(RcpConvertEvents, EventsWithoutTimeAndProgramCalls) {
  rcp_builder song = one_track();
  song.track(0)
      .ev(0xEB, 0, 7, 1)
      .ev(0xF7, 9, 1, 2)
      .ev(0xFD, 9)  // no reference active
      .ev(0x99, 9, 1, 2)
      .ev(0xF7, 9, 3, 4)
      .ev(0xF7, 9, 5, 6)
      .ev(0xEB, 4, 7, 2)
      .end();
  EXPECT_EQ(body(song), "00 B0 07 01 00 B0 07 02 04 FF 2F 00");
}

TEST(RcpConvertEvents, CodesWithoutAHandlerEndTheTrack) {
  for (int code : {0x80, 0x85, 0x8F, 0x9A, 0xBF, 0xC4, 0xD4, 0xDB, 0xE0, 0xE1, 0xE3, 0xE4, 0xE8,
                   0xE9, 0xEF, 0xF0, 0xF4, 0xFA, 0xFB, 0xFE, 0xFF}) {
    rcp_builder song = one_track();
    song.track(0).ev(0xEB, 4, 7, 1).ev(code, 4, 1, 2).ev(0xEB, 0, 7, 2).end();
    EXPECT_EQ(body(song), "00 B0 07 01 04 FF 2F 00") << std::hex << code;
  }
}

TEST(RcpConvertEvents, UserExclusives) {
  struct {
    std::vector<int> entry;
    int g, v;
    std::string out;
  } cases[] = {
      // every placeholder; 0x83 restarts the sum before the checksum
      {{0x41, 0x10, 0x42, 0x12, 0x83, 0x80, 0x81, 0x82, 0x84, 0xF7}, 0x40, 0x7F,
       "F0 09 41 10 42 12 40 7F 03 3E F7"},
      // the checksum byte counts in the sum of a later checksum
      {{0x01, 0x84, 0x84, 0xF7}, 0, 0, "F0 04 01 7F 00 F7"},
      // no F7 among the 24 values: one is added
      {std::vector<int>(24, 0x01), 0, 0, "F0 19 " + repeat("01", 24) + " F7"},
      {{}, 0, 0, "F0 01 F7"},
  };
  for (auto &c : cases) {
    rcp_builder song = one_track(3);
    song.user_exc(5, "", c.entry);
    song.track(0).ev(0x95, 4, c.g, c.v).end();
    EXPECT_EQ(body(song), "00 " + c.out + " 04 FF 2F 00") << c.out;
  }
  // An F7 as the 24th value closes the message once.
  std::vector<int> entry(23, 0x02);
  entry.push_back(0xF7);
  rcp_builder song = one_track(3);
  song.user_exc(7, "", entry).user_exc(0, "", {0x01, 0xF7});
  song.track(0).ev(0x97, 4).ev(0x90, 0, 0x80, 0).ev(0x90, 0, 0, 0x80).end();
  EXPECT_EQ(body(song), "00 F0 18 " + repeat("02", 23) + " F7 04 FF 2F 00");
}

// The expected file form of an exclusive body: F0, the body's length as a
// variable-length number, the body.
std::string exclusive_hex(const std::string &body_hex) {
  std::string body = unhex(body_hex);
  std::string out = "F0";
  int n = static_cast<int>(body.size());
  char x[8];
  if (n >= 16384) std::snprintf(x, sizeof x, " %02X", 0x80 | (n >> 14)), out += x;
  if (n >= 128) std::snprintf(x, sizeof x, " %02X", 0x80 | ((n >> 7) & 0x7F)), out += x;
  std::snprintf(x, sizeof x, " %02X", n & 0x7F), out += x;
  return body.empty() ? out : out + " " + hex(body);
}

TEST(RcpConvertEvents, ChannelExclusives) {
  // The body of a message held in n continuation events of bytes a, b.
  auto data = [](rcp_track_block &tr, int n, int a, int b) {
    for (int i = 0; i < n; ++i) tr.ev(0xF7, 0, a, b);
  };
  struct {
    const char *name;
    int pairs;  // continuation events of 01 02 before the last one
    int last_a, last_b;
    std::string out;  // file form; "" when nothing is written
  } cases[] = {
      // Every message the event buffer held whole before it grew.
      {"252 bytes with its F7", 125, 1, 0xF7, exclusive_hex(repeat("01 02", 125) + " 01 F7")},
      // Longer messages are kept whole, as the importer keeps them.
      {"253 bytes with its F7", 126, 0xF7, 0, exclusive_hex(repeat("01 02", 126) + " F7")},
      {"no closing F7", 300, 1, 2, exclusive_hex(repeat("01 02", 301))},
      {"32767 bytes", 16383, 0xF7, 0, exclusive_hex(repeat("01 02", 16383) + " F7")},
      // Longer than any imported message: not sent cut short.
      {"32768 bytes", 16383, 1, 0xF7, ""},
  };
  for (auto &c : cases) {
    rcp_builder song = one_track(3);
    rcp_track_block &tr = song.track(0);
    tr.ev(0x98, 4);
    data(tr, c.pairs, 1, 2);
    tr.ev(0xF7, 0, c.last_a, c.last_b);
    tr.ev(0xEB, 0, 7, 1).end();
    std::string want = c.out.empty() ? "04 B3 07 01" : "00 " + c.out + " 04 B3 07 01";
    EXPECT_EQ(body(song), want + " 00 FF 2F 00") << c.name;
  }
  struct {
    const char *name;
    void (*fill)(rcp_track_block &);
    std::string out;
  } shapes[] = {
      {"placeholders and checksum",
       [](rcp_track_block &tr) {
         tr.ev(0x98, 4, 0x10, 0x20).ev(0xF7, 0, 0x41, 0x10).ev(0xF7, 0, 0x80, 0x81);
         tr.ev(0xF7, 0, 0x82, 0x84).ev(0xF7, 0, 0xF7, 0x00).ev(0xF7, 0, 0x11, 0x22);
       },
       "F0 07 41 10 10 20 03 7C F7"},
      {"no closing F7", [](rcp_track_block &tr) { tr.ev(0x98, 4).ev(0xF7, 0, 0x41, 0x10); }, "F0 02 41 10"},
      {"data byte out of range", [](rcp_track_block &tr) { tr.ev(0x98, 4, 0x80).ev(0xF7, 0, 1, 0xF7); }, ""},
  };
  for (auto &c : shapes) {
    rcp_builder song = one_track(3);
    rcp_track_block &tr = song.track(0);
    c.fill(tr);
    tr.ev(0xEB, 0, 7, 1).end();
    std::string want = c.out.empty() ? "04 B3 07 01" : "00 " + c.out + " 04 B3 07 01";
    EXPECT_EQ(body(song), want + " 00 FF 2F 00") << c.name;
  }
}

TEST(RcpConvertEvents, RolandAndYamahaParameters) {
  rcp_builder song;
  rcp_track_block &a = song.track(0).channel(0);
  a.events.clear();
  a.ev(0xDE, 0, 1, 2)            // no base yet: nothing
      .ev(0xDD, 0, 0x40, 0x00)
      .ev(0xDE, 0, 0x7F, 0x41)   // sum 0x100: checksum 00
      .ev(0xDF, 0, 0x80, 0x42)   // device out of range
      .ev(0xDE, 0, 0, 1)
      .ev(0xDF, 0, 0x11, 0x42)
      .ev(0xDE, 0, 0x00, 0x01)
      .ev(0xDD, 0, 0x80, 0x00)   // base out of range
      .ev(0xDE, 0, 0, 1)
      .ev(0xD2, 0, 3, 4)         // no Yamaha base yet
      .ev(0xD3, 0, 3, 4)
      .ev(0xD0, 0, 0x01, 0x02)
      .ev(0xD2, 0, 0x03, 0x04)
      .ev(0xD2, 0, 0x80, 0x04)
      .ev(0xD1, 0, 0x20, 0x30)
      .ev(0xD2, 0, 0x03, 0x04)
      .ev(0xD3, 0, 0x05, 0x06)
      .ev(0xD1, 0, 0x80, 0x30)
      .ev(0xD2, 0, 0x03, 0x04)
      .ev(0xD3, 0, 0x05, 0x06)   // needs no device
      .end();
  // Device values set by track 1 do not reach track 2 in the file.
  rcp_track_block &b = song.track(1).channel(1);
  b.events.clear();
  b.ev(0xDD, 0, 1, 2).ev(0xDE, 0, 3, 4).ev(0xD0, 0, 1, 2).ev(0xD2, 0, 3, 4).end();
  smf_file f;
  convert(song.image(), &f);
  EXPECT_EQ(chunk_hex(f, 1), track_intro() +
                                 " 00 F0 0A 41 10 16 12 40 00 7F 41 00 F7"
                                 " 00 F0 0A 41 11 42 12 40 00 00 01 3F F7"
                                 " 00 F0 08 43 10 16 01 02 03 04 F7"
                                 " 00 F0 08 43 20 30 01 02 03 04 F7"
                                 " 00 F0 08 43 10 4C 01 02 05 06 F7"
                                 " 00 F0 08 43 10 4C 01 02 05 06 F7"
                                 " 00 FF 2F 00");
  EXPECT_EQ(chunk_hex(f, 2), track_intro() +
                                 " 00 F0 0A 41 10 16 12 01 02 03 04 76 F7"
                                 " 00 F0 08 43 10 16 01 02 03 04 F7 00 FF 2F 00");
}

TEST(RcpConvertEvents, KeySignatures) {
  struct {
    int key;
    std::string sf_mi;
  } cases[] = {{0x00, "00 00"}, {0x07, "07 00"}, {0x08, "00 00"}, {0x09, "FF 00"},
               {0x0F, "F9 00"}, {0x10, "00 01"}, {0x1A, "FE 01"}, {0x13, "03 01"}};
  for (auto &c : cases) {
    rcp_builder song = one_track();
    song.track(0).ev(0xF5, c.key).ev(0xEB, 0, 7, 1).end();  // the key takes no time
    EXPECT_EQ(body(song), "00 FF 59 02 " + c.sf_mi + " 00 B0 07 01 00 FF 2F 00") << c.key;
  }
}

TEST(RcpConvertEvents, TempoMapInTimeOrderFromEveryTrack) {
  rcp_builder song;
  song.track(0).channel(0).events.clear();
  song.track(0).ev(0xE7, 10, 64).ev(0xE7, 0, 32).ev(0xE7, 0, 0).end();
  song.track(1).events.clear();  // switched off: its tempo still counts
  song.track(1).ev(0, 5, 0, 0).ev(0xE7, 0, 128).end();
  song.track(2).channel(2).events.clear();
  song.track(2).ev(0, 10, 0, 0).ev(0xE7, 0, 96).end();
  smf_file f;
  convert(song.image(), &f);
  ASSERT_EQ(f.tracks.size(), 3u);
  EXPECT_EQ(chunk_hex(f, 0),
            blank_title() + " 00 FF 59 02 00 00"
            " 00 FF 51 03 07 A1 20 00 FF 51 03 07 A1 20 05 FF 51 03 03 D0 90"
            " 05 FF 51 03 0F 42 40 00 FF 51 03 05 16 15 00 FF 2F 00");
  EXPECT_EQ(chunk_hex(f, 1), track_intro() + " 0A FF 2F 00");
  EXPECT_EQ(chunk_hex(f, 2), track_intro() + " 0A FF 2F 00");
}

TEST(RcpConvertEvents, Comments) {
  rcp_builder song = one_track();
  song.track(0).ev(0xF6, 9, 'A', 0).ev(0xF7, 0, 'B', 'C').ev(0xEB, 0, 7, 1).end();
  EXPECT_EQ(body(song), "00 FF 01 04 41 20 42 43 00 B0 07 01 00 FF 2F 00");

  // 2 + 2 x 130 characters: cut to 250; reading resumes after the last
  // continuation event.
  rcp_builder long_song = one_track();
  rcp_track_block &tr = long_song.track(0);
  tr.ev(0xF6, 0, 'x', 'x');
  for (int i = 0; i < 130; ++i) tr.ev(0xF7, 0, 'y', 'z');
  tr.ev(0xEB, 4, 7, 1).end();
  EXPECT_EQ(body(long_song), "00 FF 01 81 7A 78 78 " + repeat("79 7A", 124) + " 00 B0 07 01 04 FF 2F 00");
}

}  // namespace
}  // namespace quil::test
