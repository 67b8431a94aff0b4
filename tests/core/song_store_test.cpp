// The song store: emptying, space management and its invariants, and the
// clean-ups of event data on the way in and out.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "core/settings.h"
#include "core/song_store.h"
#include "support/core_env.h"

using namespace quil;

namespace {

using ev = std::array<u8, 4>;

// Puts the events into track t (the caller includes the end event).
void put_track(int t, const std::vector<ev> &events) {
  // Room comes first: the tracks lie back to back, so copying before size_change could run over
  // the start of track t + 1. A failed ASSERT leaves only this helper, not the calling test.
  int n = static_cast<int>(events.size()) * 4;
  ASSERT_EQ(size_change(t, n), 0);
  for (std::size_t i = 0; i < events.size(); ++i) std::memcpy(trk[t] + 4 * i, events[i].data(), 4);
  tr_len[t] = n;
}

std::vector<ev> get_track(int t) {
  std::vector<ev> out(static_cast<std::size_t>(tr_len[t] / 4));
  for (std::size_t i = 0; i < out.size(); ++i) std::memcpy(out[i].data(), trk[t] + 4 * i, 4);
  return out;
}

// Checks the layout invariants of the track area.
void check_invariants() {
  long sum = 0;
  for (int t = 0; t < TRACKS; ++t) {
    // Lengths count bytes in events of four, and even an empty track keeps its end event, so 4 is
    // the least.
    ASSERT_GE(tr_len[t], 4) << t;
    ASSERT_EQ(tr_len[t] % 4, 0) << t;
    ASSERT_LE(tr_len[t], tr_alc[t]) << t;
    ASSERT_LE(tr_alc[t], TRACK_SIZE) << t;
    // A track starts where the allocated bytes of the one below end, not its used bytes; the slack
    // between tr_len and tr_alc belongs to the lower track.
    if (t > 0) {
      ASSERT_EQ(trk[t], trk[t - 1] + tr_alc[t - 1]) << t;
    }
    sum += tr_alc[t];
  }
  // trk[0] cancels out: the allocations and the free space together make up the whole buffer.
  ASSERT_EQ(trk[0] + sum + buff_free, trk[0] + buff_size);
}

}  // namespace

TEST(SongStore, EmptySong) {
  test::core_setup();
  check_invariants();
  // 36 tracks with one end event of 4 bytes each take 144 bytes.
  EXPECT_EQ(buff_free, buff_size - 144);
  for (int t = 0; t < TRACKS; ++t) {
    EXPECT_EQ(trk[t][0], 0xFE);
    EXPECT_EQ(tr_len[t], 4);
    EXPECT_EQ(trno[t], t + 1);
    EXPECT_EQ(mch[t], t < 16 ? t + 1 : 0);
    // Index 9 is the tenth track, on channel 10, and the only one with the 0x80 mark in trrhy and
    // trkey.
    EXPECT_EQ(trrhy[t], t == 9 ? 0x80 : 0);
    EXPECT_EQ(trkey[t], t == 9 ? 0x80 : 0);
  }
  EXPECT_EQ(mtempo, 120);
  EXPECT_EQ(tbase, 48);
  EXPECT_EQ(beat1, 4);
  EXPECT_EQ(beat2, 4);
  s32 first;
  std::memcpy(&first, tag[23], 4);
  EXPECT_EQ(first, -1);
}

TEST(SongStore, GrowingMovesOnlyTheTracksAboveByTheirLengths) {
  test::core_setup();
  put_track(3, {{60, 48, 40, 100}, {0xFE, 0, 0, 0}});
  u8 *before35 = trk[35];
  ASSERT_EQ(size_add(35, 16), 0);
  EXPECT_EQ(trk[35], before35);  // nothing above track 35 moves
  // Growing track 0 by 8 bytes shifts the tracks above it by 8, so pointers into them are stale
  // afterwards; the contents of track 3 must travel along.
  u8 *before4 = trk[4];
  ASSERT_EQ(size_add(0, 8), 0);
  EXPECT_EQ(trk[4], before4 + 8);
  EXPECT_EQ(get_track(3), (std::vector<ev>{{60, 48, 40, 100}, {0xFE, 0, 0, 0}}));
  check_invariants();
}

