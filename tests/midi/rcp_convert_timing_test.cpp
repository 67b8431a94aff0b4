// Timing of converted tracks: start delays, notes and their note-offs,
// loops, same-measure references, channel changes and long deltas.
#include <gtest/gtest.h>

#include "core/types.h"
#include "rcp_convert_helpers.h"

namespace quil::test {
namespace {

// Converts a song and returns the chunk of its first written song track.
std::string first_track(const rcp_builder &song) {
  smf_file f;
  convert(song.image(), &f);
  EXPECT_GE(f.tracks.size(), 2u);
  return chunk_hex(f, 1);
}

// A song whose track 1 is switched on (channel A1) and holds the events set
// by the caller.
rcp_builder one_track() {
  rcp_builder song;
  song.track(0).channel(0).events.clear();
  return song;
}

TEST(RcpConvertTiming, StepShiftsDelayTheOtherTracks) {
  rcp_builder song;
  song.track(0).channel(0).events.clear();
  song.track(0).step(0xFB);  // -5
  song.track(0).ev(60, 10, 5, 100).end();
  song.track(1).channel(1).events.clear();
  song.track(1).ev(62, 10, 5, 100).end();
  song.track(2).channel(2).events.clear();
  song.track(2).step(0x02);
  song.track(2).ev(64, 10, 5, 100).end();
  smf_file f;
  convert(song.image(), &f);
  ASSERT_EQ(f.tracks.size(), 4u);
  EXPECT_EQ(chunk_hex(f, 1), track_intro() + " 00 90 3C 64 05 80 3C 00 05 FF 2F 00");
  EXPECT_EQ(chunk_hex(f, 2), track_intro() + " 05 91 3E 64 05 81 3E 00 05 FF 2F 00");
  EXPECT_EQ(chunk_hex(f, 3), track_intro() + " 07 92 40 64 05 82 40 00 05 FF 2F 00");
}

TEST(RcpConvertTiming, NoteOffsRestsRepeatedPitchesAndGatesPastTheEnd) {
  rcp_builder song = one_track();
  song.track(0)
      .ev(60, 0, 10, 100)   // t0 chord
      .ev(64, 10, 10, 90)
      .ev(67, 5, 20, 80)    // t10, after the note-offs due then
      .ev(67, 5, 30, 70)    // t15 same pitch: no note-on, its gate from now
      .ev(72, 0, 0, 100)    // gate 0: nothing
      .ev(72, 10, 100, 0)   // velocity 0: nothing
      .ev(60, 10, 50, 100)  // t30, sounds past the end
      .end();                // t40
  EXPECT_EQ(first_track(song), track_intro() +
                                   " 00 90 3C 64 00 90 40 5A"
                                   " 0A 80 3C 00 00 80 40 00 00 90 43 50"
                                   " 14 90 3C 64"
                                   " 0A 80 43 00 00 80 3C 00 00 FF 2F 00");
}

TEST(RcpConvertTiming, GatesAcrossTheStepWheelAndShortenedRepeats) {
  rcp_builder song = one_track();
  song.track(0)
      .ev(0, 250, 0, 0)
      .ev(60, 0, 10, 100)    // t250
      .ev(61, 0, 255, 100)
      .ev(62, 20, 5, 100)
      .ev(60, 255, 255, 100) // t270, ends at 525 with the end mark
      .end();
  EXPECT_EQ(first_track(song), track_intro() +
                                   " 81 7A 90 3C 64 00 90 3D 64 00 90 3E 64"
                                   " 05 80 3E 00 05 80 3C 00 0A 90 3C 64"
                                   " 81 6B 80 3D 00 14 80 3C 00 00 FF 2F 00");
  rcp_builder again = one_track();
  again.track(0).ev(60, 5, 10, 100).ev(60, 5, 2, 100).end();
  EXPECT_EQ(first_track(again), track_intro() + " 00 90 3C 64 07 80 3C 00 03 FF 2F 00");
}

TEST(RcpConvertTiming, KeyShiftPlayBiasAndRhythmMarker) {
  struct {
    int shift, bias, note;
    std::string on;
  } cases[] = {
      {0x0C, 0, 60, "48"},     // +12
      {0x74, 0, 60, "30"},     // -12
      {0x00, 0xFE, 60, "3A"},  // bias 254 lowers by 2
      {0x00, 0xFE, 1, "7F"},   // ... and wraps a lower note to the top
      {0x40, 0, 10, "00"},     // -64 below 0 becomes 0
      {0x3F, 0x7F, 127, "3D"}, // 127 + 63 + 127 = 317, modulo 128
      {0x80, 0x10, 60, "3C"},  // rhythm marker: never transposed
  };
  for (auto &c : cases) {
    rcp_builder song = one_track();
    song.byte(0x1C5, c.bias);
    song.track(0).key(c.shift);
    song.track(0).ev(c.note, 4, 4, 100).end();
    EXPECT_EQ(first_track(song),
              track_intro() + " 00 90 " + c.on + " 64 04 80 " + c.on + " 00 00 FF 2F 00")
        << c.shift << " " << c.bias;
  }
}

TEST(RcpConvertTiming, LoopCounts) {
  struct {
    int count, passes;
  } cases[] = {{0, 2}, {1, 1}, {3, 3}, {255, 2}};
  for (auto &c : cases) {
    rcp_builder song = one_track();
    song.track(0).ev(0xF9).ev(60, 4, 2, 100).ev(0xF8, c.count).end();
    std::string want = track_intro() + " 00 90 3C 64 02 80 3C 00";
    for (int i = 1; i < c.passes; ++i) want += " 02 90 3C 64 02 80 3C 00";
    EXPECT_EQ(first_track(song), want + " 02 FF 2F 00") << c.count;
  }
}

TEST(RcpConvertTiming, NestedLoopsAndStrayLoopEnds) {
  rcp_builder song = one_track();
  song.track(0)
      .ev(0xF8, 3)  // no loop started: ignored
      .ev(0xF9)
      .ev(0xF9)
      .ev(60, 4, 2, 100)
      .ev(0xF8, 2)
      .ev(62, 4, 2, 100)
      .ev(0xF8, 2)
      .end();
  std::string a = " 02 90 3C 64 02 80 3C 00", b = " 02 90 3E 64 02 80 3E 00";
  EXPECT_EQ(first_track(song), track_intro() + " 00 90 3C 64 02 80 3C 00" + a + b + a + a + b +
                                   " 02 FF 2F 00");
}

TEST(RcpConvertTiming, SameMeasureChainsAndIgnoredReferences) {
  rcp_builder song = one_track();
  // Offsets from the track header: the events start at 0x2C.
  song.track(0)
      .ev(60, 4, 2, 100)    // 2C measure 1
      .ev(0xFD)             // 30
      .ev(62, 4, 2, 100)    // 34 measure 2
      .ev(0xFD)             // 38
      .ev(0xFC, 0, 0x2C, 0) // 3C plays measure 1
      .ev(0xFC, 0, 0x3C, 0) // 40 chain through 3C to measure 1
      .ev(0xFC, 0, 0x44, 0) // 44 itself
      .ev(0xFC, 0, 0x00, 1) // 48 past the end
      .ev(0xFC, 0, 0x08, 0) // 4C inside the track header
      .ev(0xFC, 0, 0x54, 0) // 50 cycle 50 -> 54 -> 50
      .ev(0xFC, 0, 0x50, 0) // 54
      .ev(64, 4, 2, 100)    // 58
      .ev(0xFD)             // 5C: no reference is active
      .end();
  std::string m1 = " 02 90 3C 64 02 80 3C 00";
  EXPECT_EQ(first_track(song), track_intro() + " 00 90 3C 64 02 80 3C 00 02 90 3E 64 02 80 3E 00" +
                                   m1 + m1 + " 02 90 40 64 02 80 40 00 02 FF 2F 00");
}

TEST(RcpConvertTiming, SameMeasureInsideAReferencedMeasureReturns) {
  rcp_builder song = one_track();
  song.track(0)
      .ev(60, 4, 2, 100)     // 2C
      .ev(0xFC, 0, 0x38, 0)  // 30: ends the referenced measure early when played through 3C
      .ev(0xFD)              // 34
      .ev(62, 4, 2, 100)     // 38
      .ev(0xFD)              // 3C
      .ev(0xFC, 0, 0x2C, 0)  // 40
      .end();
  // 2C; 30 plays 38 and returns at 3C; 34, 38 as they come; 40 plays 2C,
  // whose reference at 30 now ends the referenced measure.
  std::string n62 = " 02 90 3E 64 02 80 3E 00";
  EXPECT_EQ(first_track(song), track_intro() + " 00 90 3C 64 02 80 3C 00" + n62 + n62 +
                                   " 02 90 3C 64 02 80 3C 00 02 FF 2F 00");
}

TEST(RcpConvertTiming, ChannelChangesAcrossPortsAndToOff) {
  rcp_builder song = one_track();
  song.track(0)
      .ev(0xE6, 0, 17)        // B1: port 1
      .ev(0xE6, 0, 18)        // B2: same port, nothing written
      .ev(60, 4, 10, 100)     // t0 on B2
      .ev(0xE6, 0, 33)        // ignored
      .ev(0xE6, 4, 0)         // t4 off
      .ev(0xEB, 4, 7, 100)    // t8 not written; the note-off at t10 is
      .ev(0xE6, 0, 1)         // t12 A1 again
      .ev(0xEB, 0, 7, 100)
      .end();
  EXPECT_EQ(first_track(song), track_intro() +
                                   " 00 FF 21 01 01 00 91 3C 64 0A 81 3C 00"
                                   " 02 FF 21 01 00 00 B0 07 64 00 FF 2F 00");
}

TEST(RcpConvertTiming, TrackSwitchedOffAtItsEndIsNotWritten) {
  rcp_builder song;
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 4, 2, 100).ev(0xE6, 0, 0).end();
  song.track(1).channel(3).events.clear();
  song.track(1).ev(0xEB, 0, 7, 1).end();
  song.track(2).channel(4).mode(1);  // mode 1: off
  song.track(2).events.clear();
  song.track(2).ev(0xEB, 0, 7, 2).end();
  song.track(3).events.clear();  // off at its start, switched on by its events
  song.track(3).ev(0xE6, 2, 6).ev(0xEB, 0, 7, 3).end();
  smf_file f;
  convert(song.image(), &f);
  ASSERT_EQ(f.tracks.size(), 3u);
  EXPECT_EQ(chunk_hex(f, 1), track_intro() + " 00 B3 07 01 00 FF 2F 00");
  EXPECT_EQ(chunk_hex(f, 2), "02 B5 07 03 00 FF 2F 00");
}

// A track whose channel changes while notes sound keeps every note on the
// channel and port it started on.
TEST(RcpConvertTiming, NoteOffsGoToTheChannelAndPortOfTheirNote) {
  rcp_builder song = one_track();
  song.track(0)
      .ev(60, 0, 10, 100)   // t0 A1
      .ev(0xE6, 0, 2)       // A2
      .ev(60, 2, 4, 90)     // t0 A2: the same pitch on another channel sounds
      .ev(0xE6, 0, 17)      // t2 B1
      .ev(60, 0, 2, 80)     // t2 B1
      .ev(59, 2, 8, 80)     // t2 B1
      .end();                // t4: 60 on A2 and B1 end; 59 B1 and 60 A1 end with the track
  EXPECT_EQ(first_track(song), track_intro() +
                                   " 00 90 3C 64 00 91 3C 5A"
                                   " 02 FF 21 01 01 00 90 3C 50 00 90 3B 50"
                                   " 02 FF 21 01 00 00 81 3C 00 00 FF 21 01 01"
                                   " 00 80 3C 00"
                                   " 00 80 3B 00"
                                   " 00 FF 21 01 00 00 80 3C 00 00 FF 21 01 01"
                                   " 00 FF 2F 00");
}

TEST(RcpConvertTiming, NoteOffsOfOneTimeGoByNoteThenChannel) {
  rcp_builder song = one_track();
  song.track(0)
      .ev(0xE6, 0, 3).ev(62, 0, 4, 1)    // A3 62
      .ev(0xE6, 0, 1).ev(62, 0, 4, 2)    // A1 62
      .ev(0xE6, 0, 2).ev(61, 0, 4, 3)    // A2 61
      .ev(0xE6, 0, 2).ev(62, 8, 4, 4)    // A2 62
      .end();
  EXPECT_EQ(first_track(song), track_intro() +
                                   " 00 92 3E 01 00 90 3E 02 00 91 3D 03 00 91 3E 04"
                                   " 04 81 3D 00 00 80 3E 00 00 81 3E 00 00 82 3E 00"
                                   " 04 FF 2F 00");
}

TEST(RcpConvertTiming, DeltasBeyondTheLargestNumberUseEmptyTexts) {
  // 254 x 254 x 17 rests of 255 steps: 279,676,860 steps before the controller.
  rcp_builder song = one_track();
  rcp_track_block &tr = song.track(0);
  tr.ev(0xF9).ev(0xF9);
  for (int i = 0; i < 17; ++i) tr.ev(0, 255, 0, 0);
  tr.ev(0xF8, 254).ev(0xF8, 254).ev(0xEB, 0, 7, 100).end();
  // 279676860 - 268435455 = 11241405 = 85 AE 8F 3D
  EXPECT_EQ(first_track(song), track_intro() + " FF FF FF 7F FF 01 00 85 AE 8F 3D B0 07 64 00 FF 2F 00");
}

}  // namespace
}  // namespace quil::test

