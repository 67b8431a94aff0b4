// A take into the recording tracks, in-process: padding a short track,
// replacing or mixing the measures taken, the other measures kept, the
// refusal of a result that does not fit, and which tracks a take goes to.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "midi/rec_input.h"
#include "record/record_state.h"
#include "support/core_env.h"

namespace quil {
namespace {

using events = std::vector<std::vector<int>>;
using test::core_setup;
using test::store_track;

std::vector<u8> flat(const events &e) {
  std::vector<u8> b;
  for (const auto &v : e)
    for (int x : v) b.push_back(static_cast<u8>(x));
  return b;
}

events track_events(int t) {
  events e;
  for (int p = 0; p + 4 <= tr_len[t]; p += 4) e.push_back({trk[t][p], trk[t][p + 1], trk[t][p + 2], trk[t][p + 3]});
  return e;
}

const std::vector<int> FD = {0xFD, 0, 0, 0}, FE = {0xFE, 0, 0, 0};

void song(int track_kb = 64) {
  core_setup(track_kb);
  tbase = 48;
  beat1 = beat2 = 4;
  msg_clr();
}

struct ext_case {
  const char *name;
  events track;
  events take;  // its measures, without the end event
  int start, covered;
  bool mix;
  events want;  // without the end event
};

void PrintTo(const ext_case &c, std::ostream *os) { *os << c.name; }

class RecExt : public ::testing::TestWithParam<ext_case> {};

TEST_P(RecExt, Merge) {
  const ext_case &c = GetParam();
  song();
  events t = c.track;
  t.push_back(FE);
  store_track(0, flat(t), 1);
  events take = c.take;
  take.push_back(FE);
  std::vector<u8> tb = flat(take);
  ASSERT_EQ(rec_ext(0, tb.data(), static_cast<int>(tb.size()), c.start, c.covered, 192, c.mix), 0) << msg_text();
  events want = c.want;
  want.push_back(FE);
  EXPECT_EQ(track_events(0), want) << c.name;
  EXPECT_EQ(mch[0], 1);
}

const events THREE = {{60, 192, 100, 90}, FD, {62, 192, 100, 90}, FD, {64, 192, 100, 90}, FD};
const events TAKE = {{72, 96, 10, 100}, {0, 96, 0, 0}, FD};
const events TAKE2 = {{72, 192, 10, 100}, FD, {74, 192, 10, 100}, FD};

events cat(std::initializer_list<events> parts) {
  events out;
  for (const events &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecExt,
    ::testing::Values(
        ext_case{"replace a middle measure", THREE, TAKE, 2, 1, false,
                 // the take's rest folds into its note
                 cat({{THREE[0], FD}, {{72, 192, 10, 100}, FD}, {THREE[4], FD}})},
        ext_case{"replace two measures", THREE, TAKE2, 1, 2, false, cat({TAKE2, {THREE[4], FD}})},
        ext_case{"replace the last measure and beyond", THREE, TAKE2, 3, 2, false,
                 cat({{THREE[0], FD, THREE[2], FD}, TAKE2})},
        ext_case{"mix a middle measure", THREE, TAKE, 2, 1, true,
                 cat({{THREE[0], FD}, {{62, 0, 100, 90}, {72, 192, 10, 100}, FD}, {THREE[4], FD}})},
        ext_case{"mix past the track's end", THREE, TAKE2, 3, 2, true,
                 cat({{THREE[0], FD, THREE[2], FD}, {{64, 0, 100, 90}, {72, 192, 10, 100}, FD, {74, 192, 10, 100}, FD}})},
        ext_case{"pad measures 4 and 5", THREE, TAKE, 6, 1, false,
                 cat({THREE, {{0, 192, 0, 0}, FD, {0, 192, 0, 0}, FD, {72, 192, 10, 100}, FD}})},
        ext_case{"pad an unfinished measure", {{60, 100, 50, 90}}, TAKE, 3, 1, false,
                 {{60, 100, 50, 90}, {0, 92, 0, 0}, FD, {0, 192, 0, 0}, FD, {72, 192, 10, 100}, FD}},
        ext_case{"pad an empty track", {}, TAKE, 2, 1, true, {{0, 192, 0, 0}, FD, {72, 192, 10, 100}, FD}},
        // A reference works on the expanded track: measure 3 keeps the
        // events of measure 1 it named.
        ext_case{"reference written out", {{60, 192, 100, 90}, FD, {62, 192, 100, 90}, FD, {0xFC, 0, 44, 0}},
                 TAKE, 2, 1, false, cat({{THREE[0], FD}, {{72, 192, 10, 100}, FD}, {{60, 192, 100, 90}, FD}})}));

TEST(RecExt, TooLargeLeavesTheTrack) {
  song(1);  // tracks of 976 bytes
  events t = THREE;
  t.push_back(FE);
  store_track(0, flat(t), 1);
  events take;
  for (int i = 0; i < 240; ++i) take.push_back({60 + i % 2, 0, 1, 1});
  take.push_back({0, 192, 0, 0});
  take.push_back(FD);
  take.push_back(FE);
  std::vector<u8> tb = flat(take);
  events before = track_events(0);
  EXPECT_EQ(rec_ext(0, tb.data(), static_cast<int>(tb.size()), 2, 1, 192, false), -1);
  EXPECT_STREQ(msg_text(), "Track size exhausted.");
  EXPECT_EQ(track_events(0), before);
  msg_clr();
  EXPECT_EQ(rec_ext(0, tb.data(), static_cast<int>(tb.size()), 2, 1, 192, true), -1);
  EXPECT_STREQ(msg_text(), "Track size exhausted.");
  EXPECT_EQ(track_events(0), before);
}

// A take in dat2: notes on channels 1 and 2 (0 and 1), and an exclusive.
rec_take_info take_in_dat2() {
  rec_stream s;
  rec_stream_begin(&s, dat2, work_size);
  const u8 a[3] = {0x90, 60, 100}, b[3] = {0x91, 64, 90}, c[3] = {0x95, 67, 80};
  const u8 x[4] = {0xF0, 0x7E, 0x01, 0xF7};
  rec_stream_put(&s, 0, x, 4);
  rec_stream_put(&s, 0, a, 3);
  rec_stream_put(&s, 10, b, 3);
  rec_stream_put(&s, 20, c, 3);
  rec_stream_end(&s, 40, 192);
  rec_take_info k{};
  k.meas_len = 192;
  k.total = 40;
  k.covered = 1;
  k.len = s.len;
  return k;
}

std::vector<int> notes(int t) {
  std::vector<int> n;
  for (const auto &v : track_events(t))
    if (v[0] < 0x80 && v[2] && v[3]) n.push_back(v[0]);
  return n;
}

bool has_exclusive(int t) {
  for (const auto &v : track_events(t))
    if (v[0] == 0x98) return true;
  return false;
}

TEST(RecConv, EachTrackItsChannel) {
  song();
  rec_start = 1;
  // B1 matches channel 1 as A1 does; a track without a channel records
  // nothing; mix and replace both count as recording.
  const int chans[4] = {17, 0, 2, 5};
  const u8 modes[4] = {3, 3, 2, 0};
  for (int t = 0; t < 4; ++t) {
    store_track(t, {0xFE, 0, 0, 0}, chans[t]);
    trmod[t] = modes[t];
  }
  rec_conv(3, take_in_dat2());
  EXPECT_EQ(notes(0), std::vector<int>{60});
  EXPECT_EQ(tr_len[1], 4);
  EXPECT_EQ(notes(2), std::vector<int>{64});
  EXPECT_EQ(tr_len[3], 4);  // not recording
  // The exclusive goes to the first track that records.
  EXPECT_TRUE(has_exclusive(0));
  EXPECT_FALSE(has_exclusive(2));
  // No track setting changes.
  EXPECT_EQ(mch[0], 17);
  EXPECT_EQ(trmod[0], 3);
  EXPECT_EQ(trmod[2], 2);
}

TEST(RecConv, OneTrackTakesTheRecordingChannel) {
  song();
  rec_start = 1;
  store_track(4, {0xFE, 0, 0, 0}, 0);
  trmod[4] = 3;
  int keep = rec_getch;
  rec_getch = 5;
  rec_conv(1, take_in_dat2());
  rec_getch = keep;
  EXPECT_EQ(notes(4), std::vector<int>{67});
  EXPECT_EQ(mch[4], 0);
}

}  // namespace
}  // namespace quil