TEST(SongStore, GrowthStopsAtTheTrackSize) {
  test::core_setup();
  ASSERT_EQ(TRACK_SIZE, 65488);
  // This leaves 8 bytes up to TRACK_SIZE: adding 12 must fail and leave the allocation alone, and
  // adding 8 lands exactly on the limit.
  ASSERT_EQ(size_change(2, 65480), 0);
  // Drops earlier output, so that the message found below comes from the refused size_add.
  test::take_output();
  EXPECT_EQ(size_add(2, 12), -1);
  EXPECT_NE(test::take_output().find("Track buffer exhausted."), std::string::npos);
  EXPECT_EQ(tr_alc[2], 65480);
  EXPECT_EQ(size_add(2, 8), 0);
  check_invariants();
}

TEST(SongStore, GrowthStopsAtTheFreeSpace) {
  test::core_setup(64, 65536);  // less than one full track
  EXPECT_EQ(buff_free, 65536 - 144);
  // Free are 65392 bytes, and with its own 4 track 0 could reach 65396, still below TRACK_SIZE. So
  // the free space is the limit that counts: 4 bytes too many are refused, while size_max settles
  // for what there is.
  EXPECT_EQ(size_add(0, buff_free + 4), -1);
  EXPECT_EQ(size_max(0), 0);
  EXPECT_EQ(buff_free, 0);
  check_invariants();
}

TEST(SongStore, DeleteAndCompactKeepEveryTrack) {
  test::core_setup();
  put_track(0, {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {0xFE, 0, 0, 0}});
  put_track(1, {{9, 9, 9, 9}, {0xFE, 0, 0, 0}});
  // Gives track 0 unused room, so that size_ref below has something to take back.
  ASSERT_EQ(size_add(0, 64), 0);
  // trk_delete has no track argument; it works on the current track, the global track. Position
  // and length are in bytes, so (4, 4) removes the second event.
  track = 0;
  trk_delete(4, 4);
  EXPECT_EQ(get_track(0), (std::vector<ev>{{1, 1, 1, 1}, {3, 3, 3, 3}, {0xFE, 0, 0, 0}}));
  size_ref();
  check_invariants();
  for (int t = 0; t < TRACKS; ++t) EXPECT_EQ(tr_alc[t], tr_len[t]);
  EXPECT_EQ(get_track(1), (std::vector<ev>{{9, 9, 9, 9}, {0xFE, 0, 0, 0}}));
  long used = 0;
  for (int t = 0; t < TRACKS; ++t) used += tr_len[t];
  EXPECT_EQ(buff_free, buff_size - used);
}

// A random sequence of space operations against a model of the tracks'
// contents: every operation keeps the invariants and no byte of another
// track changes.
TEST(SongStore, RandomOperationsKeepTheInvariants) {
  test::core_setup(32, 600000);
  // The fixed seed gives the same sequence in every run, so a failing step can be repeated.
  std::mt19937 rng(12345);
  std::vector<std::vector<u8>> model(TRACKS, std::vector<u8>{0xFE, 0, 0, 0});
  for (int step = 0; step < 3000; ++step) {
    int t = static_cast<int>(rng() % TRACKS);
    // trk_check and trk_delete act on this global, so it must name the same track as the model
    // entry changed below.
    track = t;
    switch (rng() % 6) {
      // The results of the size calls are ignored on purpose: a refused request must keep the
      // invariants and the track's length as well.
      case 0: size_add(t, 4 * static_cast<int>(rng() % 64)); break;
      // The size asked for may be below the track's length, even 0. The model stays as it is, so
      // the length check after the switch demands that no events are cut off.
      case 1: size_change(t, 4 * static_cast<int>(rng() % 2048)); break;
      case 2: {  // append events through trk_check, as the editor does
        int n = 4 * static_cast<int>(1 + rng() % 32);
        if (trk_check(n) == 0) {
          // end is the offset of the end event. It moves up by n and the new bytes fill the gap,
          // so the track still closes with it.
          int end = tr_len[t] - 4;
          std::memmove(trk[t] + end + n, trk[t] + end, 4);
          // Values stay below 0xF0, so no random byte can look like an end event, 0xFE.
          for (int i = 0; i < n; ++i) trk[t][end + i] = static_cast<u8>(rng() % 0xF0);
          tr_len[t] += n;
          model[t].insert(model[t].end() - 4, trk[t] + end, trk[t] + end + n);
        }
        break;
      }
      case 3:
        // The end event is neither counted nor deleted; a track of 4 bytes has nothing else to
        // delete.
        if (tr_len[t] > 4) {
          int events = tr_len[t] / 4 - 1;
          int pos = 4 * static_cast<int>(rng() % events);
          trk_delete(pos, 4);
          model[t].erase(model[t].begin() + pos, model[t].begin() + pos + 4);
        }
        break;
      case 4: size_ref(); break;
      case 5:
        // Done rarely, because one track at its maximum takes up to 65488 of the 600000 bytes and
        // soon starves the others.
        if (rng() % 10 == 0) size_max(t);
        break;
    }
    check_invariants();
    ASSERT_EQ(tr_len[t], static_cast<int>(model[t].size()));
  }
  for (int t = 0; t < TRACKS; ++t)
    ASSERT_EQ(std::vector<u8>(trk[t], trk[t] + tr_len[t]), model[t]) << "track " << t;
}

