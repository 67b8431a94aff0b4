// The player's song time: items in song order from every track, note-offs at
// their gate times, and steps turned into microseconds by the tempo map.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "midi/player.h"
#include "support/rcp_builder.h"

namespace quil::test {
namespace {

// Songs built in memory are loaded into the player, drained and compared as hex text with their
// step, time and port. play_all does the loading and draining, so most tests only describe tracks
// and check the returned list. The player calls take no handle and share one current song, so a
// test has to load its own before reading. WireForm needs no song and calls player_wire_form
// directly.
struct item {
  long long step;
  double us;
  int port;
  std::string hex;
};

std::string hex(const u8 *b, int n) {
  std::string s;
  char h[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(h, sizeof h, i ? " %02X" : "%02X", b[i]);
    s += h;
  }
  return s;
}

// Every item of a song with bytes, in the order the player takes them.
std::vector<item> play_all(const rcp_builder &song) {
  std::string im = song.image();
  EXPECT_EQ(rcpplayer_init(reinterpret_cast<const u8 *>(im.data()), static_cast<int>(im.size())), 0);
  // A player still reading the caller's buffer would meet zeros here and fail the tests.
  im.assign(im.size(), '\0');  // the player keeps its own copy
  std::vector<item> out;
  long long step;
  const u8 *b;
  int len, port;
  while (rcpplayer_next_midi_event(&step, &b, &len, &port)) {
    // Items without bytes are dropped, so the sizes and positions checked by the tests count only
    // items that carry a message.
    if (len > 0) out.push_back({step, rcpplayer_step_to_microseconds(step), port, hex(b, len)});
    if (out.size() > 10000) break;
  }
  return out;
}

rcp_builder tracks_on(int n) {
  rcp_builder song;
  // Track t gets channel t, so the low digit of a status byte tells which track sent it.
  for (int t = 0; t < n; ++t) song.track(t).channel(t).events.clear();
  return song;
}

TEST(PlayerSong, HeaderTempoTimesTheFirstMeasures) {
  rcp_builder song = tracks_on(1);
  song.tempo(90);
  // At 90 per minute a quarter of 48 steps lasts 60000000 / 90 = 666666.67 us, so the gate of 24
  // ends the first note at 333333.33 us.
  song.track(0).ev(60, 48, 24, 100).ev(62, 48, 24, 100).end();
  std::vector<item> v = play_all(song);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].hex, "90 3C 64");
  EXPECT_DOUBLE_EQ(v[0].us, 0);
  EXPECT_EQ(v[1].hex, "80 3C 00");
  EXPECT_EQ(v[1].step, 24);
  EXPECT_NEAR(v[1].us, 333333.33, 0.01);
  EXPECT_EQ(v[2].step, 48);
  EXPECT_NEAR(v[2].us, 666666.67, 0.01);
}

TEST(PlayerSong, TempoEventOnAnyTrackActsFromItsStepForAllTracks) {
  rcp_builder song = tracks_on(2);
  song.track(0).ev(60, 48, 10, 100).ev(62, 48, 10, 100).ev(64, 48, 10, 100).end();
  // The tempo value counts in 64ths of the header tempo: 128 / 64 x 120 = 240, or 250000 us a
  // quarter, which is 03 D0 90 in hex. The third note, at step 96, is then due at 500000 + 250000
  // us.
  song.track(1).ev(0xEB, 48, 7, 100).ev(0xE7, 48, 128, 0).ev(0xEB, 48, 7, 90).end();
  std::vector<item> v = play_all(song);
  std::vector<std::pair<long long, double>> notes;
  for (const item &i : v)
    if (i.hex.rfind("90", 0) == 0) notes.push_back({i.step, i.us});
  ASSERT_EQ(notes.size(), 3u);
  // 120 per minute up to step 48, then 240.
  EXPECT_DOUBLE_EQ(notes[1].second, 500000);
  EXPECT_DOUBLE_EQ(notes[2].second, 750000);
  bool tempo_seen = false;
  for (const item &i : v)
    if (i.hex == "FF 51 03 03 D0 90") {
      tempo_seen = true;
      EXPECT_EQ(i.step, 48);
    }
  EXPECT_TRUE(tempo_seen);
}

