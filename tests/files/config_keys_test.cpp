// Key lines of the configuration reader: how keys are found, how values are
// read, and which keys act from which kind of file.
#include <functional>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "core/work_area.h"

namespace quil::test {
namespace {

// Small texts are written to files and read by defload, and the tests look at the globals it
// leaves behind. The table test pairs each text with a check that runs right after the load; since
// the settings are shared globals, they go back to their defaults before each case. Separate tests
// take the exclusive messages, the search in the data folder and the loading message. The mode
// passed to defload decides whether command and device keys act and whether the message appears.
struct key_case {
  const char *what;
  std::string text;
  std::function<void()> check;
  // 0 stands for a definition file, which the last case uses to show that command and device keys
  // are ignored there.
  int mode = 2;
};

TEST_F(ConfigTest, KeyLineCases) {
  // Some texts repeat a key to show which line wins: CARD_NO 17, 16, 17 leaves 16, because a value
  // out of range neither replaces nor clears the earlier one.
  const std::vector<key_case> cases = {
      {"spaces before = go, the one after stays", "#MODULE = SC-55\n",
       [] { EXPECT_STREQ(module, " SC-55"); }},
      {"switch in upper case", "#FSEL_MOV=OFF\n", [] { EXPECT_EQ(cnfflag, CNF_FSEL_MOV_OFF); }},
      {"switch in lower case", "#fsel_mov=off\n", [] { EXPECT_EQ(cnfflag, CNF_FSEL_MOV_OFF); }},
      {"keys are substrings", "#FSEL_MOV=OFFX\n", [] { EXPECT_EQ(cnfflag, CNF_FSEL_MOV_OFF); }},
      {"a key after double-byte text", "#X\x82\xA0#FSEL_MOV=OFF\n", [] { EXPECT_EQ(cnfflag, CNF_FSEL_MOV_OFF); }},
      {"a # that is a trail byte begins no key", "#X\x81#FSEL_MOV=OFF\n", [] { EXPECT_EQ(cnfflag, 0u); }},
      {"RHY_TRK=ON only", "#RHY_TRK=ON\n", [] { EXPECT_EQ(cmdflag, u32{CMD_RHY_TRK_ON}); }},
      {"RHY_TRK=OFF only", "#RHY_TRK=OFF\n", [] { EXPECT_EQ(cmdflag, u32{CMD_RHY_TRK_OFF}); }},
      {"switches only add bits", "#PROG_MIN=1\n#TONENAME=OFF\n#ENTER=OFF\n",
       [] { EXPECT_EQ(cmdflag, u32{CMD_PROG_MIN_1 | CMD_TONENAME_OFF}); }},
      {"TIME_LAG below range ignored", "#TIME_LAG=99\n", [] { EXPECT_EQ(tm_lag, 0); }},
      {"TIME_LAG at range taken", "#TIME_LAG=100\n", [] { EXPECT_EQ(tm_lag, 100); }},
      {"final H reads hexadecimal", "#TIME_LAG=100H\n", [] { EXPECT_EQ(tm_lag, 256); }},
      {"leading $ reads hexadecimal", "#TIME_LAG=$200\n", [] { EXPECT_EQ(tm_lag, 512); }},
      {"LSP_WAIT -1 taken", "#LSP_WAIT=-1\n", [] { EXPECT_EQ(lsp_wait, -1); }},
      {"LSP_WAIT 16 ignored", "#LSP_WAIT=16\n", [] { EXPECT_EQ(lsp_wait, 1); }},
      {"empty value sets nothing", "#EDIT_MODE=3\n#EDIT_MODE=\n", [] { EXPECT_EQ(inpmode, 3); }},
      {"CARD_NO 17 ignored, 16 taken", "#CARD_NO=17\n#CARD_NO=16\n#CARD_NO=17\n",
       [] { EXPECT_EQ(card_no, 16); }},
      {"MPLAY from entry 0", "#MPLAY=0,a,b\n", [] {
         EXPECT_STREQ(mplay[0], "a");
         EXPECT_STREQ(mplay[1], "b");
         EXPECT_STREQ(mplay[9], "rcp -ps");
       }},
      {"MPLAY selector : is entry 10", "#MPLAY=:,x\n", [] { EXPECT_STREQ(mplay[10], "x"); }},
      {"MPLAY empty field keeps the entry", "#MPLAY=0,,c\n", [] {
         // The empty first field still uses up entry 0, so c lands in entry 1.
         EXPECT_STREQ(mplay[1], "c");
         EXPECT_STREQ(mplay[0], "");
       }},
      {"MPLAY cuts to 15 characters", "#MPLAY=2,0123456789abcdefgh\n",
       [] { EXPECT_STREQ(mplay[2], "0123456789abcde"); }},
      {"PALET index and hex value", "#PALET3=$7C00\n", [] {
         EXPECT_EQ(palet_dat[3], 0x7C00);
         EXPECT_EQ(palet_dat[4], 0x5AD6);
       }},
      {"PALET list runs up to 15", "#PALET14=1,2,3,4\n", [] {
         // Values 3 and 4 would need entries 16 and 17 and are dropped.
         EXPECT_EQ(palet_dat[14], 1);
         EXPECT_EQ(palet_dat[15], 2);
       }},
      {"GROUP_B", "#GROUP_B=5,6\n", [] {
         EXPECT_EQ(tim_asin2[17], 5);
         EXPECT_EQ(tim_asin2[18], 6);
         EXPECT_EQ(tim_asin2[1], 0);
       }},
      {"GROUP_A runs on into group B", "#GROUP_A=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1,2\n", [] {
         // Seventeen values: the 16th is 1 and fills index 16, the 17th is 2 and goes to the first
         // place of group B.
         EXPECT_EQ(tim_asin2[1], 1);
         EXPECT_EQ(tim_asin2[16], 1);
         EXPECT_EQ(tim_asin2[17], 2);
       }},
      {"comment lines and comments after a value", "*comment #MODULE=Y\n#MODULE=X * note\n",
       [] { EXPECT_STREQ(module, "X"); }},
      {"\\* is a star", "#COMMENT=5\\*3\n", [] { EXPECT_STREQ(comment, "5*3"); }},
      {"TAB dropped, control characters become spaces", "#MODULE=\tA\tB\x01" "C\n",
       [] { EXPECT_STREQ(module, "AB C"); }},
      {"#END stops reading", "#COMMENT=a\n#END\n#COMMENT=b\n#MODULE=c\n", [] {
         EXPECT_STREQ(comment, "a");
         EXPECT_STREQ(module, "");
       }},
      {"CR, CR LF, LF CR and LF all end lines", "#MODULE=a\r#COMMENT=b\r\n#TIME_LAG=300\n\r#VIS_RESO=5",
       [] {
         EXPECT_STREQ(module, "a");
         EXPECT_STREQ(comment, "b");
         EXPECT_EQ(tm_lag, 300);
         // The last line has no line end and is still read.
         EXPECT_EQ(vis_reso, 5);
       }},
      {"text values are cut to their field", "#COMMENT=" + std::string(200, 'c') + "\n",
       [] { EXPECT_EQ(std::string(comment), std::string(63, 'c')); }},
      {"a line over 1023 characters is cut, the next line is read",
       "#MODULE=" + std::string(3000, 'm') + "#COMMENT=no\n#COMMENT=yes\n", [] {
         EXPECT_EQ(std::string(module), std::string(63, 'm'));
         EXPECT_STREQ(comment, "yes");
       }},
      {"path keys only fill empty paths", "#PRT_PATH=/a\n#PRT_PATH=/b\n#TRK_PATH=/t/\n", [] {
         EXPECT_STREQ(prt_path, "/a");
         EXPECT_STREQ(trk_path, "/t/");
       }},
      {"RHY_VEL skips values above 127 but uses their place", "#RHY_VEL=200,5\n", [] {
         // 200 is skipped and entry 1 keeps its default 14, while 5 still goes to entry 2.
         EXPECT_EQ(rhy_vel[1], 14);
         EXPECT_EQ(rhy_vel[2], 5);
       }},
      {"FKEY_ST runs on into the gate times", "#FKEY_ST=1,2,3,4,5,6,7,8,9,10,11,12\n", [] {
         EXPECT_EQ(stgt_def[9], 10);
         // The ten ST values are entries 0 to 9, so the 11th value overwrites the first gate time,
         // 188.
         EXPECT_EQ(stgt_def[10], 11);
         EXPECT_EQ(stgt_def[11], 12);
         EXPECT_EQ(stgt_def[12], 92);
       }},
      {"FKEY_VE stops at index 29", "#FKEY_VE=1,2,3,4,5,6,7,8,9,10,11,12\n", [] {
         // The list starts at index 20, so its tenth value fills 29, and 11 and 12 are dropped;
         // entry 0 keeps 192.
         EXPECT_EQ(stgt_def[29], 10);
         EXPECT_EQ(stgt_def[0], 192);
       }},
      {"REC_MET", "#REC_MET=1,300\n", [] {
         EXPECT_EQ(rec_met[0], 1);
         // 300 does not fit in a byte and becomes 44.
         EXPECT_EQ(rec_met[1], 300 & 0xFF);
         EXPECT_EQ(rec_met[2], 64);
       }},
      {"ID words add module bits; SC88 makes a GS module", "#ID=CM64 SC88\n", [] {
         EXPECT_EQ(mdlflag, 3);
         EXPECT_EQ(rcd->module_type, 1);
       }},
      {"ID CM64 makes module kind 0", "#ID=CM64\n", [] { EXPECT_EQ(rcd->module_type, 0); }},
      {"MUTE and INIT choices", "#MUTE=CM64\n#INIT=SC88\n", [] {
         EXPECT_EQ(rcd->mute_mode, 1);
         EXPECT_EQ(rcd->init_mode, 4);
       }},
      {"program line with an escaped comma",
       "#PROGRAM=B,Title\\, more ,ms,cmd %f  ,rcp\n", [] {
         EXPECT_STREQ(chcom_s[1], "Title, more");
         EXPECT_STREQ(chcom_c[1], "ms");
         // Title and command share one row of chcom_s, the command starting at offset 50; the
         // blanks after it are cut.
         EXPECT_STREQ(chcom_s[1] + 50, "cmd %f");
         EXPECT_STREQ(chcom_c[1] + 16, "rcp");
       }},
      {"SUBPROG letters are entries 26-51", "#SUBPROG=C,T,m,c,e\n", [] { EXPECT_STREQ(chcom_s[28], "T"); }},
      {"program line without a command sets nothing", "#PROGRAM=A,Title,m\n",
       [] { EXPECT_STREQ(chcom_s[0], ""); }},
      {"stored patterns: S and a letter is the shifted entry", "#FIND=SB,Title  ,  C4 D4  \n", [] {
         // Each key has 52 entries, 26 plain and 26 shifted: FIND is the third set, at 104, and
         // shifted B is 26 + 1, so the index is 131.
         EXPECT_STREQ(repl_t[2 * 52 + 27], "Title");
         EXPECT_STREQ(repl_d[2 * 52 + 27], "C4 D4");
       }},
      {"stored patterns: a space and a letter", "#REPLACE= C,t,p\n", [] {
         EXPECT_STREQ(repl_t[2], "t");
         EXPECT_STREQ(repl_d[2], "p");
       }},
      {"stored pattern without two commas is ignored", "#DELETE=A,t\n",
       [] { EXPECT_STREQ(repl_t[52], ""); }},
      {"player needs a digit and a name", "#PLAYER=x p\n#PLAYER=2\n#PLAYER=G q\n", [] {
         EXPECT_EQ(player_flag, 0);
         EXPECT_STREQ(player_name, "");
       }},
      {"player flag in hexadecimal", "#PLAYER=C hex\n", [] {
         EXPECT_EQ(player_flag, 12);
         EXPECT_STREQ(player_name, "hex");
       }},
      {"player flag in lower case", "#PLAYER=f low\n", [] {
         EXPECT_EQ(player_flag, 15);
         EXPECT_STREQ(player_name, "low");
       }},
      {"player from a configuration file", "#PLAYER=1 rcdplay -q\n#MIDI_PORT=/dev/midi1\n", [] {
         EXPECT_EQ(player_flag, 1);
         EXPECT_STREQ(player_name, "rcdplay -q");
         EXPECT_STREQ(midi_port_name, "/dev/midi1");
       }},
      {"player flags as a hexadecimal digit", "#PLAYER=A pipes\n", [] {
         EXPECT_EQ(player_flag, 10);
         EXPECT_STREQ(player_name, "pipes");
       }},
      {"lower-case hexadecimal digit", "#PLAYER=e files and pipes\n", [] { EXPECT_EQ(player_flag, 14); }},
      {"highest digit", "#PLAYER=F all\n", [] { EXPECT_EQ(player_flag, 15); }},
      {"no digit past F", "#PLAYER=G p\n", [] { EXPECT_STREQ(player_name, ""); }},
      {"command and device keys do nothing in a definition file",
       "#PLAYER=1 p\n#MIDI_PORT=/dev/x\n#MPLAY=0,evil\n#PROGRAM=A,t,m,rm -rf ~,e\n#MODULE=ok\n",
       [] {
         EXPECT_STREQ(player_name, "");
         EXPECT_STREQ(midi_port_name, "");
         EXPECT_STREQ(mplay[0], "");
         EXPECT_STREQ(chcom_s[0] + 50, "");
         // An ordinary key still acts, which shows that the file was read and the others were
         // passed over.
         EXPECT_STREQ(module, "ok");
       },
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole table, so without this a value set by one case would still be
    // there in the next.
    config_reset(dir.path + "/data");
    // Ignored lines are no error, so 0 is wanted for each case; a failure here ends the whole
    // table.
    ASSERT_EQ(load(c.text, c.mode), 0);
    c.check();
  }
}

TEST_F(ConfigTest, ExclusiveLines) {
  ASSERT_EQ(load("#USER_EXC=0,41 10 42 12 CS 40 00 7F 00 SS F7,GS Reset\n"
                 "#USER_EXC=1,gt ve ch 7,ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
                 "#USER_EXC=2,41 42\n"
                 "#USER_EXC=8,41,out of range\n"
                 "#INIT_EXC=F0 41 10 42 12 CS 40 00 7F 00 SS F7\n"),
            0);
  // CS and SS are kept as the marks 83H and 84H, and an end mark F7H is added even though the text
  // already ends in F7.
  const u8 gs_reset[] = {0x41, 0x10, 0x42, 0x12, 0x83, 0x40, 0x00, 0x7F, 0x00, 0x84, 0xF7, 0xF7};
  // Compared as bytes because the message contains zeros, where a string compare would stop.
  EXPECT_EQ(0, std::memcmp(def_user_exc_data[0], gs_reset, sizeof gs_reset));
  EXPECT_STREQ(def_user_exc_memo[0], "GS Reset");
  // gt, ve and ch become 80H to 82H, and the single digit 7 is read as 07H.
  const u8 placeholders[] = {0x80, 0x81, 0x82, 0x07, 0xF7};
  EXPECT_EQ(0, std::memcmp(def_user_exc_data[1], placeholders, sizeof placeholders));
  EXPECT_STREQ(def_user_exc_memo[1], "ABCDEFGHIJKLMNOPQRSTUVWX");  // cut to 24
  EXPECT_EQ(def_user_exc_data[2][0], 0xF7);                      // no second comma: nothing
  EXPECT_EQ(def_user_exc_memo[2][0], 0);
  // Here CS leaves no byte and SS is worked out at once: 40H + 00H + 7FH + 00H = BFH, whose low 7
  // bits are 3FH, and 80H - 3FH = 41H. FFH ends the stored message.
  const u8 init[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7, 0xFF};
  EXPECT_EQ(0, std::memcmp(init_exc_data, init, sizeof init));

  // A later line replaces the message; bytes past 256 are dropped.
  std::string many = "#INIT_EXC=";
  for (int i = 0; i < 300; ++i) many += "01 ";
  ASSERT_EQ(load(many + "\n#INIT_EXC=F0 CS 7F SS F7\n", 2, "b.cnf"), 0);
  // Only 7FH is summed, so SS gives 80H - 7FH = 01H, and the end mark moves up to close the
  // shorter message.
  const u8 short_init[] = {0xF0, 0x7F, 0x01, 0xF7, 0xFF};
  EXPECT_EQ(0, std::memcmp(init_exc_data, short_init, sizeof short_init));
  ASSERT_EQ(load(many + "\n", 2, "c.cnf"), 0);
  EXPECT_EQ(init_exc_data[255], 0x01);
  // The end mark follows the 256 kept bytes, so the buffer needs room for 257.
  EXPECT_EQ(init_exc_data[256], 0xFF);
}

TEST_F(ConfigTest, MissingFileAndDataFolderFallback) {
  EXPECT_EQ(defload(dir.file("none.cnf").c_str(), 2), -1);
  EXPECT_STREQ(module, "");
  // A name that does not open is looked for in the data folder by its last
  // component.
  dir.write("data/other.def", "#MODULE=from data\n");
  // The folder /nonexistent/dir is dropped and only other.def is looked up in the data folder that
  // config_reset set.
  ASSERT_EQ(defload("/nonexistent/dir/other.def", 0), 0);
  EXPECT_STREQ(module, "from data");
  EXPECT_EQ(std::string(defload_opened()), dir.file("data/other.def"));
}

TEST_F(ConfigTest, LoadingMessageOnlyFromTheMenu) {
  load("#MODULE=a\n", 0);
  // The quiet load is checked first, so a message from the menu load cannot be in this output.
  EXPECT_EQ(take_output().find("Loading config file."), std::string::npos);
  load("#MODULE=a\n", 1);
  EXPECT_NE(take_output().find("Loading config file."), std::string::npos);
}

}  // namespace
}  // namespace quil::test
