// Play preparation: the song images laid out in the work area for a play of
// the whole song, from a measure and of a stretch of one track.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "play/play_prep.h"
#include "play/play_fixture.h"
#include "support/core_env.h"

using namespace quil;

namespace {

using namespace quil::test;

// Every play first stops what plays, before the work area is rewritten; an
// image that does not fit stops it too, and plays nothing.
TEST_F(PlayPrep, WhatPlaysStopsFirst) {
  struct {
    const char *name;
    void (*play)();
  } cases[] = {
      {"whole song", [] { dplay(0, 0, 0); }},
      {"from a measure", [] { cntplay(0, 40); }},
      {"a stretch", [] { cdplay(0, 40, 8, 0); }},
  };
  int size = rcd->data_size;
  for (const auto &c : cases) {
    for (bool fits : {true, false}) {
      calls.clear();
      data_adr[0] = 0xAB;
      rcd->data_valid = 1;
      rcd->data_size = fits ? size : SONG_HEADER;
      test::take_output();
      c.play();
      std::vector<std::string> want = {"stop"};
      if (fits) want.push_back("play");
      EXPECT_EQ(calls, want) << c.name << (fits ? "" : ", too large");
      if (!fits) {
        EXPECT_NE(test::take_output().find("Too small RCD buffer."), std::string::npos) << c.name;
        EXPECT_EQ(rcd->data_valid, 0) << c.name;
      }
    }
  }
  rcd->data_size = size;
}

// Steps of a track's set-up measure: up to its first measure end.
int setup_steps(const std::vector<ev> &v) {
  int s = 0;
  for (std::size_t i = 0; i < v.size() && v[i][0] != 0xFD; ++i)
    if (v[i][0] <= 0xEF) s += v[i][1];
  return s;
}

TEST_F(PlayPrep, FromTheStartTheTracksAreCopiedAsTheyAre) {
  cntplay(0, 0);
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(poft, 0);
  auto tracks = image_tracks();
  ASSERT_EQ(tracks.size(), 36u);
  ASSERT_EQ(tracks[1].size(), 7u);
  EXPECT_EQ(tracks[1][0], (ev{70, 48, 24, 100}));
  EXPECT_EQ(tracks[2], std::vector<ev>{FE});  // muted
  EXPECT_EQ(tracks[0][0], (ev{0xEC, 0, 5, 0}));
  EXPECT_EQ(rcd->data_valid, 1);
}

TEST_F(PlayPrep, FromMeasure3SetUpTempoAndMeasureEnd) {
  // Track 4: a GS reset in a track exclusive, a program and a controller
  // before the start, then notes.
  put_track(3, {{0x98, 0, 0, 0}, {0xF7, 0, 0x41, 0x10}, {0xF7, 0, 0x42, 0x12}, {0xF7, 0, 0x40, 0x00},
                {0xF7, 0, 0x7F, 0x00}, {0xF7, 0, 0x41, 0xF7}, {0xEC, 0, 3, 0}, {0xEB, 0, 7, 50},
                {60, 48, 24, 100}, FD, {61, 48, 24, 100}, FD, {62, 48, 24, 100}, FD, FE});
  mch[3] = 4;
  int pos = 10 * 4;  // first event of measure 3 in track 1
  cntplay(0, pos);
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(poft, 2 + 65536);
  auto tr = image_tracks();
  // The largest set-up counts 12 (a program and two controllers), so with
  // tempo 120, time base 48 and lsp_wait 1 (unit 2) each set-up fills
  // ceil(12 / 8) x 2 = 4 steps after its 40-step rest, its timed events
  // taking 1 step each; then the last tempo and a measure end. The
  // controller 7 set three times comes once, with its last value, after the
  // others.
  const ev tempo = {0xE7, 1, 100, 0};
  EXPECT_EQ(tr[0], (std::vector<ev>{{0x00, 40, 0, 0}, {0xEC, 1, 5, 0}, {0xEB, 1, 10, 64}, {0xEB, 1, 7, 80},
                                    {0x00, 1, 0, 0}, tempo, FD, {64, 48, 24, 100}, FD, {65, 48, 24, 100}, FD,
                                    // measure 5 repeats measure 2, which is not played: copied out
                                    {0xE7, 0, 100, 0}, {62, 48, 24, 100}, FD, FE}));
  EXPECT_EQ(tr[1], (std::vector<ev>{{0x00, 40, 0, 0}, {0x00, 4, 0, 0}, tempo, FD, {72, 48, 24, 100}, FD, FE}));
  EXPECT_EQ(tr[2], std::vector<ev>{FE});
  // After an exclusive lead-in the rest comes where the settings that
  // follow it at once have been taken.
  EXPECT_EQ(tr[3], (std::vector<ev>{{0x98, 1, 0, 0}, {0xF7, 0, 0x41, 0x10}, {0xF7, 0, 0x42, 0x12},
                                    {0xF7, 0, 0x40, 0x00}, {0xF7, 0, 0x7F, 0x00}, {0xF7, 0, 0x41, 0xF7},
                                    {0xEC, 1, 3, 0}, {0x00, 40, 0, 0}, {0xEB, 1, 7, 50}, {0x00, 1, 0, 0}, tempo,
                                    FD, {62, 48, 24, 100}, FD, FE}));
  // Every set-up measure ends on the same step: 40 + 4 and the tempo's 1.
  for (int t : {0, 1, 3}) EXPECT_EQ(setup_steps(tr[t]), 45) << "track " << t + 1;
}

// The set-up section alone, for a budget of 12 (4 steps to fill after the
// rest, unit 2): where the 40-step rest goes.
TEST_F(PlayPrep, TheLeadInRestIsAlwaysWritten) {
  std::memset(user_exc_data[0], 0xF7, 24);  // an exclusive that is no GS system message
  struct {
    const char *name;
    std::vector<ev> before;  // the track up to the start
    std::vector<ev> want;
  } cases[] = {
      {"no exclusive: first", {{0xEC, 0, 5, 0}, {0xEB, 0, 7, 90}, FD},
       {{0x00, 40, 0, 0}, {0xEC, 1, 5, 0}, {0xEB, 1, 7, 90}, {0x00, 2, 0, 0}}},
      {"after the step that ends the lead-in",
       {{0x98, 0, 0, 0}, {0xF7, 0, 0x41, 0xF7}, {0xEC, 0, 4, 0}, {60, 48, 24, 100}, {0xEB, 0, 7, 50}, FD},
       {{0x98, 1, 0, 0}, {0xF7, 0, 0x41, 0xF7}, {0xEC, 1, 4, 0}, {0x00, 40, 0, 0}, {0xEB, 1, 7, 50},
        {0x00, 1, 0, 0}}},
      {"after a Roland parameter",
       {{0xDD, 0, 0x40, 0x01}, {0xDE, 0, 0x10, 5}, {0xEC, 0, 4, 0}, FD},
       {{0xDD, 0, 0x40, 0x01}, {0xDE, 0, 0x10, 5}, {0x00, 2, 0, 0}, {0x00, 40, 0, 0}, {0xEC, 1, 4, 0},
        {0x00, 1, 0, 0}}},
      // The lead-in reaches the start: the rest follows the scan.
      {"user exclusive, program and controller at step 0",
       {{0x90, 0, 0, 0}, {0xEC, 0, 3, 0}, {0xEB, 0, 7, 50}, FD},
       {{0x90, 1, 0, 0}, {0xEC, 1, 3, 0}, {0x00, 40, 0, 0}, {0xEB, 1, 7, 50}, {0x00, 1, 0, 0}}},
      {"exclusive then only small steps",
       {{0x98, 0, 0, 0}, {0xF7, 0, 0x41, 0x10}, {0xF7, 0, 0x42, 0x12}, {0xF7, 0, 0xF7, 0}, {0xEB, 2, 7, 50},
        {0xEC, 2, 4, 0}, FD},
       {{0x98, 1, 0, 0}, {0xF7, 0, 0x41, 0x10}, {0xF7, 0, 0x42, 0x12}, {0xF7, 0, 0xF7, 0}, {0xEC, 1, 4, 0},
        {0x00, 40, 0, 0}, {0xEB, 1, 7, 50}, {0x00, 1, 0, 0}}},
  };
  for (const auto &c : cases) {
    std::vector<ev> events = c.before;
    events.push_back({60, 48, 24, 100});
    events.push_back(FE);
    put_track(4, events);
    int n = lsp_para_set(4, static_cast<int>(c.before.size()) * 4, 12);
    std::vector<ev> got;
    for (int p = 0; p + 4 <= n; p += 4) got.push_back({dat[p], dat[p + 1], dat[p + 2], dat[p + 3]});
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST_F(PlayPrep, SameMeasureReferenceBeforeTheStartIsReplaced) {
  cntplay(0, 12 * 4);  // measure 4
  auto tr = image_tracks();
  auto &v = tr[0];
  // ... tempo, measure end, measure 4, then measure 2's events for the
  // reference in measure 5.
  std::size_t i = 0;
  while (i < v.size() && v[i] != ev{65, 48, 24, 100}) ++i;
  ASSERT_LT(i + 5, v.size());
  EXPECT_EQ(v[i + 1], FD);
  EXPECT_EQ(v[i + 2], (ev{0xE7, 0, 100, 0}));
  EXPECT_EQ(v[i + 3], (ev{62, 48, 24, 100}));
  EXPECT_EQ(v[i + 4][0], 0xFD);
  EXPECT_EQ(v[i + 5], FE);
}

TEST_F(PlayPrep, NegativeLspWaitBuildsNoSetUp) {
  lsp_wait = -1;
  EXPECT_EQ(lsp_para_set(0, 40, 100), 0);
  cntplay(0, 40);
  auto tr = image_tracks();
  EXPECT_EQ(tr[0][0], (ev{0xE7, 1, 100, 0}));
  EXPECT_EQ(tr[0][1][0], 0xFD);
}

TEST_F(PlayPrep, SizingAndLastTempo) {
  // Program 4 and two remembered controllers 4 each; the muted track's
  // tempo change does not count.
  EXPECT_EQ(lsp_wait_chack(3), 12);
  EXPECT_EQ(last_tempo(3), 100);
  EXPECT_EQ(last_tempo(2), -1);
  EXPECT_EQ(lsp_para_set(0, 0, 12), 0);
}

TEST_F(PlayPrep, WholeSongLeavesMutedTracksEmpty) {
  trmod[1] = 1;
  dplay(0, 0, 0);
  EXPECT_EQ(plays, 1);
  auto tr = image_tracks();
  EXPECT_EQ(tr[1], std::vector<ev>{FE});
  EXPECT_EQ(tr[2], std::vector<ev>{FE});
  EXPECT_EQ(tr[0].size(), 16u);
  EXPECT_EQ(rcd->data_format, FORMAT_SONG);
  dplay(0, 0, 3);
  EXPECT_EQ(rcd->start_measure, 2);
  EXPECT_EQ(rcd->play_request, 2);
}

TEST_F(PlayPrep, StretchOfOneTrack) {
  cdplay(0, 10 * 4, 2 * 4, 0);  // measure 3's note and its end
  auto tr = image_tracks();
  // Track 1: the set-up measure as for a play from measure 3, then the
  // stretch.
  EXPECT_EQ(tr[0], (std::vector<ev>{{0x00, 40, 0, 0}, {0xEC, 1, 5, 0}, {0xEB, 1, 10, 64}, {0xEB, 1, 7, 80},
                                    {0x00, 1, 0, 0}, {0xE7, 1, 100, 0}, FD, {64, 48, 24, 100}, FD, FE}));
  // Track 2 only restores its settings (it has none): its set-up rests.
  EXPECT_EQ(tr[1], (std::vector<ev>{{0x00, 40, 0, 0}, {0x00, 4, 0, 0}, FE}));
  EXPECT_EQ(tr[2], std::vector<ev>{FE});
  // A single stretch goes without set-up; a count past the track is cut.
  cdplay(0, 14 * 4, 1000, 1);
  tr = image_tracks();
  // The reference, copied out: measure 2's events and a measure end.
  std::vector<ev> want = {{0xE7, 0, 100, 0}, {62, 48, 24, 100}, FD, FE};
  EXPECT_EQ(tr[0], want);
  // The other tracks still restore their settings for measure 5.
  EXPECT_EQ(tr[1], (std::vector<ev>{{0x00, 40, 0, 0}, {0x00, 4, 0, 0}, FE}));
  EXPECT_EQ(plays, 2);
  cdplay(0, 0, 0, 0);
  EXPECT_EQ(plays, 2);
}

}  // namespace

namespace {

TEST_F(PlayPrep, SameMeasureReferenceAfterTheStartPointsIntoTheNewTrack) {
  put_track(3, {{66, 48, 24, 100}, FD, {67, 48, 24, 100}, FD, {68, 48, 24, 100}, FD, {0xFC, 2, 0, 0}, FE});
  mch[3] = 4;
  track = 3;
  cntplay(0, 8);  // measure 2 of track 4
  auto tr = image_tracks();
  const auto &v = tr[3];
  // The new measures: set-up (1), old 2 (2), old 3 (3), the reference.
  std::vector<int> starts = {0};
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i][0] > 0xFB) starts.push_back(static_cast<int>(i + 1) * 4);
  std::size_t at = 0;
  while (at < v.size() && v[at][0] != 0xFC) ++at;
  ASSERT_LT(at, v.size());
  ASSERT_GE(starts.size(), 3u);
  EXPECT_EQ(v[starts[2] / 4], (ev{68, 48, 24, 100}));
  EXPECT_EQ(v[at][1], 2);  // measure index 2: the third measure of the new track
  int off = (v[at][2] & 0xFC) | (v[at][3] << 8);
  EXPECT_EQ(off, starts[2] + 44);
  track = 0;
}

}  // namespace
