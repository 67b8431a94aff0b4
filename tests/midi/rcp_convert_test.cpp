// The file image of the SMF writer: header, first track, track chunks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "midi/smf_export.h"
#include "midi/smf_writer.h"
#include "rcp_convert_helpers.h"

namespace quil::test {
namespace {

const std::string CONDUCTOR_END = "00 FF 2F 00";
// 60,000,000 / 120 = 500,000 microseconds a quarter note, 0x07A120.
const std::string TEMPO_120 = "FF 51 03 07 A1 20";

// Each byte carries seven bits, highest first, with the top bit set on all but the last: 0x80
// splits into 1 and 0 and gives 81 00. Four bytes hold 28 bits, so 0x0FFFFFFF is the largest
// number and one more returns length 0.
TEST(RcpConvertNumbers, VariableLengthNumbers) {
  struct {
    u32 n;
    std::string hex;
  } cases[] = {{0, "00"},          {0x7F, "7F"},          {0x80, "81 00"},
               {0x3FFF, "FF 7F"},  {0x4000, "81 80 00"},  {0x200000, "81 80 80 00"},
               {0x0FFFFFFF, "FF FF FF 7F"}};
  for (auto &c : cases) {
    u8 out[4];
    int n = smf_number_conversion(c.n, out);
    EXPECT_EQ(hex(std::vector<u8>(out, out + n)), c.hex) << c.n;
  }
  u8 out[4];
  EXPECT_EQ(smf_number_conversion(0x10000000, out), 0);
}

TEST(RcpConvertFile, SongWithEveryTrackOffHasOnlyTheFirstTrack) {
  smf_file f;
  std::string smf = convert(rcp_builder().image(), &f);
  EXPECT_EQ(hex(smf.substr(0, 14)), "4D 54 68 64 00 00 00 06 00 01 00 01 00 30");
  ASSERT_EQ(f.tracks.size(), 1u);
  EXPECT_EQ(chunk_hex(f, 0), blank_title() + " 00 FF 59 02 00 00 00 " + TEMPO_120 + " " + CONDUCTOR_END);
}

// Key bytes 0x09 and 0x1F count flats as 8 minus the low four bits, and 0x10 marks minor: 0x1F is
// 8 - 15 = -7, written F9 01. Quarter lengths are cut to whole microseconds (60,000,000 / 90 gives
// 666,666, 0A 2C 2A). Tempo 1 would need 60,000,000, more than three bytes hold, so FF FF FF is
// written.
TEST(RcpConvertFile, FirstTrackLayout) {
  struct {
    std::string title;
    int key, tempo, tbase_lo, tbase_hi;
    std::string chunk;
    int division;
  } cases[] = {
      {"My Song", 0x09, 90, 0xE0, 0x01,
       "00 FF 03 07 " + hex(std::string("My Song")) + " 00 FF 59 02 FF 00 00 FF 51 03 0A 2C 2A " +
           CONDUCTOR_END,
       480},
      {std::string(64, 'x'), 0x10, 1, 48, 0,
       "00 FF 03 40 " + hex(std::string(64, 'x')) + " 00 FF 59 02 00 01 00 FF 51 03 FF FF FF " +
           CONDUCTOR_END,
       48},
      {"", 0x1F, 255, 96, 0, "00 FF 03 00 00 FF 59 02 F9 01 00 FF 51 03 03 97 1E " + CONDUCTOR_END,
       96},
  };
  for (auto &c : cases) {
    rcp_builder song;
    // The title ends at its first zero byte.
    song.head.replace(0x20, 64, (c.title + std::string(64, '\0')).substr(0, 64));
    song.byte(0x1C4, c.key).byte(0x1C1, c.tempo).byte(0x1C0, c.tbase_lo).byte(0x1E7, c.tbase_hi);
    smf_file f;
    convert(song.image(), &f);
    EXPECT_EQ(f.division, c.division) << c.title;
    EXPECT_EQ(chunk_hex(f, 0), c.chunk) << c.title;
  }
}

TEST(RcpConvertFile, RefusedHeaders) {
  struct {
    const char *name;
    int offset, value;
    int error;
  } cases[] = {
      {"signature", 0x05, 'X', RCPCONV_NOT_SONG},        {"time base 0", 0x1C0, 0, RCPCONV_TIME_BASE},
      {"base tempo 0", 0x1C1, 0, RCPCONV_TIME_BASE},     {"time base 481", 0x1E7, 1, RCPCONV_TIME_BASE},
  };
  for (auto &c : cases) {
    rcp_builder song;
    // The case's byte goes in last so that time base 0 can replace the E1. With 01 at 0x1E7 the E1
    // makes 0x1E1, 481, one above the 480 accepted below.
    song.byte(0x1C0, 0xE1).byte(c.offset, c.value);
    EXPECT_EQ(convert(song.image()), "") << c.name;
    EXPECT_EQ(last_convert_error, c.error) << c.name;
  }
  rcp_builder ok;
  ok.byte(0x1C0, 0xE0).byte(0x1E7, 1);  // 480
  EXPECT_NE(convert(ok.image()), "");
  std::string image = rcp_builder(18, 0).image();
  EXPECT_EQ(convert(image.substr(0, 1413)), "");
  EXPECT_EQ(last_convert_error, RCPCONV_NOT_SONG);
  EXPECT_NE(convert(image), "");  // a header without tracks
  // A non-null start value shows that rcpconv itself clears out when it refuses the input.
  u8 *out = reinterpret_cast<u8 *>(1);
  EXPECT_EQ(rcpconv(nullptr, 100, &out), RCPCONV_NOT_SONG);
  EXPECT_EQ(out, nullptr);
}

// With a count byte of 0 the 01 at 0x1E7 is ignored; otherwise the time base would be 0x130, 304.
TEST(RcpConvertFile, TimeBaseHighByteNeedsATrackCount) {
  rcp_builder song(0);
  song.byte(0x1E7, 1);
  smf_file f;
  convert(song.image(), &f);
  EXPECT_EQ(f.division, 48);
}

TEST(RcpConvertFile, TrackCountsAndTracksBeyondTheImage) {
  // A count above 36 reads 36 tracks.
  rcp_builder many(40, 37);
  // Tracks left off would not be written, so ntracks could not show how many were read. It
  // includes the first track: 36 song tracks give 37.
  for (auto &tr : many.tracks) tr.channel(0);
  smf_file f;
  convert(many.image(), &f);
  EXPECT_EQ(f.ntracks, 37);
  // A count of 0 reads 18.
  rcp_builder zero(0, 20);
  for (auto &tr : zero.tracks) tr.channel(0);
  convert(zero.image(), &f);
  EXPECT_EQ(f.ntracks, 19);
  // Tracks the image does not hold are not converted; a track whose stated
  // length runs past the image ends at the image's end, and a partial event
  // there is not read; the last note sounds its step, as before an end event.
  rcp_builder cut(18, 1);
  rcp_track_block &tr = cut.track(0).channel(0);
  tr.events.clear();
  tr.ev(60, 4, 2, 100).ev(62, 4, 8, 100);
  tr.length = 44 + 8 + 1000;
  std::string image = cut.image() + std::string("\xEB\x00", 2);
  convert(image, &f);
  ASSERT_EQ(f.ntracks, 2);
  // The second note has gate 8 but step 4, so its note-off comes after 4 steps, where the track
  // ends.
  EXPECT_EQ(chunk_hex(f, 1), track_intro() + " 00 90 3C 64 02 80 3C 00 02 90 3E 64 04 80 3E 00 00 FF 2F 00");
}

// A length of 66,044 needs 17 bits. Read with 16 it would be 508, and the second track would be
// looked for among the rests; its controller event in chunk 2 shows that it was found.
TEST(RcpConvertFile, TrackLengthsUseAllEighteenBits) {
  rcp_builder song;
  rcp_track_block &big = song.track(0).channel(0);
  big.events.clear();
  for (int i = 0; i < 16499; ++i) big.ev(0, 1, 0, 0);  // rests
  big.end();                                             // 66,044 bytes with its header
  rcp_track_block &next = song.track(1).channel(1);
  next.events.clear();
  next.ev(0xEB, 0, 7, 1).end();
  smf_file f;
  convert(song.image(), &f);
  ASSERT_EQ(f.ntracks, 3);
  EXPECT_EQ(chunk_hex(f, 1), track_intro() + " 81 80 73 FF 2F 00");  // 16499 steps
  EXPECT_EQ(chunk_hex(f, 2), track_intro() + " 00 B1 07 01 00 FF 2F 00");
}

TEST(RcpConvertFile, OwnFormatPortsAndTheirNoteOffs) {
  rcp_builder song;
  song.head.replace(0, 28, "QUILDATA9.99DedicatedToKORVU");
  rcp_track_block &tr = song.track(0).channel(0x25);  // port 2, channel 6
  tr.events.clear();
  tr.ev(60, 0, 4, 100).ev(0xE6, 2, 1).ev(60, 4, 2, 100).end();
  smf_file f;
  convert(song.image(), &f);
  // Both notes end at step 4. The 80 goes out on port 0, the 85 needs a switch to port 2, and port
  // 0 is then restored.
  EXPECT_EQ(chunk_hex(f, 1), track_intro(2) +
                                 " 00 95 3C 64 00 FF 21 01 00 02 90 3C 64"
                                 " 02 80 3C 00 00 FF 21 01 02 00 85 3C 00 00 FF 21 01 00"
                                 " 02 FF 2F 00");
}

TEST(RcpConvertFile, SongsThatExpandBeyondTheBoundFail) {
  rcp_builder song;
  rcp_track_block &tr = song.track(0).channel(0);
  tr.events.clear();
  // Twenty nested loops of 254 passes multiply to 254 to the 20th power, so these 42 events could
  // not be expanded in full.
  for (int i = 0; i < 20; ++i) tr.ev(0xF9);
  tr.ev(0, 1, 0, 0);
  for (int i = 0; i < 20; ++i) tr.ev(0xF8, 254);
  tr.end();
  std::string image = song.image();
  u8 *out = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(rcpconv_bounded(reinterpret_cast<const u8 *>(image.data()), static_cast<int>(image.size()),
                            &out, 100000),
            RCPCONV_TOO_LARGE);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("rcpconv: the song expands beyond 100000"),
            std::string::npos);
  EXPECT_EQ(out, nullptr);

