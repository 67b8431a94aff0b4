// Data lines of the configuration reader: part and card tone lists with the
// tone lookup, direct tone names, bank regions, the rhythm table, and the
// table defaults and their copies into the song store.
#include <string>

#include "config_fixture.h"

namespace quil::test {
namespace {

std::string names(int first, int count, const char *stem = "T") {
  std::string s;
  for (int i = 0; i < count; ++i) s += (i ? "," : "") + std::string(stem) + std::to_string(first + i);
  return s;
}

TEST_F(ConfigTest, PartToneListAndLookup) {
  ASSERT_EQ(load("#PART=5,SC-55,SC,10\nPiano 1,,Piano 3\n"), 0);
  EXPECT_STREQ(tim_head[4], "SC-55");
  EXPECT_STREQ(tim_sym[4], "SC");
  EXPECT_STREQ(tim_names(4 * 128 + 10), "Piano 1");
  EXPECT_STREQ(tim_names(4 * 128 + 11), "");
  EXPECT_STREQ(tim_names(4 * 128 + 12), "Piano 3");
  EXPECT_STREQ(tim_names(4 * 128 + 13), "");
  // Only named tones have a record: the list is an empty record and two names.
  EXPECT_EQ(tim_top[4], 513);
  EXPECT_EQ(tim_name[515][0], 0);
}

TEST_F(ConfigTest, ListsRunOnAcrossLinesAndEndAtDefoffOrAt128) {
  ASSERT_EQ(load("#PART=6,A,A\na,b\nc  ,d\n#DEFOFF\ne\n"
                 "#PART=7,B,B\n" + names(0, 127) + "\nlast,ignored\nignored too\n"
                 "#CARD=2,SN-U110-02 Orchestral, Vol.2\nStrings,,Brass\n"),
            0);
  EXPECT_STREQ(tim_names(5 * 128 + 0), "a");
  EXPECT_STREQ(tim_names(5 * 128 + 2), "c");  // trailing blanks cut
  EXPECT_STREQ(tim_names(5 * 128 + 3), "d");
  EXPECT_STREQ(tim_names(5 * 128 + 4), "");   // after #DEFOFF
  EXPECT_STREQ(tim_names(6 * 128 + 126), "T126");
  EXPECT_STREQ(tim_names(6 * 128 + 127), "last");
  EXPECT_STREQ(card_name[2], "SN-U110-02 Orchestral, Vol.2");
  EXPECT_STREQ(tim_names((2 + 15) * 128 + 0), "Strings");
  EXPECT_STREQ(tim_names((2 + 15) * 128 + 2), "Brass");
  // No list takes the lines after the 128th tone.
  for (int r = 512; r < 512 + 140; ++r) EXPECT_NE(std::string(tim_name[r], strnlen(tim_name[r], 14)), "ignored") << r;
}

TEST_F(ConfigTest, PartNumberQuirksAndOffsets) {
  // The part number is read from the rest of the line: a final H makes it hex.
  ASSERT_EQ(load("#PART=12,SCH\n"), 0);
  EXPECT_STREQ(tim_head[17], "SCH");
  EXPECT_STREQ(tim_head[11], "");
  // Offsets outside 0-127 (parts 5 and up) and 0-511 (parts 1-4) are ignored.
  ASSERT_EQ(load("#PART=5,X,X,200\nzero\n#PART=2,Y,Y,600\nfirst\n#PART=401,Z,Z\nnone\n", 2, "b.cnf"), 0);
  EXPECT_STREQ(tim_names(4 * 128 + 0), "zero");
  EXPECT_STREQ(tim_names(192), "first");
  // Part names and symbols are cut to their fields.
  ASSERT_EQ(load("#PART=8,abcdefghijklmnopqrstuvwxyz,SYMBOL12\n", 2, "c.cnf"), 0);
  EXPECT_STREQ(tim_head[7], "abcdefghijklmnopqrstuvw");
  EXPECT_STREQ(tim_sym[7], "SYMBOL1");
}

TEST_F(ConfigTest, DirectToneNamesRunOnButStopBeforeTheToneLists) {
  ASSERT_EQ(load("#PART=5,L,L\nlisted\n#PART=1,LA,LA,3\nA,,B\n#PART=4,P,P,126\nx,y,z,w\n"), 0);
  EXPECT_STREQ(tim_head[0], "LA");
  EXPECT_STREQ(tim_names(3), "A");
  EXPECT_STREQ(tim_names(4), "");
  EXPECT_STREQ(tim_names(5), "B");
  EXPECT_STREQ(tim_names(510), "x");
  EXPECT_STREQ(tim_names(511), "y");
  // Names past record 511 would overwrite the tone lists: they are dropped.
  EXPECT_STREQ(tim_names(4 * 128 + 0), "listed");
  EXPECT_STREQ(tim_name[512], "");
}

TEST_F(ConfigTest, ToneRecordsNeverOverflow) {
  std::string text;
  for (int p = 5; p <= 100; ++p) text += "#PART=" + std::to_string(p) + ",P,P\n" + names(0, 128) + "\n";
  ASSERT_EQ(load(text), 0);
  EXPECT_STREQ(tim_names(4 * 128 + 5), "T5");
  // The table holds about 79 full lists; later parts get none.
  EXPECT_EQ(tim_top[99], 0);
  EXPECT_STREQ(tim_names(99 * 128 + 5), "");
  EXPECT_EQ(tim_name[TONE_RECORDS - 1][0], 0);
}

TEST_F(ConfigTest, BankRegions) {
  ASSERT_EQ(load("#GS_PBANK\n9,9,9,9,9\n"), 0);
  ASSERT_EQ(load("#GS_PBANK\n1,2,,500,-3\n#GM_RBANK\n7\n", 2, "b.cnf"), 0);
  EXPECT_EQ(gs_bank[896], 1);
  EXPECT_EQ(gs_bank[897], 2);
  EXPECT_EQ(gs_bank[898], 0);   // empty field stores 0
  EXPECT_EQ(gs_bank[899], 9);   // above 399: skipped, keeps the value
  EXPECT_EQ(gs_bank[900], -3);  // negative values are stored
  EXPECT_EQ(gs_bank[1280], 7);
  EXPECT_EQ(gs_mode[7], 0x80);
  EXPECT_EQ(gs_mode[10], 0xC0);
  // A region runs on into the next and stops at the end of the table.
  std::string many;
  for (int i = 0; i < 300; ++i) many += (i ? "," : "") + std::to_string(i % 100);
  ASSERT_EQ(load("#GS_PBANK\n" + many + "\n#GS_RGROUP\n" + many + "\n", 2, "c.cnf"), 0);
  EXPECT_EQ(gs_bank[896 + 129], 29);
  EXPECT_EQ(gs_bank[2176 + 127], 27);
  EXPECT_EQ(gs_mode[17], 0xC0);
  // Mode numbers keep the bank bits.
  ASSERT_EQ(load("#GS_MODE=5\n#GS_GMODE=2\n#GY_MODE=16\n", 2, "d.cnf"), 0);
  EXPECT_EQ(gs_mode[7], 0x85);
  EXPECT_EQ(gs_mode[16], 2);
  EXPECT_EQ(gs_mode[13], 0);
}

TEST_F(ConfigTest, RhythmTable) {
  ASSERT_EQ(load("#RHY_AS=B1,5,-1,0,100,3\nKick  ,36,2,Snare\n38,3\n"), 0);
  const u8 stest[6] = {17, 5, 255, 0, 100, 3};
  EXPECT_EQ(0, std::memcmp(rhy_stest, stest, 6));
  EXPECT_STREQ(defrhyna[0], "Kick  ");  // not trimmed
  EXPECT_EQ(defrhyno[0], 36);
  EXPECT_EQ(defrhyno[1], 2);
  EXPECT_STREQ(defrhyna[1], "Snare");
  EXPECT_EQ(defrhyno[2], 38);
  EXPECT_EQ(defrhyno[3], 3);
  // A number above 32 is channel 0 (off); entries past 31 are dropped.
  std::string many;
  for (int i = 0; i < 40; ++i) many += (i ? "," : "") + std::string("R") + std::to_string(i) + ",60,1";
  ASSERT_EQ(load("#RHY_AS=200\n" + many + "\n", 2, "b.cnf"), 0);
  EXPECT_EQ(rhy_stest[0], 0);
  EXPECT_STREQ(defrhyna[31], "R31");
}

TEST_F(ConfigTest, DefaultsAndSongStoreCopies) {
  EXPECT_STREQ(card_name[0], "NoUse <<PCM CARD>>");
  EXPECT_STREQ(card_name[16], " --------");
  EXPECT_EQ(gs_mode[16], 4);
  EXPECT_EQ(def_user_exc_data[7][23], 0xF7);
  EXPECT_EQ(init_exc_data[0], 0xFF);
  EXPECT_EQ(rfilt[4 * 15], 0);
  EXPECT_EQ(rfilt[4 * 16 + 1], 0x80);
  EXPECT_EQ(palet_dat[1], 0xE3B8);
  EXPECT_STREQ(mplay[1], "rcp -pbs");

  ASSERT_EQ(load("#GROUP_A=5,6\n#RHY_AS=A10\nKick,36,2\n#USER_EXC=3,F7,Three\n#FKEY_GT=99\n"), 0);
  asin_init();
  rhinit();
  user_exc_init();
  stgt_init();
  EXPECT_EQ(tim_asin[1], 5);
  EXPECT_EQ(tim_asin[2], 6);
  EXPECT_STREQ(rhyna[0], "Kick");
  EXPECT_EQ(rhyno[0], 36);
  EXPECT_STREQ(user_exc_memo[3], "Three");
  EXPECT_EQ(user_exc_data[3][0], 0xF7);
  EXPECT_EQ(stgt_tbl[10], 99);
  EXPECT_EQ(stgt_tbl[0], 192);
  rhyna[0][0] = 'X';
  rhinit2(0);
  EXPECT_STREQ(rhyna[0], "Kick");

  // A second definit keeps what it does not own.
  definit();
  EXPECT_EQ(tim_asin2[1], 5);
  EXPECT_STREQ(defrhyna[0], "Kick");
  EXPECT_EQ(stgt_def[10], 99);
}

TEST_F(ConfigTest, CmDataNamesAndPartAssignment) {
  // Memory timbre names come from the CM-64 data.
  std::memcpy(cm6 + 3636 + 256 * 2, "Timbre 3..EXTRA", 15);
  tim_name_read();
  EXPECT_STREQ(tim_names(130), "Timbre 3..");

  mdlflag = 1;
  for (int i = 1; i <= 32; ++i) tim_asin[i] = 5;
  tim_asin[1] = 2;
  tim_asin[2] = 0;
  tim_asin[17] = 1;
  for (int p = 0; p < 8; ++p) cm6[141 + p] = 16;  // LA parts off
  cm6[141] = 0;                                     // LA part 1 on A1
  cm6[149] = 9;                                     // rhythm on A10, assigned part 5 already
  cm6[22588] = 1;                                   // PCM part on A2
  for (int p = 1; p < 6; ++p) cm6[22588 + p] = 200;  // off: passed over
  asin_change();
  EXPECT_EQ(tim_asin[1], 1);   // part 2 removed, then the LA part
  EXPECT_EQ(tim_asin[2], 3);
  EXPECT_EQ(tim_asin[10], 5);
  EXPECT_EQ(tim_asin[17], 1);  // channels B are left alone
  // Only for a CM-64 module.
  mdlflag = 2;
  tim_asin[1] = 2;
  asin_change();
  EXPECT_EQ(tim_asin[1], 2);
}

}  // namespace
}  // namespace quil::test
