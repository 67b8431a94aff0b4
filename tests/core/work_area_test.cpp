// The driver work area and the copies of the song between it and the song
// store.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "files/rcp_header.h"
#include "files/song_transfer.h"
#include "support/core_env.h"

using namespace quil;

namespace {

// Writes events of four bytes and a closing one of four 0xFE bytes, so 100 events give a tr_len of
// 404. The first byte stays below 128, clear of the end mark, and seed makes the tracks differ. A
// failed ASSERT leaves only this helper, not the test that called it.
void fill_track(int t, int events, u8 seed) {
  ASSERT_EQ(size_change(t, 4 * events + 4), 0);
  for (int i = 0; i < events; ++i) {
    u8 *e = trk[t] + 4 * i;
    e[0] = static_cast<u8>((seed + i) % 128);
    e[1] = static_cast<u8>(i);
    e[2] = static_cast<u8>(i * 3);
    e[3] = static_cast<u8>(1 + i % 127);
  }
  trk[t][4 * events] = 0xFE;
  trk[t][4 * events + 1] = trk[t][4 * events + 2] = trk[t][4 * events + 3] = 0xFE;
  tr_len[t] = 4 * events + 4;
}

// tr_len counts the end mark, so comparing two copies checks that as well as the events.
std::vector<u8> track_bytes(int t) { return std::vector<u8>(trk[t], trk[t] + tr_len[t]); }

u32 word_at(int offset) {
  u32 v;
  std::memcpy(&v, reinterpret_cast<const u8 *>(rcd) + offset, 4);
  return v;
}

bool printed(const char *text) { return test::take_output().find(text) != std::string::npos; }

}  // namespace

// The offsets are written as numbers, not taken from the struct, so a member that moves makes the
// test fail.
TEST(WorkArea, CreationValuesAtTheirOffsets) {
  test::core_setup();
  // A fresh area as rcd_check leaves it, whatever earlier tests did to the
  // one core_setup made.
  rcd_release();
  rcd_check();
  const u8 *a = reinterpret_cast<const u8 *>(rcd);
  EXPECT_EQ(0, std::memcmp(a, "RCD 3.01", 8));
  EXPECT_STREQ(rcd_version, "3.01");
  EXPECT_EQ(word_at(0x010), static_cast<u32>(RCD_DATA_OFFSET));
  EXPECT_EQ(word_at(0x014), static_cast<u32>(RCD_TONE_OFFSET));
  EXPECT_EQ(word_at(0x018), static_cast<u32>(RCD_WORD_OFFSET));
  EXPECT_EQ(word_at(0x01C), static_cast<u32>(RCD_GSD_OFFSET));
  EXPECT_EQ(word_at(0x020), static_cast<u32>(RCD_SMF_OFFSET));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(word_at(0x024 + 4 * i), static_cast<u32>(i + 1));
  EXPECT_EQ(word_at(0x048), 1u);    // play_request
  EXPECT_EQ(word_at(0x068), 64u);   // rec_ratio
  EXPECT_EQ(word_at(0x06C), 64u);   // rec_ratio_default
  EXPECT_EQ(word_at(0x0F8), 524288u);
  EXPECT_EQ(word_at(0x170), 65536u);
  EXPECT_EQ(a[0x1B0], 1);
  EXPECT_EQ(a[0x1B0 + 35], 1);
  EXPECT_EQ(data_adr, a + 2160);
  // The GSD region is the last 65536 bytes of the area, so its end must meet RCD_AREA_SIZE
  // exactly.
  EXPECT_EQ(gsd_adr + 65536, a + RCD_AREA_SIZE);
  EXPECT_NE(rcd_entry.play_entry, nullptr);
  EXPECT_NE(rcd_entry.get_entry, nullptr);
  EXPECT_EQ(rcd_entry.get_entry(), -1);
}

TEST(WorkArea, TakingASongFromAFreshAreaReportsEmpty) {
  test::core_setup();
  rcd->data_valid = 1;
  rcd->data_format = FORMAT_CREATED;
  rcd->data_len = 0;
  std::memset(data_adr, 0, SONG_HEADER);
  EXPECT_EQ(bufload(), -1);
  EXPECT_TRUE(printed("Buffer is empty."));
  // The first case has the valid flag set but no data; here neither flag is set. Both must give
  // the same answer.
  rcd->data_valid = 0;
  rcd->tone_valid = 0;
  EXPECT_EQ(bufload(), -1);
  EXPECT_TRUE(printed("Buffer is empty."));
}