namespace quil::test {
namespace {

// A track whose data ends without an end event ends as if one followed its
// last event: that event's step still passes, and its note sounds.
TEST(RcpConvertTiming, TrackWithoutAnEndEventEndsAfterItsLastStep) {
  struct {
    const char *name;
    void (*fill)(rcp_track_block &);
    std::string out;
  } cases[] = {
      {"last event a note",
       [](rcp_track_block &tr) { tr.ev(60, 10, 5, 100).ev(62, 10, 30, 100); },
       " 00 90 3C 64 05 80 3C 00 05 90 3E 64 0A 80 3E 00 00 FF 2F 00"},
      {"last event a rest after a long note",
       [](rcp_track_block &tr) { tr.ev(60, 0, 20, 100).ev(0, 8, 0, 0); },
       " 00 90 3C 64 08 80 3C 00 00 FF 2F 00"},
      {"last event without time",
       [](rcp_track_block &tr) { tr.ev(60, 10, 5, 100).ev(0xFD); },
       " 00 90 3C 64 05 80 3C 00 05 FF 2F 00"},
      {"with its end event, as before",
       [](rcp_track_block &tr) { tr.ev(60, 10, 5, 100).ev(62, 10, 30, 100).end(); },
       " 00 90 3C 64 05 80 3C 00 05 90 3E 64 0A 80 3E 00 00 FF 2F 00"},
  };
  for (auto &c : cases) {
    rcp_builder song = one_track();
    c.fill(song.track(0));
    EXPECT_EQ(first_track(song), track_intro() + c.out) << c.name;
  }
  // The last track's data cut by the end of the image.
  rcp_builder song(18, 1);
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 10, 40, 100).ev(62, 10, 40, 100).end();
  std::string image = song.image();
  image.resize(image.size() - 4);
  smf_file f;
  convert(image, &f);
  EXPECT_EQ(chunk_hex(f, 1), track_intro() + " 00 90 3C 64 0A 90 3E 64 0A 80 3C 00 00 80 3E 00 00 FF 2F 00");
}

}  // namespace
}  // namespace quil::test