TEST(GomiCut, MovesAMeasureEndBehindTheContinuationChain) {
  std::vector<ev> in = {{0x98, 1, 2, 3}, {0xF7, 4, 5, 6}, {0xF7, 7, 8, 9}, {0xFD, 0, 0, 0},
                        {0xF7, 10, 11, 12}, {0xF7, 13, 14, 15}, {60, 48, 40, 100}};
  std::vector<u8> buf;
  for (auto &e : in) buf.insert(buf.end(), e.begin(), e.end());
  // Both continuations after the measure end still belong to the chain opened by 0x98, so no event
  // is dropped and the size stays at 28 bytes.
  int n = gomi_cut(buf.data(), static_cast<int>(buf.size()));
  ASSERT_EQ(n, 7 * 4);
  std::vector<ev> want = {{0x98, 1, 2, 3},   {0xF7, 4, 5, 6},    {0xF7, 7, 8, 9}, {0xF7, 10, 11, 12},
                          {0xF7, 13, 14, 15}, {0xFD, 13, 14, 15}, {60, 48, 40, 100}};
  // The measure end takes the slot of the last continuation it passed (only
  // the code is rewritten; dclr normalises its bytes before a save).
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(0, std::memcmp(buf.data() + 4 * i, want[i].data(), 4)) << i;
}

TEST(GomiCut, DropsStrayContinuationsAndStaysInsideItsBytes) {
  std::vector<u8> buf = {60, 1, 1, 1, 0xF7, 9, 9, 9, 0xF6, 'a', 'b', 0, 0xF7, 'c', 'd', 0,
                         0xFD, 1, 0, 0};
  // The last measure end is followed by a continuation outside the n bytes:
  // it must not be read or moved.
  buf.insert(buf.end(), {0xF7, 'x', 'y', 0});
  // The 0xF7 behind the note continues nothing and is dropped, while the one behind 0xF6 stays: 20
  // bytes become 16.
  int n = gomi_cut(buf.data(), 20);
  ASSERT_EQ(n, 16);
  const u8 want[] = {60, 1, 1, 1, 0xF6, 'a', 'b', 0, 0xF7, 'c', 'd', 0, 0xFD, 1, 0, 0};
  EXPECT_EQ(0, std::memcmp(buf.data(), want, sizeof want));
  EXPECT_EQ(buf[20], 0xF7);
}

TEST(GomiCut, EmptyResultBecomesOneEndEvent) {
  test::core_setup();
  // Two continuations with no event to continue: nothing remains after gomi_cut, and
  // trk_set_loaded has to supply the end event that each track needs.
  put_track(4, {{0xF7, 1, 1, 1}, {0xF7, 2, 2, 2}});
  trk_set_loaded(4, gomi_cut(trk[4], tr_len[4]));
  EXPECT_EQ(tr_len[4], 4);
  EXPECT_EQ(trk[4][0], 0xFE);
}

namespace {
// b2/b3 of a resolved same-measure event: index high bits and offset.
int same_index(const u8 *e) { return e[1] + 256 * (e[2] & 3); }
// Offsets are multiples of 4, which leaves the two low bits of b2 free for the index. Index 2 with
// offset 60 is stored as 2, 60, 0 after the code byte.
int same_offset(const u8 *e) { return (e[2] & 0xFC) + 256 * e[3]; }
}  // namespace