  rcp_builder small;
  small.track(0).channel(0).events.clear();
  small.track(0).ev(0xF9).ev(60, 4, 2, 100).ev(0xF8, 3).end();  // 1 + 3 x 2 + 1 events
  image = small.image();
  // The song needs exactly the 25 events allowed, so reaching the bound is not a failure.
  int n = rcpconv_bounded(reinterpret_cast<const u8 *>(image.data()), static_cast<int>(image.size()),
                          &out, 8 + 17);  // and one end event for each of the other 17 tracks
  EXPECT_GT(n, 0);
  std::free(out);
}

// Rates are 64ths of the base tempo 3. Rate 64 keeps 3, whose 20,000,000 microseconds exceed three
// bytes and become FF FF FF; 128 gives 6 and 10,000,000, 98 96 80; 21 gives 63 / 64, cut to 0, for
// which no tempo event is written.
TEST(RcpConvertFile, TempoChangesAreLimitedToTheLargestTempoValue) {
  rcp_builder song(18, 1);
  song.byte(0x1C1, 3);
  rcp_track_block &tr = song.track(0).channel(0);
  tr.events.clear();
  tr.ev(0xE7, 0, 64).ev(0xE7, 0, 128).ev(0xE7, 0, 21).end();  // 3, 6, 0
  smf_file f;
  convert(song.image(), &f);
  EXPECT_EQ(chunk_hex(f, 0), blank_title() + " 00 FF 59 02 00 00 00 FF 51 03 FF FF FF 00 FF 51 03 FF FF FF"
                             " 00 FF 51 03 98 96 80 " + CONDUCTOR_END);
}

}  // namespace
}  // namespace quil::test
