// The song and track headers of the RCP layout: every field in both
// directions, the read-time fixes and the name field rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config_tables.h"
#include "core/song_store.h"
#include "files/rcp_header.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/smf_reader.h"

using namespace quil;

namespace {

// Checks the song and track headers by moving values between the byte buffer hed and the global
// song store. Reading tests copy built bytes into hed, call hedread or thedread and look at the
// store; writing tests fill the store, call hedset or thedset and look at hed. The song header and
// the track header both start at hed[0], so each call replaces what the last one left there. The
// store is global too, so tests set a field to an odd value before a read that must change it.
void put_hed(const std::string &bytes) { std::memcpy(hed, bytes.data(), bytes.size()); }

// Takes an explicit length, so zero bytes inside the header are kept and can be compared.
std::string hed_bytes(int n) { return std::string(reinterpret_cast<const char *>(hed), static_cast<std::size_t>(n)); }

// A header with a value in every field, and the song store it stands for.
test::rcp_builder full_header() {
  test::rcp_builder b(36);
  b.title("A SONG TITLE").memo(0, "first memo line").memo(11, "last line");
  b.timebase(480).tempo(135).beat(6, 8).key(0x1B).bias(250);
  b.cm6("SONG.CM6").gsd("SONG.GSD");
  // The second argument lands in the low four bits and the third in the high four. For k = 0 that
  // is 1 and 15, so the byte is 0xF1.
  for (int k = 0; k < 16; ++k) b.part(k, (k + 1) & 15, 15 - k);
  b.rhythm(0, "Kick", 36, 10).rhythm(31, "Last Drum 14ch", 81, 255);
  b.user_exc(0, "Master Volume", {0x41, 0x10, 0x42, 0x12, 0x83, 0x40, 0x00, 0x04, 0x80, 0x81, 0xF7});
  b.user_exc(7, "Eighth", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  for (int k = 1; k < 7; ++k) b.user_exc(k, "", {});
  return b;
}

// Must match full_header() value for value, because the write test compares the whole song header.
// A change to one needs the same change in the other.
void set_full_store() {
  std::strcpy(mtitle, "A SONG TITLE");
  for (auto &m : memo) m[0] = 0;
  std::strcpy(memo[0], "first memo line");
  std::strcpy(memo[11], "last line");
  tbase = 480;
  mtempo = 135;
  beat1 = 6;
  beat2 = 8;
  bkey = 0x1B;
  pbias = 250;
  std::strcpy(cm6_file, "SONG.CM6");
  std::strcpy(gsd_file, "SONG.GSD");
  for (int k = 0; k < 16; ++k) {
    // Entries run from 1, with the low halves in 1-16 and the high halves in 17-32. For k = 15
    // both 16 and 32 get 0.
    tim_asin[k + 1] = static_cast<u8>((k + 1) & 15);
    tim_asin[k + 17] = static_cast<u8>(15 - k);
  }
  for (int k = 0; k < 32; ++k) {
    rhyna[k][0] = 0;
    // Each rhythm row owns two neighbouring bytes, so row 31 uses 62 and 63.
    rhyno[2 * k] = rhyno[2 * k + 1] = 0;
  }
  std::strcpy(rhyna[0], "Kick");
  rhyno[0] = 36;
  rhyno[1] = 10;
  std::strcpy(rhyna[31], "Last Drum 14ch");
  rhyno[62] = 81;
  rhyno[63] = 255;
  const u8 ex0[] = {0x41, 0x10, 0x42, 0x12, 0x83, 0x40, 0x00, 0x04, 0x80, 0x81, 0xF7};
  const u8 ex7[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  for (int k = 0; k < 8; ++k) {
    user_exc_memo[k][0] = 0;
    // Bodies are 24 bytes filled with 0xF7 past their data, so an 11-byte body is followed by 13
    // more of them.
    std::memset(user_exc_data[k], 0xF7, 24);
  }
  std::strcpy(user_exc_memo[0], "Master Volume");
  std::memcpy(user_exc_data[0], ex0, sizeof ex0);
  std::strcpy(user_exc_memo[7], "Eighth");
  std::memcpy(user_exc_data[7], ex7, sizeof ex7);
}

}  // namespace

TEST(RcpHeader, ReadsEveryField) {
  test::core_setup();
  // Bit 0x0080 would make hedread ignore the part assignment in the file, which is checked below.
  cnfflag = 0;
  put_hed(full_header().head);
  ASSERT_TRUE(hed_id_ok());
  EXPECT_EQ(hed_tracks(), 36);
  hedread();
  EXPECT_STREQ(mtitle, "A SONG TITLE");
  EXPECT_STREQ(memo[0], "first memo line");
  EXPECT_STREQ(memo[5], "");
  EXPECT_STREQ(memo[11], "last line");
  EXPECT_EQ(tbase, 480);
  EXPECT_EQ(mtempo, 135);
  EXPECT_EQ(beat1, 6);
  EXPECT_EQ(beat2, 8);
  EXPECT_EQ(bkey, 0x1B);
  EXPECT_EQ(pbias, 250);
  EXPECT_STREQ(cm6_file, "SONG.CM6");
  EXPECT_STREQ(gsd_file, "SONG.GSD");
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(tim_asin[k + 1], (k + 1) & 15) << k;
    EXPECT_EQ(tim_asin[k + 17], 15 - k) << k;
  }
  EXPECT_STREQ(rhyna[0], "Kick");
  EXPECT_EQ(rhyno[0], 36);
  EXPECT_EQ(rhyno[1], 10);
  EXPECT_STREQ(rhyna[31], "Last Drum 14ch");
  EXPECT_EQ(rhyno[63], 255);
  EXPECT_STREQ(user_exc_memo[0], "Master Volume");
  EXPECT_EQ(user_exc_data[0][0], 0x41);
  EXPECT_EQ(user_exc_data[0][10], 0xF7);
  EXPECT_STREQ(user_exc_memo[7], "Eighth");
  EXPECT_EQ(user_exc_data[7][1], 0x7E);
}

// Writing the store that full_header() describes gives exactly its bytes.
TEST(RcpHeader, WritesTheLayoutByteForByte) {
  test::core_setup();
  set_full_store();
  std::memset(hed, 0xAA, SONG_HEADER);  // nothing may be left over
  hedset(36);
  EXPECT_EQ(test::hex(hed_bytes(SONG_HEADER)), test::hex(full_header().head));
  hedset(18);
  EXPECT_EQ(hed[0x1E6], 18);
}

TEST(RcpHeader, TimeBaseHighByteCountsOnlyWithATrackCount) {
  struct row {
    int count, low, high, want;
  } rows[] = {{0, 0xE0, 1, 0xE0}, {18, 0xE0, 1, 480}, {36, 0x30, 0, 48}, {36, 0xC0, 3, 960}};
  test::core_setup();
  for (const row &r : rows) {
    test::rcp_builder b(r.count);
    // The low byte is at 0x1C0 and the high byte at 0x1E7. With 18 tracks, 0xE0 and 1 give 0x1E0 =
    // 480; with a count of 0 the high byte is ignored and 0xE0 = 224 remains.
    b.byte(0x1C0, r.low).byte(0x1E7, r.high);
    put_hed(b.head);
    hedread();
    EXPECT_EQ(tbase, r.want) << r.count << " " << r.low << " " << r.high;
  }
}

TEST(RcpHeader, BeatIsFixedOnReading) {
  struct row {
    int num, den, want_num, want_den;
  } rows[] = {{0, 8, 8, 8},  {20, 4, 4, 4},  {3, 1, 3, 4},   {8, 4, 8, 4},  {9, 4, 4, 4},
              {4, 17, 4, 4}, {1, 16, 1, 16}, {32, 16, 32, 16}, {5, 0, 5, 4}, {0, 0, 4, 4}};
  test::core_setup();
  for (const row &r : rows) {
    test::rcp_builder b;
    // A denominator of 0, 1 or 17 becomes 4, and a numerator of 0 or above twice the denominator
    // becomes the denominator. The denominator is fixed first: 3/1 turns into 3/4, where 3 is
    // within the limit of 8, and 0/0 turns into 4/4.
    b.beat(r.num, r.den);
    put_hed(b.head);
    hedread();
    EXPECT_EQ(beat1, r.want_num) << r.num << "/" << r.den;
    EXPECT_EQ(beat2, r.want_den) << r.num << "/" << r.den;
  }
}

TEST(RcpHeader, LongControlNameTakesTheGsField) {
  test::core_setup();
  test::rcp_builder b;
  b.byte(0x1C6, 0);
  std::string sixteen = "ABCDEFGHIJKLMNOP";
  b.head.replace(0x1C6, 16, sixteen);
  // The length 16 is passed explicitly, since the literal would otherwise end at its first NUL and
  // shorten the header, moving every later field.
  b.head.replace(0x1D6, 16, "QRSTUVWX.GSD\0\0\0\0", 16);
  put_hed(b.head);
  hedread();
  // A name that fills all 16 bytes up to 0x1D5 is taken as running on into the GS field, so no GS
  // name is read.
  EXPECT_STREQ(cm6_file, sixteen.c_str());
  EXPECT_STREQ(gsd_file, "");

  b.head.replace(0x1C6, 16, "ABCDEFGHIJKLMNO ");  // 15 characters: the GS name stays
  put_hed(b.head);
  hedread();
  EXPECT_STREQ(cm6_file, "ABCDEFGHIJKLMNO");
  EXPECT_STREQ(gsd_file, "QRSTUVWX.GSD");
}

TEST(RcpHeader, ControlNamesAreShortenedAndBounded) {
  test::core_setup();
  struct row {
    const char *name, *field;  // field: the 16 bytes written, '.' for 0 past the name
    const char *kept;          // the name left in the song store
  } rows[] = {
      {"LONGFILENAME.CM6", "LONGFILE.CM6\0\0\0\0", "LONGFILE.CM6"},
      {"SONG.CM6", "SONG.CM6    \0\0\0\0", "SONG.CM6"},
      {"LONGFILE.XYZ", "LONGFILE.XYZ\0\0\0\0", "LONGFILE.XYZ"},  // base of 8 is not cut
      {"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQRSTU"},
      {"", "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", ""},
  };
  for (const row &r : rows) {
    std::strcpy(cm6_file, r.name);
    std::strcpy(gsd_file, "G.GSD");
    // A base longer than 8 is cut when an extension follows, in the store as well as in the field.
    // Short names are padded with blanks to 12 and then zeros. The 21-character name has no
    // extension, so the store keeps it whole and only its first 16 bytes are written.
    hedset(18);
    EXPECT_EQ(test::hex(hed_bytes(0x1D6).substr(0x1C6)), test::hex(std::string(r.field, 16))) << r.name;
    EXPECT_EQ(hed[0x1D6], 'G') << r.name;  // a long name never runs into the GS field
    EXPECT_STREQ(cm6_file, r.kept);
  }
  std::strcpy(gsd_file, "VERYLONGNAME.GSD");
  hedset(18);
  EXPECT_STREQ(gsd_file, "VERYLONG.GSD");
  EXPECT_EQ(hed[0x1E6], 18);  // the field's neighbour is untouched
}

TEST(RcpHeader, PartAssignment) {
  test::core_setup();
  // The defaults are saved before the store is overwritten, to be compared later with what hedread
  // falls back to.
  asin_init();
  u8 defaults[33];
  std::memcpy(defaults, tim_asin, sizeof defaults);

  // Values outside 0-15 are written as 0.
  for (int i = 1; i <= 32; ++i) tim_asin[i] = static_cast<u8>(i % 16);
  tim_asin[1] = 16;
  tim_asin[17] = 0xFF;
  tim_asin[2] = 0x80;
  hedset(18);
  EXPECT_EQ(hed[0x1F6], 0x00);
  // Entry 2 holds 0x80 and is written as 0 in the low half, while entry 18 holds 18 % 16 = 2 in
  // the high half, giving 0x20.
  EXPECT_EQ(hed[0x1F7], (2 << 4) | 0);
  EXPECT_EQ(hed[0x1F8], (3 << 4) | 3);

  struct row {
    int b0, b1;
    bool taken;
  } rows[] = {{0x21, 0x43, true}, {0x70, 0x71, true}, {0x70, 0x72, false}, {0x00, 0x11, false}};
  for (const row &r : rows) {
    test::rcp_builder b;
    // All bytes after the first two are 0x65 in every row, so those two alone decide whether the
    // assignment is taken.
    for (int k = 0; k < 16; ++k) b.part(k, 5, 6);
    b.byte(0x1F6, r.b0).byte(0x1F7, r.b1);
    put_hed(b.head);
    cnfflag = 0;
    // Wipes the result of the previous row, so hedread has to write the table itself in both
    // outcomes.
    std::memset(tim_asin, 9, sizeof tim_asin);
    hedread();
    if (r.taken) {
      EXPECT_EQ(tim_asin[1], r.b0 & 15);
      EXPECT_EQ(tim_asin[17], r.b0 >> 4);
      EXPECT_EQ(tim_asin[2], r.b1 & 15);
      EXPECT_EQ(tim_asin[16], 5);
      EXPECT_EQ(tim_asin[32], 6);
    } else {
      EXPECT_EQ(0, std::memcmp(tim_asin + 1, defaults + 1, 32)) << r.b0;
    }
    // #PAS_READ=OFF keeps the defaults whatever the file says.
    cnfflag = 0x0080;
    hedread();
    EXPECT_EQ(0, std::memcmp(tim_asin + 1, defaults + 1, 32)) << r.b0;
  }
  // cnfflag is global, so the bit must not stay set for tests that run later.
  cnfflag = 0;
}

TEST(RcpHeader, EmptyUserExclusiveKeepsItsOldBody) {
  test::core_setup();
  test::rcp_builder b;
  // A body whose first and last bytes are both 0 counts as empty: only its first byte becomes 0xF7
  // and the other 23 stay. A nonzero last byte alone, as in the next entry, is enough to have the
  // body read.
  b.user_exc(2, "Empty", std::vector<int>(24, 0));  // first and last body byte 0
  b.user_exc(3, "Last only", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5});
  std::memset(user_exc_data[2], 0x33, 24);
  put_hed(b.head);
  hedread();
  EXPECT_STREQ(user_exc_memo[2], "Empty");
  EXPECT_EQ(user_exc_data[2][0], 0xF7);
  EXPECT_EQ(user_exc_data[2][1], 0x33);
  EXPECT_EQ(user_exc_data[2][23], 0x33);
  EXPECT_EQ(user_exc_data[3][0], 0);
  EXPECT_EQ(user_exc_data[3][23], 5);
}