TEST(PlayerSong, TiesGoToTheLowerTrackAndNoteOffsComeFirst) {
  rcp_builder song = tracks_on(3);
  song.track(0).ev(0xEB, 10, 7, 1).ev(0xEB, 10, 7, 3).end();  // event at 10
  song.track(1).ev(62, 10, 10, 100).ev(0xEB, 10, 7, 2).end();  // off and event at 10
  song.track(2).ev(64, 10, 10, 100).end();                     // off at 10
  std::vector<item> v = play_all(song);
  std::vector<std::string> at10;
  for (const item &i : v)
    if (i.step == 10) at10.push_back(i.hex);
  // Every due note-off first, then the events by track.
  std::vector<std::string> want = {"81 3E 00", "82 40 00", "B0 07 03", "B1 07 02"};
  EXPECT_EQ(at10, want);
}

TEST(PlayerSong, NoteOffsPastTheEndAtTheirGateTimeAndTheLastIsKept) {
  rcp_builder song = tracks_on(2);
  song.track(0).ev(60, 10, 200, 100).end();
  song.track(1).ev(0xEB, 5, 7, 100).end();
  std::vector<item> v = play_all(song);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.back().hex, "80 3C 00");
  EXPECT_EQ(v.back().step, 200);
  EXPECT_EQ(v.back().port, 0);
}

TEST(PlayerSong, NoteOnPortBOffOnItsOwnPortAfterAChannelChange) {
  rcp_builder song = tracks_on(1);
  song.track(0).channel(16);  // B1
  // Note 60 starts on port 1 and is due off at step 10, after the move to port 0 at step 5. Note
  // 62 starts at 5 with gate 5, so both offs fall on step 10 and their order is checked too.
  song.track(0).ev(60, 5, 10, 100).ev(0xE6, 0, 1, 0).ev(62, 20, 5, 100).end();
  std::vector<item> v = play_all(song);
  std::vector<std::string> seen;
  for (const item &i : v) seen.push_back(std::to_string(i.port) + " " + i.hex);
  std::vector<std::string> want = {"1 90 3C 64", "0 FF 21 01 00", "0 90 3E 64", "1 80 3C 00",
                                   "0 80 3E 00"};
  EXPECT_EQ(seen, want);
}

TEST(PlayerSong, RejectedAndEmptySongs) {
  std::string junk(2000, 'x');
  EXPECT_NE(rcpplayer_init(reinterpret_cast<const u8 *>(junk.data()), 2000), 0);
  // With no song loaded the call returns 0 and must not write through its pointers, all null here.
  EXPECT_EQ(rcpplayer_next_midi_event(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_NE(rcpplayer_init(nullptr, 0), 0);
  rcp_builder empty;
  EXPECT_TRUE(play_all(empty).empty());
}

TEST(PlayerSong, SwitchedOffTrackSendsOnlyTempo) {
  rcp_builder song = tracks_on(1);
  // Channel 0xFF switches the track off: its program, controller and note vanish, but its tempo
  // change still has to come out.
  song.track(0).channel(0xFF);
  song.track(0).ev(0xEC, 1, 5, 0).ev(0xEB, 1, 7, 5).ev(0xE7, 1, 128, 0).ev(60, 1, 5, 100).end();
  std::vector<item> v = play_all(song);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].hex, "FF 51 03 03 D0 90");
}

TEST(PlayerSong, WireForm) {
  struct out_t {
    std::vector<std::string> packets;
  } o;
  auto fn = [](const u8 *b, int n, void *c) { static_cast<out_t *>(c)->packets.push_back(hex(b, n)); };
  // Wire form has no delta times, no length after F0 and no meta events: in the first case the 00
  // before C0 goes, and both messages share one packet.
  struct {
    std::vector<u8> in;
    std::vector<std::string> want;
  } cases[] = {
      {{0xB0, 0x00, 0x05, 0x00, 0xC0, 0x10}, {"B0 00 05 C0 10"}},
      {{0xF0, 0x05, 0x41, 0x10, 0x42, 0x12, 0xF7}, {"F0 41 10 42 12 F7"}},
      {{0xFF, 0x51, 0x03, 1, 2, 3}, {}},
      {{0xFF, 0x21, 0x01, 0x01, 0x00, 0x90, 0x3C, 0x40}, {"90 3C 40"}},
      {{0xC0, 0x05}, {"C0 05"}},
      {{0xF0, 0x7F}, {}},  // cut length: nothing
  };
  for (auto &c : cases) {
    o.packets.clear();
    player_wire_form(c.in.data(), static_cast<int>(c.in.size()), fn, &o);
    EXPECT_EQ(o.packets, c.want) << hex(c.in.data(), static_cast<int>(c.in.size()));
  }
}

}  // namespace
}  // namespace quil::test
