// A recording's capture stream turned into the events of one track: the
// channel kept, gates from note-offs, steps and measures, long notes,
// exclusives, and the recording filter's drops.
#include <gtest/gtest.h>

#include <vector>

#include "core/config_tables.h"
#include "core/record_filter.h"
#include "midi/rec_convert.h"
#include "midi/rec_input.h"

namespace quil {
namespace {

using events = std::vector<std::vector<int>>;

struct timed {
  long long t;
  std::vector<int> msg;
};

// Writes the messages into a stream ending at `end` and converts it.
events convert(const std::vector<timed> &in, long long end, int channel, bool exclusives, int meas_len,
               int cap = 65536, int *result = nullptr) {
  // Both buffers are static and never cleared between calls, so only the first s.len bytes of
  // stream and the first n bytes of out belong to the current call. A cap above 65536 would claim
  // more than out holds.
  static u8 stream[1 << 16];
  static u8 out[1 << 16];
  rec_stream s;
  rec_stream_begin(&s, stream, sizeof stream);
  // The time of the last message, 0 when there are none. rec_stream_end releases the notes still
  // held at this time, not at `end`.
  long long last = 0;
  for (const timed &m : in) {
    std::vector<u8> b(m.msg.begin(), m.msg.end());
    EXPECT_TRUE(rec_stream_put(&s, m.t, b.data(), static_cast<int>(b.size())));
    last = m.t;
  }
  rec_stream_end(&s, last, end);
  int n = proc_next(stream, s.len, channel, exclusives, meas_len, out, cap);
  if (result) *result = n;
  events e;
  // Each event is four bytes. A result of 0 or below gives an empty list, so a caller that must
  // tell failures apart reads `result`.
  for (int p = 0; p + 4 <= n; p += 4) e.push_back({out[p], out[p + 1], out[p + 2], out[p + 3]});
  return e;
}

// FD closes a measure and FE ends the track; neither takes any time.
const std::vector<int> FD = {0xFD, 0, 0, 0}, FE = {0xFE, 0, 0, 0};

TEST(RecConvert, ChannelGatesStepsAndMeasures) {
  events e = convert({{0, {0x90, 60, 100}},
                      {5, {0x91, 40, 90}},
                      {96, {0x80, 60, 0}},
                      {300, {0x90, 62, 80}},
                      {320, {0x90, 62, 0}},
                      {330, {0x81, 40, 0}}},
                     384, 0, false, 192);
  // The second byte is the steps to the next event, the third the gate. Note 60 lasts 96 steps but
  // waits 192 for the measure's end; a rest of 108 then leads from 192 to 300, and note 62 fills
  // the 84 left before 384. Its gate of 20 comes from a note-on of velocity 0, which counts as a
  // note-off. Channel 1 leaves no event.
  events want = {{60, 192, 96, 100}, FD, {0, 108, 0, 0}, {62, 84, 20, 80}, FD, FE};
  EXPECT_EQ(e, want);
  events other = convert({{0, {0x90, 60, 100}}, {5, {0x91, 40, 90}}, {330, {0x81, 40, 0}}}, 384, 1, false, 192);
  ASSERT_GE(other.size(), 2u);
  // The kept note starts at step 5, so a rest of 5 must come first.
  EXPECT_EQ(other[0], (std::vector<int>{0, 5, 0, 0}));
  EXPECT_EQ(other[1][0], 40);
  for (const auto &v : other) EXPECT_NE(v[0], 60);
  for (const auto &v : other) EXPECT_NE(v[0], 0xE6);  // the track's channel is not written
}

TEST(RecConvert, NoteHeldPastOneStep) {
  // 600 steps: a note of gate 255, continued by notes of the same key.
  events e = convert({{0, {0x90, 60, 100}}, {600, {0x80, 60, 0}}}, 768, 0, false, 768);
  long long t = 0, end = 0;
  int pieces = 0;
  for (const auto &v : e) {
    // `end` is the furthest step sounded so far. Each piece has to start at or before it,
    // otherwise the held note would be heard as struck again after a silence.
    if (v[0] == 60) {
      EXPECT_LE(t, end) << "a gap in the note at " << t;
      if (t + v[2] > end) end = t + v[2];
      ++pieces;
    }
    // Only rows below 0xF0 carry a step; the second byte of FD and FE is not time.
    if (v[0] < 0xF0) {
      EXPECT_LE(v[1], 240);
      t += v[1];
    }
  }
  EXPECT_EQ(end, 600);
  // A gate holds at most 255, and 600 steps need at least three of those.
  EXPECT_GE(pieces, 3);
  EXPECT_EQ(t, 768);
}

TEST(RecConvert, Exclusives) {
  std::vector<timed> in = {{0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                           {0, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
                           {10, {0x90, 60, 1}},
                           {20, {0x80, 60, 0}}};
  events with = convert(in, 48, 0, true, 48);
  // The first exclusive is stored whole: its bytes after F0 go two by two into F7 rows, with a
  // spare F7 filling the last pair. The second becomes parameter rows: DF holds 10 42, DD holds 40
  // 00 and DE holds 7F 00. Its checksum 41 is not stored. The last row, DE, carries the 10 steps
  // to the note.
  events want = {{0x98, 0, 0, 0}, {0xF7, 0, 0x7E, 0x7F}, {0xF7, 0, 0x09, 0x01}, {0xF7, 0, 0xF7, 0xF7},
                 {0xDF, 0, 0x10, 0x42}, {0xDD, 0, 0x40, 0x00}, {0xDE, 10, 0x7F, 0x00}, {60, 38, 10, 1}, FD, FE};
  EXPECT_EQ(with, want);
  events without = convert(in, 48, 0, false, 48);
  // With the exclusives left out, a rest has to carry the 10 steps that DE carried.
  events bare = {{0, 10, 0, 0}, {60, 38, 10, 1}, FD, FE};
  EXPECT_EQ(without, bare);
}

struct drop_case {
  const char *name;
  int row, value;
  std::vector<int> msg;  // at step 0, before the note kept
};

void PrintTo(const drop_case &c, std::ostream *os) { *os << c.name; }

class RecConvertDrops : public ::testing::TestWithParam<drop_case> {};

TEST_P(RecConvertDrops, SwitchedOffKinds) {
  const drop_case &c = GetParam();
  std::vector<timed> in = {{0, c.msg}, {12, {0x90, 64, 100}}, {24, {0x80, 64, 0}}};
  // rfilt is global, so it is reset before and after; a switch left on would change the tests that
  // follow.
  filt_init();
  events kept = convert(in, 48, 0, true, 48);
  rfilt[4 * c.row] = 1;
  // The key row also needs its limits, highest key first: 62 to 127 drops note 50 and keeps note
  // 64.
  if (c.row == FILTER_KEYS) rfilt[4 * FILTER_KEYS + 1] = 127, rfilt[4 * FILTER_KEYS + 2] = 62;
  events dropped = convert(in, 48, 0, true, 48);
  filt_init();
  // Without the filter the message must leave a trace, otherwise the comparison below would pass
  // for a kind that never gets written.
  EXPECT_NE(kept, dropped) << c.name;
  events want = {{0, 12, 0, 0}, {64, 36, 12, 100}, FD, FE};
  EXPECT_EQ(dropped, want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecConvertDrops,
    ::testing::Values(drop_case{"program", FILTER_PROGRAM, 0, {0xC0, 5}},
                      drop_case{"bend", FILTER_BEND, 0, {0xE0, 0, 70}},
                      drop_case{"channel pressure", FILTER_CH_PRESS, 0, {0xD0, 5}},
                      drop_case{"poly pressure", FILTER_POLY_PRESS, 0, {0xA0, 64, 5}},
                      drop_case{"hold", FILTER_HOLD, 0, {0xB0, 64, 127}},
                      drop_case{"modulation", FILTER_MODULATION, 0, {0xB0, 1, 127}},
                      drop_case{"volume", FILTER_VOLUME, 0, {0xB0, 7, 127}},
                      drop_case{"expression", FILTER_EXPRESSION, 0, {0xB0, 11, 127}},
                      drop_case{"all notes off", FILTER_ALL_OFF, 0, {0xB0, 123, 0}},
                      drop_case{"controller", FILTER_CONTROL, 0, {0xB0, 10, 0}},
                      drop_case{"exclusive", FILTER_EXCLUSIVE, 0, {0xF0, 0x7E, 0xF7}},
                      drop_case{"below the key range", FILTER_KEYS, 0, {0x90, 50, 100}}));

TEST(RecConvert, DroppedNoteKeepsTheOthersGates) {
  // Note 50 lies outside the key range; note 60, struck after it, still
  // gets its own gate.
  filt_init();
  rfilt[4 * FILTER_KEYS] = 1;
  rfilt[4 * FILTER_KEYS + 1] = 72;
  rfilt[4 * FILTER_KEYS + 2] = 60;
  events e = convert({{0, {0x90, 50, 100}}, {10, {0x90, 60, 90}}, {30, {0x80, 60, 0}}, {100, {0x80, 50, 0}}}, 192,
                     0, false, 192);
  filt_init();
  // Note 60 sounds from 10 to 30, a gate of 20, and steps 182 to the measure's end at 192. The
  // note-off of key 50 at 100 must not split that step.
  events want = {{0, 10, 0, 0}, {60, 182, 20, 90}, FD, FE};
  EXPECT_EQ(e, want);
}

TEST(RecConvert, TakeLargerThanTheTrack) {
  std::vector<timed> in;
  for (int i = 0; i < 100; ++i) {
    in.push_back({2 * i, {0x90, 20 + i, 100}});
    in.push_back({2 * i + 1, {0x80, 20 + i, 0}});
  }
  // A value the test does not expect, so that a result never stored shows up.
  int n = -2;
  convert(in, 240, 0, false, 240, 256, &n);
  // A hundred notes take at least 400 bytes. With room for 256 the result is 0, not the length of
  // a track cut short.
  EXPECT_EQ(n, 0);
  convert(in, 240, 0, false, 240, 65536, &n);
  EXPECT_GT(n, 256);
}

}  // namespace
}  // namespace quil
