// Play preparation: the song images laid out in the work area for a play of
// the whole song, from a measure and of a stretch of one track.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "play/play_prep.h"
#include "support/core_env.h"

using namespace quil;

namespace {

using ev = std::array<u8, 4>;
const ev FD = {0xFD, 0, 0, 0};
const ev FE = {0xFE, 0, 0, 0};

void put_track(int t, const std::vector<ev> &events) {
  int n = static_cast<int>(events.size()) * 4;
  ASSERT_EQ(size_change(t, n), 0);
  for (std::size_t i = 0; i < events.size(); ++i) std::memcpy(trk[t] + 4 * i, events[i].data(), 4);
  tr_len[t] = n;
}

// The events of every track of the image in the data buffer.
std::vector<std::vector<ev>> image_tracks() {
  std::vector<std::vector<ev>> out;
  int pos = SONG_HEADER;
  for (int t = 0; t < TRACKS && pos + TRACK_HEADER <= rcd->data_len; ++t) {
    const u8 *h = data_adr + pos;
    int len = (h[0] & 0xFC) | (h[1] << 8) | ((h[0] & 3) << 16);
    std::vector<ev> events;
    for (int p = pos + TRACK_HEADER; p + 4 <= pos + len; p += 4) {
      ev e;
      std::memcpy(e.data(), data_adr + p, 4);
      events.push_back(e);
    }
    out.push_back(events);
    pos += len;
  }
  return out;
}

int plays = 0;
void count_play() { ++plays; }

struct PlayPrep : ::testing::Test {
  void (*keep_play)() = nullptr;
  rcd_header keep_head;
  void SetUp() override {
    test::core_setup();
    std::memcpy(&keep_head, rcd, sizeof keep_head);  // other tests read the values of creation
    keep_play = rcd_entry.play_entry;
    rcd_entry.play_entry = count_play;
    plays = 0;
    lsp_wait = 1;
    tbase = 48;
    mtempo = 120;
    track = 0;
    for (int t = 0; t < TRACKS; ++t) trmod[t] = 0;
    // Track 1: program, controllers, then notes; a tempo change in measure
    // 2; measure 5 repeats measure 2.
    put_track(0, {{0xEC, 0, 5, 0}, {0xEB, 0, 7, 100}, {0xEB, 0, 7, 90}, {0xEB, 0, 10, 64}, {0xEB, 0, 7, 80},
                  {60, 48, 24, 100}, FD,
                  {0xE7, 0, 100, 0}, {62, 48, 24, 100}, FD,
                  {64, 48, 24, 100}, FD,
                  {65, 48, 24, 100}, FD,
                  {0xFC, 1, 0, 0}, FE});
    mch[0] = 1;
    // Track 2: notes only.
    put_track(1, {{70, 48, 24, 100}, FD, {71, 48, 24, 100}, FD, {72, 48, 24, 100}, FD, FE});
    mch[1] = 2;
    // Track 3: muted, with a later tempo change that must not count.
    put_track(2, {{0xEB, 0, 1, 5}, FD, {0xE7, 0, 50, 0}, FD, {73, 48, 24, 100}, FD, FE});
    mch[2] = 3;
    trmod[2] = 1;
  }
  void TearDown() override {
    rcd_entry.play_entry = keep_play;
    std::memcpy(rcd, &keep_head, sizeof keep_head);
  }
};

int steps(const std::vector<ev> &v, std::size_t n) {
  int s = 0;
  for (std::size_t i = 0; i < n && i < v.size(); ++i)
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
  int pos = 10 * 4;  // first event of measure 3 in track 1
  cntplay(0, pos);
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(poft, 2 + 65536);
  auto tr = image_tracks();
  // Set-up unit 2 at tempo 120 and time base 48: steps 1, 1, 1 ...; the
  // controller 7 set three times comes once, with its last value, after
  // the others.
  std::vector<ev> want = {{0x00, 40, 0, 0}, {0xEC, 1, 5, 0}, {0xEB, 1, 10, 64}, {0xEB, 1, 7, 80},
                          {0x00, 1, 0, 0}, {0xE7, 1, 100, 0}, FD, {64, 48, 24, 100}};
  ASSERT_GE(tr[0].size(), want.size());
  EXPECT_EQ(std::vector<ev>(tr[0].begin(), tr[0].begin() + 8), want);
  // Every track's set-up ends on the same step.
  ASSERT_GE(tr[1].size(), 4u);
  EXPECT_EQ(tr[1][tr[1].size() - 5], (ev{0xE7, 1, 100, 0}));
  EXPECT_EQ(steps(tr[1], tr[1].size() - 5), steps(tr[0], 5));
  EXPECT_EQ(tr[2], std::vector<ev>{FE});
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
  EXPECT_EQ(lsp_para_set(0, 40, nullptr, 100), 0);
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
  EXPECT_EQ(lsp_para_set(0, 0, nullptr, 12), 0);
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
  // Track 1: set-up, tempo, measure end and the stretch.
  ASSERT_EQ(tr[0].size(), 10u);
  EXPECT_EQ(tr[0][7], (ev{64, 48, 24, 100}));
  EXPECT_EQ(tr[0][8], FD);
  // Track 2 only restores its settings: its set-up rests, no notes.
  for (const ev &e : tr[1]) EXPECT_TRUE(e[0] == 0x00 || e[0] == 0xFE);
  // A single stretch goes without set-up; a count past the track is cut.
  cdplay(0, 14 * 4, 1000, 1);
  tr = image_tracks();
  // The reference, copied out: measure 2's events and a measure end.
  std::vector<ev> want = {{0xE7, 0, 100, 0}, {62, 48, 24, 100}, FD, FE};
  EXPECT_EQ(tr[0], want);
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