TEST(RcpHeader, TextsDropATrailingLeadByteAndBlanks) {
  test::core_setup();
  test::rcp_builder b;
  // 63 characters and the lead byte make 64, so the lead byte is the last one of the title and has
  // no second half.
  std::string title(63, 'x');
  title += '\x82';  // the first byte of a two-byte character, cut off by the field
  b.title(title).memo(1, "memo\t  ");
  put_hed(b.head);
  hedread();
  EXPECT_EQ(std::string(mtitle), std::string(63, 'x'));
  EXPECT_STREQ(memo[1], "memo");
}

TEST(RcpTrackHeader, LengthFieldEncoding) {
  test::core_setup();
  // Each length includes the 44-byte header and is a multiple of 4. The largest, 262140, is 65535
  // units of 4, beyond a plain 16-bit byte count, yet it must survive the two-byte field.
  for (int len : {44, 48, 300, 65536 + 44, 131072 + 256 + 44, 262140}) {
    thedset(0, len);
    test::rcp_track_block blk;
    blk.events = std::string(static_cast<std::size_t>(len - 44), '\0');
    EXPECT_EQ(test::hex(hed_bytes(2)), test::hex(blk.bytes().substr(0, 2))) << len;
    EXPECT_EQ(thedread(0), len - 44) << len;
    EXPECT_EQ(thed_length(), len - 44);
  }
  // A total of 40 is less than the header itself, and the negative result is how a caller can
  // tell.
  hed[0] = 40;
  hed[1] = 0;
  EXPECT_LT(thed_length(), 0);
}

