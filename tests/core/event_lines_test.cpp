// Lines, track switching, the values in effect at a position and the
// reversal of the copy buffer.
#include <vector>

#include "core/event_fixture.h"
#include "core/event_model.h"
#include "core/work_area.h"

using namespace quil;
using namespace quil::test;

namespace {

TEST(Lines, MoveAndCount) {
  core_setup();
  // Lines start at 0, 4, 16 (comment with two data events), 20, 32 (exclusive), 36.
  lay(0, {note(60, 12), comment(), cont(), cont(), note(62, 12), timed(0x98, 0), cont(), cont(),
          mend()});
  const std::vector<int> heads = {0, 4, 16, 20, 32, 36};
  for (std::size_t i = 0; i < heads.size(); ++i) {
    for (std::size_t n = 0; i + n < heads.size(); ++n) {
      EXPECT_EQ(real_ad(heads[i], static_cast<int>(n)), heads[i + n]) << i << "+" << n;
      EXPECT_EQ(real_po(heads[i + n], static_cast<int>(n)), heads[i]) << i + n << "-" << n;
      EXPECT_EQ(real_cy(heads[i], heads[i + n]), static_cast<int>(n));
    }
  }
  // Moving back from inside a line lands on its head; from a line head on
  // the head of the line before.
  EXPECT_EQ(real_po(12, 1), 4);
  EXPECT_EQ(real_po(16, 1), 4);
  // The edges: nothing before 0, nothing after the track length.
  EXPECT_EQ(real_po(0, 3), 0);
  EXPECT_EQ(real_ad(36, 1), 40);
  EXPECT_EQ(real_ad(36, 5), 40);
  EXPECT_EQ(real_cy(0, 0), 0);
  EXPECT_EQ(real_cy(-8, 20), 3);
  EXPECT_EQ(real_cy(8, 16), 1);  // one step from 16 lands at 4, before 8
  EXPECT_EQ(real_cy(12, 20), 2);
}

TEST(TrkNext, SkipsEmptyAndUnplayedTracks) {
  core_setup();
  lay(3, {note(60, 12)});
  lay(30, {note(60, 12)});
  track = 3;
  cplen = 40;
  trk_next(1);
  EXPECT_EQ(track, 30);
  EXPECT_EQ(cplen, 0);
  cplen = 40;
  trk_next(1);  // wraps from 35 to 0
  EXPECT_EQ(track, 3);
  trk_next(0);  // wraps from 0 to 35
  EXPECT_EQ(track, 30);
  // With mode 2 or 3 a track whose play flag is clear is passed over.
  rcd->trace_valid[3] = 0;
  cplen = 40;
  trk_next(3);
  EXPECT_EQ(track, 30);
  EXPECT_EQ(cplen, 40);
  rcd->trace_valid[3] = 1;
  trk_next(2);
  EXPECT_EQ(track, 3);
}

TEST(TrkNext, NoOtherTrackLeavesEverything) {
  core_setup();
  track = 8;  // every track is empty, the current one included
  cplen = 12;
  trk_next(1);
  EXPECT_EQ(track, 8);
  EXPECT_EQ(cplen, 12);
  lay(8, {note(60, 12)});
  trk_next(0);
  EXPECT_EQ(track, 8);
  EXPECT_EQ(cplen, 12);
}

TEST(ValuesInEffect, ChannelProgramBankKey) {
  core_setup();
  mch[6] = 5;
  bkey = 3;
  lay(6, {note(60, 12),                      // 0
          timed(0xEB, 0, 32, 5),             // 4: bank LSB 5
          timed(0xEB, 0, 0, 1),              // 8: bank MSB 1
          timed(0xEC, 0, 20, 5),             // 12: PROGRAM 20
          key_sig(0x19),                     // 16
          note(62, 12),                      // 20
          mend(),                            // 24
          timed(0xE6, 0, 18),                // 28: MIDI CH. B2
          timed(0xE2, 0, 33, 200),           // 32: BankProg, bank out of range
          note(64, 12),                      // 36
          key_sig(2),                        // 40
          mend()});                          // 44, end at 48
  EXPECT_EQ(scale_no(40), 2);
  struct row {
    int pos, channel, program, bank, key;
  };
  const row rows[] = {
      {0, 5, 0, 0, 3},           // track start: the track's channel, the song key
      {8, 5, 0, 5 * 256, 3},     // the MSB event itself is not before the position
      {12, 5, 20, 5 * 256 + 1, 3},
      {16, 5, 20, 1281, 0x19},
      {20, 5, 20, 1281, 0x19},   // the key governs the rest of its measure
      {24, 5, 20, 1281, 3},      // a boundary event at the position ends the search
      {28, 5, 20, 1281, 3},      // the next measure is back to the song key
      {32, 18, 33, 1281, 3},
      {36, 18, 33, 5 * 256, 3},  // a BankProg's bank of 200 counts as 0
      {44, 18, 33, 5 * 256, 3},
      {48, 18, 33, 5 * 256, 3},
  };
  for (const row &r : rows) {
    EXPECT_EQ(channele_no(r.pos), r.channel) << r.pos;
    EXPECT_EQ(prog_no(r.pos), r.program) << r.pos;
    EXPECT_EQ(bank_no(r.pos), r.bank) << r.pos;
    EXPECT_EQ(scale_no(r.pos), r.key) << r.pos;
  }
  // A channel is also read from a PROGRAM's stored channel, even at position 0.
  lay(6, {timed(0xEC, 0, 1, 9), note(60, 12)});
  EXPECT_EQ(channele_no(4), 9);
  EXPECT_EQ(channele_no(0), 5);
  // Empty track.
  track = 11;
  EXPECT_EQ(channele_no(0), mch[11]);
  EXPECT_EQ(prog_no(0), 0);
  EXPECT_EQ(bank_no(0), 0);
  EXPECT_EQ(scale_no(0), 3);
}

void put_copy(const std::vector<ev> &events) {
  for (std::size_t i = 0; i < events.size(); ++i) std::memcpy(cpbuf + 4 * i, events[i].data(), 4);
}

std::vector<ev> track_range(int t, int from, int n) {
  std::vector<ev> out;
  for (int i = 0; i < n; ++i) out.push_back(event_at(t, from + 4 * i));
  return out;
}

TEST(DatRev, ReversesTimeOrderKeepingGroups) {
  core_setup();
  const std::vector<ev> copy = {
      note(60, 0), note(64, 12),                     // chord
      rep_start(),                                   //
      note(62, 24),                                  //
      comment(), cont(0x41, 0x42), cont(0x43, 0x44),  // comment with its data
      timed(0x98, 6, 1, 2), cont(0xF0, 0x41),        // exclusive with its data
      timed(0x99, 0, 3, 4), cont(0x10, 0x20),        // 0x99 with its data
      rep_end(5),                                    //
      note(65, 0),                                   // chord member left alone at the end
  };
  put_copy(copy);
  lay(2, std::vector<ev>(copy.size() + 1, note(0, 0)));
  int len = static_cast<int>(copy.size()) * 4;
  dat_rev(2, 4, len);
  const std::vector<ev> expect = {
      note(65, 0),
      {0xF9, 5, 0, 0},  // the former end, a start now
      comment(), cont(0x41, 0x42), cont(0x43, 0x44), timed(0x98, 6, 1, 2), cont(0xF0, 0x41),
      timed(0x99, 0, 3, 4), cont(0x10, 0x20),
      note(62, 24),
      {0xF8, 5, 0, 0},  // the former start keeps the repeat's count
      note(60, 0), note(64, 12),
  };
  EXPECT_EQ(track_range(2, 4, static_cast<int>(expect.size())), expect);
  EXPECT_EQ(event_at(2, 0), note(0, 0));  // nothing written before dst
}

TEST(DatRev, NestedRepeatsKeepTheirCounts) {
  core_setup();
  put_copy({rep_start(), note(60, 12), rep_start(), note(62, 12), rep_end(2), rep_end(3)});
  lay(1, std::vector<ev>(6, note(0, 0)), false);
  dat_rev(1, 0, 24);
  const std::vector<ev> expect = {{0xF9, 3, 0, 0}, {0xF9, 2, 0, 0}, note(62, 12),
                                  {0xF8, 2, 0, 0}, note(60, 12),    {0xF8, 3, 0, 0}};
  EXPECT_EQ(track_range(1, 0, 6), expect);
}

TEST(DatRev, RefusesShortAndOversizedRanges) {
  core_setup();
  put_copy({note(60, 12), note(62, 12)});
  lay(1, {note(1, 1), note(2, 2)}, false);
  dat_rev(1, 0, 4);  // fewer than two events: nothing happens
  EXPECT_EQ(event_at(1, 0), note(1, 1));
  dat_rev(1, 4, 8);  // would write past the track's allocation
  EXPECT_EQ(event_at(1, 4), note(2, 2));
  dat_rev(1, 0, 8);
  EXPECT_EQ(track_range(1, 0, 2), (std::vector<ev>{note(62, 12), note(60, 12)}));
}

}  // namespace