// The result is offset + length even when the copy is refused, so a value above RCD_DATA_SIZE is
// how a caller learns that nothing was written. A negative length gives -1 instead.
TEST(WorkArea, CopyBoundaryIsTheDataSize) {
  test::core_setup();
  static u8 block[16];
  std::memset(block, 0xAB, sizeof block);
  EXPECT_EQ(rcp_buf_put(block, RCD_DATA_SIZE - 16, 16), RCD_DATA_SIZE);
  EXPECT_EQ(data_adr[RCD_DATA_SIZE - 1], 0xAB);
  // Clears the 0xAB bytes of the copy that fitted; otherwise the check after the refused one could
  // not tell old bytes from new.
  std::memset(data_adr + RCD_DATA_SIZE - 16, 0, 16);
  EXPECT_EQ(rcp_buf_put(block, RCD_DATA_SIZE - 15, 16), RCD_DATA_SIZE + 1);
  EXPECT_EQ(data_adr[RCD_DATA_SIZE - 15], 0);  // nothing copied
  EXPECT_EQ(rcp_buf_put(block, 0, -4), -1);
  EXPECT_EQ(rcp_buf_get(block, 0, -4), -1);
}

TEST(WorkArea, SongRoundTrip) {
  test::core_setup();
  std::strcpy(mtitle, "Round trip");
  std::strcpy(memo[11], "last memo line");
  mtempo = 97;
  tbase = 480;
  beat1 = 3;
  beat2 = 8;
  bkey = 0x19;
  pbias = 0xFE;
  std::strcpy(rcp_file, "SONG.R36");
  fill_track(0, 100, 1);
  fill_track(20, 50, 7);
  // Track 35 is the last of the 36, so the round trip also covers the end of the image.
  fill_track(35, 3, 9);
  mch[20] = 30;
  trkey[20] = 0x7C;
  trst[20] = 0xFB;
  trmod[20] = 3;
  std::strcpy(trkmemo[20], "track twenty-one");
  std::strcpy(rhyna[5], "Snare");
  rhyno[10] = 38;
  rhyno[11] = 5;
  tim_asin[1] = 3;
  tim_asin[32] = 15;
  // Copied now because the second core_setup empties the tracks they are compared with.
  std::vector<u8> t0 = track_bytes(0), t20 = track_bytes(20), t35 = track_bytes(35);

  ASSERT_EQ(bufset(), 0);
  EXPECT_EQ(rcd->data_format, FORMAT_SONG);
  EXPECT_EQ(rcd->data_valid, 1);
  // Each track has a 44-byte header. The three filled ones add 100, 50 and 3 events of four bytes
  // plus an end mark, and the 33 empty ones an end mark alone.
  EXPECT_EQ(rcd->data_len, SONG_HEADER + 36 * 44 + 404 + 204 + 16 + 33 * 4);
  EXPECT_STREQ(rcd->song_name, "SONG.R36");

  // The image has to outlive this reset in the work area, so whatever bufload brings back can only
  // come from there.
  test::core_setup();  // an empty song store
  ASSERT_EQ(bufload(), 0);
  EXPECT_STREQ(mtitle, "Round trip");
  EXPECT_STREQ(memo[11], "last memo line");
  EXPECT_EQ(mtempo, 97);
  EXPECT_EQ(tbase, 480);
  EXPECT_EQ(beat1, 3);
  EXPECT_EQ(beat2, 8);
  EXPECT_EQ(bkey, 0x19);
  EXPECT_EQ(pbias, 0xFE);
  EXPECT_EQ(track_bytes(0), t0);
  EXPECT_EQ(track_bytes(20), t20);
  EXPECT_EQ(track_bytes(35), t35);
  EXPECT_EQ(mch[20], 30);
  EXPECT_EQ(trkey[20], 0x7C);
  EXPECT_EQ(trst[20], 0xFB);
  EXPECT_EQ(trmod[20], 3);
  EXPECT_STREQ(trkmemo[20], "track twenty-one");
  EXPECT_STREQ(rhyna[5], "Snare");
  EXPECT_EQ(rhyno[10], 38);
  EXPECT_EQ(tim_asin[1], 3);
  EXPECT_EQ(tim_asin[32], 15);
  EXPECT_STREQ(rcp_file, "SONG.R36");
}

TEST(WorkArea, LongFileNamesAreCutAtACharacterBoundary) {
  test::core_setup();
  std::strcpy(rcp_file, "a_very_long_song_file_name_that_does_not_fit.RCP");
  ASSERT_EQ(bufset(), 0);
  EXPECT_EQ(std::strlen(rcd->song_name), 29u);
  // A two-byte character straddling the limit is left out whole.
  std::strcpy(rcp_file, "0123456789012345678901234567\x88\x9f.RCP");
  ASSERT_EQ(bufset(), 0);
  // The 28 digits leave room for one more byte under the limit of 29, which would keep only the
  // first half of the two-byte character.
  EXPECT_STREQ(rcd->song_name, "0123456789012345678901234567");
}

