// Playing from a position: what each mode lays out for the player (in
// process), and through the real program what a listener hears when the
// main menu's XF1 and XF2 play the track or the song, from the start or from
// a measure asked for.
#include <algorithm>
#include <sstream>

#include "play/play_fixture.h"
#include "play/play_position.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

using PlayPosition = PlayPrep;

// The notes (codes below 0x80 with a velocity) of track t in the image.
std::vector<int> notes_of(int t) {
  std::vector<int> out;
  auto tracks = image_tracks();
  if (t >= static_cast<int>(tracks.size())) return out;
  for (const ev &e : tracks[static_cast<std::size_t>(t)])
    if (e[0] < 0x80 && e[2] && e[3]) out.push_back(e[0]);
  return out;
}

int pos_of_note(int t, int note) {
  for (int p = 0; p < tr_len[t]; p += 4)
    if (trk[t][p] == note) return p;
  return -1;
}

TEST_F(PlayPosition, EachModeLaysOutItsStretch) {
  // Track 1 of the fixture: 60 | tempo, 62 | 64 | 65 | same as measure 2.
  struct {
    const char *name;
    int mode, note;
    std::vector<int> track1, track2;
  } cases[] = {
      {"the song from the measure of 64", PLAY_SONG_FROM_POS, 64, {64, 65, 62}, {72}},
      {"the measure around 62 alone", PLAY_MEASURE, 62, {62}, {}},
      {"the track from the measure of 64", PLAY_TRACK_FROM_POS, 64, {64, 65, 62}, {}},
      {"the note 65 alone", PLAY_EVENT, 65, {65}, {}},
  };
  for (const auto &c : cases) {
    calls.clear();
    poplay(pos_of_note(0, c.note), c.mode);
    EXPECT_EQ(plays > 0, true) << c.name;
    EXPECT_EQ(notes_of(0), c.track1) << c.name;
    EXPECT_EQ(notes_of(1), c.track2) << c.name;
    plays = 0;
  }
}

TEST_F(PlayPosition, AChordAndAnExclusiveOnTheirOwn) {
  put_track(3, {{48, 24, 20, 90}, {60, 0, 40, 100}, {64, 0, 40, 100}, {67, 48, 40, 100},
                {0x98, 0, 0x41, 0x10}, {0xF7, 0, 0x42, 0x12}, {0xF7, 0, 0xF7, 0}, {50, 48, 40, 100}, FE});
  mch[3] = 4;
  track = 3;
  poplay(pos_of_note(3, 67), PLAY_CHORD);
  EXPECT_EQ(notes_of(3), (std::vector<int>{60, 64, 67}));
  EXPECT_EQ(notes_of(0), std::vector<int>{});  // nothing of the other tracks

  poplay(16, PLAY_EXCLUSIVE);
  auto tracks = image_tracks();
  std::vector<int> codes;
  for (const ev &e : tracks[3]) codes.push_back(e[0]);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x98), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0xF7), 2);
  EXPECT_EQ(notes_of(3), std::vector<int>{});

  plays = 0;
  poplay(0, PLAY_EXCLUSIVE);  // not an exclusive: nothing plays
  EXPECT_EQ(plays, 0);
}

TEST_F(PlayPosition, StopSilencesThroughTheStopEntry) {
  poplay(0, PLAY_STOP);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].substr(0, 4), "stop");
  EXPECT_EQ(plays, 0);
}

// Note-ons a listener hears after the set-up of a play, with their times
// (microseconds from the first) and ports.
struct heard {
  std::vector<std::string> ons;  // "port hex"
  std::vector<long long> us;
};

heard note_ons(const run_result &r) {
  heard h;
  std::istringstream in(r.out);
  std::string line;
  long long first = -1;
  while (std::getline(in, line)) {
    int port = 0;
    long long us = 0;
    std::string hex;
    if (!midi_line(line, &port, &us, &hex)) continue;
    if (hex.size() != 8 || hex[0] != '9' || hex.substr(6) == "00") continue;
    if (first < 0) first = us;
    h.ons.push_back(std::to_string(port) + " " + hex.substr(0, 5));
    h.us.push_back(us - first);
  }
  return h;
}

// Track 1: program 10 and a tempo change to half speed (rate 32 of 64, so
// 60) in measure 1 with note 60, then notes 64 and 66 half a second apart;
// track 2 (channel 2): volume 90 and note 48, then note 50.
std::string two_track_song(const temp_dir &d) {
  rcp_builder b;
  b.tempo(120);
  b.track(0).channel(0).events.clear();
  b.track(0).ev(0xEC, 0, 10, 0).ev(0xE7, 0, 32, 0).ev(60, 48, 20, 100).ev(0xFD, 0, 0, 0);
  b.track(0).ev(64, 24, 20, 100).ev(66, 24, 20, 100).ev(0xFD, 0, 0, 0).end();
  b.track(1).channel(1).events.clear();
  b.track(1).ev(0xEB, 0, 7, 90).ev(48, 48, 20, 100).ev(0xFD, 0, 0, 0).ev(50, 48, 20, 100).ev(0xFD, 0, 0, 0).end();
  b.write(d.file("song.rcp"));
  return d.file("song.rcp");
}

TEST(PlayFromTheMenu, XF2PlaysTheSongAndXF1TheTrack) {
  temp_dir d;
  std::string song = two_track_song(d);
  auto all = note_ons(run_script("idle\nkey XF2\nidle\nsleep 3000\nmidi\n", {song}));
  ASSERT_EQ(all.ons, (std::vector<std::string>{"0 90 3C", "0 91 30", "0 90 40", "0 91 32", "0 90 42"}));
  EXPECT_NEAR(static_cast<double>(all.us[4]), 1.5e6, 3e4);  // 48 + 24 steps at tempo 60
  auto one = note_ons(run_script("idle\nkey XF1\nidle\nsleep 3000\nmidi\n", {song}));
  EXPECT_EQ(one.ons, (std::vector<std::string>{"0 90 3C", "0 90 40", "0 90 42"}));
}

TEST(PlayFromTheMenu, FromAMeasureWithTheSetUpInEffect) {
  temp_dir d;
  std::string song = two_track_song(d);
  auto r = run_script("idle\nkey SHIFT+XF2\nidle\ntype 2\nkey RET\nidle\nsleep 2500\nmidi\n", {song});
  ASSERT_EQ(r.status, 0) << r.out;
  // The program and the volume of measure 1 are sent, then only the notes
  // from measure 2 on, at tempo 60 (24 steps at time base 48: half a second).
  EXPECT_NE(r.out.find("C0 0A"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("B1 07 5A"), std::string::npos) << r.out;
  auto h = note_ons(r);
  ASSERT_EQ(h.ons, (std::vector<std::string>{"0 90 40", "0 91 32", "0 90 42"})) << r.out;
  EXPECT_NEAR(static_cast<double>(h.us[2] - h.us[0]), 5e5, 2e4);
}

}  // namespace
}  // namespace quil::test