TEST(RcpTrackHeader, SettingsBothWays) {
  test::core_setup();
  struct row {
    // Channels 1-32 are stored one lower, as 0-31, and 0 is stored as 0xFF.
    int mch_store, ch_byte;
  } channels[] = {{0, 0xFF}, {1, 0}, {16, 15}, {17, 16}, {32, 31}};
  for (const row &r : channels) {
    mch[3] = static_cast<u8>(r.mch_store);
    thedset(3, 44);
    EXPECT_EQ(hed[4], r.ch_byte);
    mch[3] = 99;
    thedread(3);
    EXPECT_EQ(mch[3], r.mch_store);
  }
  // Bytes from 32 up name no channel and read as 0, not just the 0xFF that thedset writes.
  for (int b : {32, 0x80, 0xFE}) {
    hed[4] = static_cast<u8>(b);
    thedread(3);
    EXPECT_EQ(mch[3], 0) << b;
  }
  // Mode: 3 is stored as 4 and 4 read as 3; other values are kept.
  struct mrow {
    int store, byte;
  } modes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 5}, {0x80, 0x80}};
  for (const mrow &m : modes) {
    trmod[3] = static_cast<u8>(m.store);
    thedset(3, 44);
    EXPECT_EQ(hed[7], m.byte);
    trmod[3] = 77;
    thedread(3);
    EXPECT_EQ(trmod[3], m.store == 4 ? 3 : m.store);
  }
  trno[5] = 40;
  trrhy[5] = 0x80;
  trkey[5] = 0xF4;
  trst[5] = 0x83;
  mch[5] = 0;
  // All 36 characters have to come back, so a memo of this length must not lose its last character
  // to a terminator.
  std::strcpy(trkmemo[5], "Track memo of thirty-six characters!");
  thedset(5, 48);
  test::rcp_track_block want;
  want.number(40).rhythm(0x80).channel(0xFF).key(0xF4).step(0x83).memo("Track memo of thirty-six characters!");
  want.events = std::string(4, '\0');
  EXPECT_EQ(test::hex(hed_bytes(44)), test::hex(want.bytes().substr(0, 44)));
  // Reads the header written for track 5 into track 6, cleared first, so the values can only have
  // come through hed.
  trno[6] = trrhy[6] = trkey[6] = trst[6] = 0;
  thedread(6);
  EXPECT_EQ(trno[6], 40);
  EXPECT_EQ(trrhy[6], 0x80);
  EXPECT_EQ(trkey[6], 0xF4);
  EXPECT_EQ(trst[6], 0x83);
  EXPECT_STREQ(trkmemo[6], "Track memo of thirty-six characters!");
}