TEST(SameCluc, ChainsResolveToARealMeasure) {
  test::core_setup();
  // Measures: 0 = note+FD, 1 = note+FD, 2 = note+FD, 3 = FC->2, 4 = FC->3
  put_track(0, {{60, 48, 40, 100}, {0xFD, 1, 0, 0},   // 0..4
                {62, 48, 40, 100}, {0xFD, 1, 0, 0},   // 8..12
                {64, 48, 40, 100}, {0xFD, 1, 0, 0},   // 16..20
                {0xFC, 2, 0, 0},                      // 24
                {0xFC, 3, 0, 0},                      // 28
                {0xFE, 0, 0, 0}});
  // The expected offsets are the byte position of the target measure plus 44. Measure 2 starts at
  // byte 16, so both references end up with 60, the second one by way of measure 3.
  same_cluc(0, 0);
  EXPECT_EQ(same_index(trk[0] + 24), 2);
  EXPECT_EQ(same_offset(trk[0] + 24), 16 + 44);
  EXPECT_EQ(same_index(trk[0] + 28), 2);  // rewritten to the real measure
  EXPECT_EQ(same_offset(trk[0] + 28), 16 + 44);
}

TEST(SameCluc, OutOfRangeKeepsItsIndexWithOffset44) {
  test::core_setup();
  put_track(1, {{60, 48, 40, 100}, {0xFD, 1, 0, 0}, {0xFC, 0x10, 0x02, 0}, {0xFE, 0, 0, 0}});
  // The index is 0x10 + 256 * 2 = 0x210, far beyond the two measures of this track.
  same_cluc(1, 0);
  EXPECT_EQ(same_index(trk[1] + 8), 0x210);
  EXPECT_EQ(same_offset(trk[1] + 8), 44);
}

TEST(SameCluc, ALoopEndsAndCountsAsOutOfRange) {
  test::core_setup();
  // Measure 1 refers to 2 and measure 2 to 1: a loop among earlier measures
  // that never reaches the event at position 16.
  put_track(2, {{60, 48, 40, 100}, {0xFD, 1, 0, 0},  // measure 0
                {0xFC, 2, 0, 0},                     // measure 1 -> 2
                {0xFC, 1, 0, 0},                     // measure 2 -> 1
                {0xFC, 1, 0, 0},                     // measure 3 -> 1
                {0xFE, 0, 0, 0}});
  // From position 16 the search goes to measure 1, then 2, then 1 again and finds no notes. It has
  // to stop, and the event keeps its own index 1 with the bare offset 44.
  same_cluc(2, 0);
  EXPECT_EQ(same_offset(trk[2] + 16), 44);
  EXPECT_EQ(same_index(trk[2] + 16), 1);
}

TEST(SameCluc, AReferenceToItsOwnMeasureEnds) {
  test::core_setup();
  put_track(3, {{60, 48, 40, 100}, {0xFD, 1, 0, 0}, {0xFC, 1, 0, 0}, {0xFE, 0, 0, 0}});
  // Measure 1 starts at byte 8, which is the reference itself. Unlike the loop above it resolves
  // to its own position, 8 + 44, not to the bare 44.
  same_cluc(3, 0);
  EXPECT_EQ(same_index(trk[3] + 8), 1);
  EXPECT_EQ(same_offset(trk[3] + 8), 8 + 44);
}

TEST(Dclr, NormalisesFieldsAndDropsEverythingAfterTheEnd) {
  test::core_setup();
  put_track(0, {{0xE6, 1, 2, 3},
                {0xE7, 50, 0, 9},
                {0xF6, 7, 'a', 'b'},
                {0xF8, 2, 3, 4},
                {0xF9, 0, 5, 6},
                {0xFD, 0, 7, 8},
                {0xFE, 1, 2, 3},
                {60, 48, 40, 100},
                {0xFD, 0, 0, 0}});
  put_track(1, {{60, 48, 40, 100}, {0xFE, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}});
  // Unused bytes are cleared, and a 0 in the third byte of 0xE7 or the second byte of 0xF9 and
  // 0xFD becomes 1. The first 0xFE closes the track: nine events shrink to seven here, and five to
  // two in track 1.
  dclr();
  EXPECT_EQ(get_track(0), (std::vector<ev>{{0xE6, 1, 2, 0},
                                           {0xE7, 50, 1, 9},
                                           {0xF6, 0, 'a', 'b'},
                                           {0xF8, 2, 0, 0},
                                           {0xF9, 1, 0, 0},
                                           {0xFD, 1, 0, 0},
                                           {0xFE, 0xFE, 0xFE, 0xFE}}));
  EXPECT_EQ(tr_len[1], 8);
}