TEST(WorkArea, AnImageLargerThanTheDataBufferIsRefused) {
  test::core_setup();
  // Nine tracks of 64004 bytes make 576036 before any header is added.
  for (int t = 0; t < 9; ++t) fill_track(t, 16000, static_cast<u8>(t));
  ASSERT_EQ(bufset(), -1);
  EXPECT_TRUE(printed("Too small RCD buffer."));
  // The flag stays clear, so a later bufload cannot take an incomplete image for a song.
  EXPECT_EQ(rcd->data_valid, 0);
}

TEST(WorkArea, OversizedTrackInTheImageIsCutAndTheRestLoads) {
  test::core_setup();
  // Build an image by hand: tracks 1-3 small, track 3 larger than a 32 KB
  // store's TRACK_SIZE (32720), track 4 onward normal.
  fill_track(0, 10, 1);
  // 9000 events and the end mark take 36004 bytes, which fit the first store but not the 32 KB one
  // set up below.
  fill_track(2, 9000, 3);
  fill_track(3, 20, 4);
  std::vector<u8> t3 = track_bytes(3);
  ASSERT_EQ(bufset(), 0);
  test::core_setup(32, 36 * (32 * 1024 - 48));
  ASSERT_EQ(bufload(), 0);
  EXPECT_TRUE(printed("Track buffer exhausted."));
  EXPECT_EQ(tr_len[2], TRACK_SIZE);
  // The cut track still ends in an end mark, placed in its last four bytes.
  EXPECT_EQ(trk[2][TRACK_SIZE - 4], 0xFE);
  // The reader has to advance by the length stored in the image, not by the bytes it kept, or this
  // track would be read from the wrong place.
  EXPECT_EQ(track_bytes(3), t3);
  EXPECT_EQ(tr_len[0], 44);
}

TEST(WorkArea, BrokenTrackLengthsStopTheReading) {
  test::core_setup();
  fill_track(0, 10, 1);
  fill_track(1, 10, 2);
  ASSERT_EQ(bufset(), 0);
  // Track 2's header claims a length below 44.
  int pos2 = SONG_HEADER + (44 + tr_len[0]);
  data_adr[pos2] = 40;
  data_adr[pos2 + 1] = 0;
  test::core_setup();
  ASSERT_EQ(bufload(), 0);
  EXPECT_TRUE(printed("Invalid file."));
  EXPECT_EQ(tr_len[0], 44);
  // The load still succeeds: tracks before the broken one are kept, and this one holds just its
  // end mark.
  EXPECT_EQ(tr_len[1], 4);

  // A track whose events would reach past data_len.
  fill_track(0, 10, 1);
  ASSERT_EQ(bufset(), 0);
  // Leaves 20 bytes for events where the track header promises 44. The track is then dropped
  // whole, not cut to what is there.
  rcd->data_len = SONG_HEADER + 44 + 20;
  test::core_setup();
  ASSERT_EQ(bufload(), 0);
  EXPECT_TRUE(printed("Invalid file."));
  EXPECT_EQ(tr_len[0], 4);
}

TEST(WorkArea, SingleTrackRoundTrip) {
  test::core_setup();
  fill_track(5, 30, 11);
  mch[5] = 17;
  std::strcpy(trkmemo[5], "solo");
  std::vector<u8> before = track_bytes(5);
  ASSERT_EQ(bufset_trk(5), 0);
  EXPECT_EQ(rcd->data_format, FORMAT_TRACK);
  EXPECT_EQ(rcd->data_len, 44 + 124);

  ASSERT_EQ(bufload_trk(7), 0);
  EXPECT_EQ(track_bytes(7), before);
  EXPECT_EQ(mch[7], 17);
  EXPECT_STREQ(trkmemo[7], "solo");
  // A successful bufload_trk uses up the image by clearing both the flag and the format.
  EXPECT_EQ(rcd->data_valid, 0);
  EXPECT_EQ(rcd->data_format, FORMAT_NONE);
  // Taken back once: the image is gone.
  EXPECT_EQ(bufload_trk(8), -1);
  EXPECT_TRUE(printed("Buffer is empty."));
  // A song image is not a track image.
  ASSERT_EQ(bufset(), 0);
  // The data is valid here, so it is the format alone that makes bufload_trk refuse.
  EXPECT_EQ(bufload_trk(8), -1);
}

TEST(WorkArea, SingleTrackWithABadLengthIsRefused) {
  test::core_setup();
  fill_track(5, 30, 11);
  ASSERT_EQ(bufset_trk(5), 0);
  data_adr[0] = 0;  // length field below 44
  data_adr[1] = 0;
  // Gives the target track contents of its own, so the last check shows that the length is tested
  // before the track is touched.
  fill_track(6, 2, 1);
  std::vector<u8> before = track_bytes(6);
  EXPECT_EQ(bufload_trk(6), -1);
  EXPECT_TRUE(printed("Invalid file."));
  EXPECT_EQ(track_bytes(6), before);
}
