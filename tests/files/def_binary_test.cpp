// The binary definition file: mkdfb writes what the text reader read, the
// binary reader gives back the same tables, and a damaged file is refused
// before any table changes (in-process, at start-up and from UNIT SEL).
#include <functional>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "core/work_area.h"
#include "files/def_binary.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The installed folder is used because the .dfb form is found there, while the text form is read
// from the source tree.
std::string installed(const std::string &name) { return std::string(QUIL_BIN_DIR) + "/../share/quil/conf/" + name; }

// Every table a definition file reaches, with its name for the report.
struct table_ref {
  const char *name;
  // Points at the live global, not at a copy, so fresh can clear a table through it and take can
  // read its present bytes.
  void *p;
  std::size_t n;
};

// Snapshots have no names of their own: take and expect_same match tables by position in this
// list, so the order must be the same on each call. The last three entries take addresses inside
// rcd, so core_setup must have run before the first call. A table added to the definition file
// format needs an entry here, or a difference in it goes unseen.
std::vector<table_ref> def_tables() {
  return {{"tim_head", tim_head, sizeof tim_head},
          {"tim_sym", tim_sym, sizeof tim_sym},
          {"tim_name", tim_name, sizeof tim_name},
          {"tim_top", tim_top, sizeof tim_top},
          {"card_name", card_name, sizeof card_name},
          {"gs_bank", gs_bank, sizeof gs_bank},
          {"gs_mode", gs_mode, sizeof gs_mode},
          {"tim_asin2", tim_asin2, sizeof tim_asin2},
          {"defrhyna", defrhyna, sizeof defrhyna},
          {"defrhyno", defrhyno, sizeof defrhyno},
          {"def_user_exc_memo", def_user_exc_memo, sizeof def_user_exc_memo},
          {"def_user_exc_data", def_user_exc_data, sizeof def_user_exc_data},
          {"init_exc_data", init_exc_data, sizeof init_exc_data},
          {"module", module, sizeof module},
          {"mdlflag", &mdlflag, sizeof mdlflag},
          {"lsp_wait", &lsp_wait, sizeof lsp_wait},
          {"card_no", &card_no, sizeof card_no},
          {"rec_met", rec_met, sizeof rec_met},
          {"rhy_stest", rhy_stest, sizeof rhy_stest},
          {"mute_mode", &rcd->mute_mode, sizeof rcd->mute_mode},
          {"init_mode", &rcd->init_mode, sizeof rcd->init_mode},
          {"module_type", &rcd->module_type, sizeof rcd->module_type}};
}

using snapshot = std::vector<std::string>;

snapshot take() {
  snapshot s;
  // Pointer and length are both given so that the copy runs past zero bytes. What lies behind the
  // end of a name is therefore compared too.
  for (const auto &t : def_tables()) s.emplace_back(static_cast<const char *>(t.p), t.n);
  return s;
}

// Compares two snapshots made by take and reports each table that differs, with the offset of its
// first differing byte. The failures are not fatal, so one run shows the whole extent of a
// mismatch.
void expect_same(const snapshot &a, const snapshot &b, const std::string &what) {
  auto tables = def_tables();
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (a[i] == b[i]) continue;
    // The search needs no bound: both strings have the table's size and are known to differ, so a
    // differing byte exists before the end.
    std::size_t at = 0;
    while (a[i][at] == b[i][at]) ++at;
    ADD_FAILURE() << what << ": " << tables[i].name << " differs from byte " << at;
  }
}

// The state of a process before start-up reads any file: every table zero,
// then the defaults.
void fresh(const std::string &data_folder) {
  // def_tables dereferences rcd, so the work area must exist before the loop below. The tables are
  // zeroed before config_reset because the defaults do not cover everything: part symbols, for
  // one, would survive from an earlier test.
  if (!rcd) core_setup();
  for (const auto &t : def_tables()) std::memset(t.p, 0, t.n);
  config_reset(data_folder);
}

// def_bload rewrites the name it is given, so it gets a writable buffer of PATH_SIZE instead of
// the caller's string. The rewritten name is dropped here; NamesAndPlaces calls def_bload directly
// to see it.
int bload(const std::string &path, int mode) {
  char name[PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", path.c_str());
  return def_bload(name, mode);
}

// The binary form of a text definition file, made by mkdfb.
std::string compile(const temp_dir &d, const std::string &text) {
  // Each call overwrites in.def and in.dfb in the folder. Tests rely on both files staying there
  // after the call, and must copy the returned bytes elsewhere to keep an earlier result. mkdfb
  // runs as its own process, so the tables of the test process are not touched.
  d.write("in.def", text);
  auto r = run_program("mkdfb", {d.file("in.def"), d.file("in.dfb")});
  EXPECT_EQ(r.status, 0) << r.out;
  return file_bytes(d.file("in.dfb"));
}

// Stores a word with its high byte first: 400 is 0x0190 and becomes 01 90. Negative values go in
// as their low 16 bits.
void put16(std::string &f, int at, int v) {
  f[static_cast<std::size_t>(at)] = static_cast<char>(v >> 8);
  f[static_cast<std::size_t>(at) + 1] = static_cast<char>(v);
}

// The casts to unsigned char keep bytes from 0x80 up from being sign-extended. The result is 0 to
// 65535, so a stored -2 reads as 0xFFFE.
int get16(const std::string &f, int at) {
  return static_cast<unsigned char>(f[static_cast<std::size_t>(at)]) << 8 |
         static_cast<unsigned char>(f[static_cast<std::size_t>(at) + 1]);
}

// A definition file that reaches every table and every key of the binary form.
const char *const k_full_def =
    "#MODULE=Full Module\n#ID=CM64\n#MUTE=CM64\n#INIT=SC88\n#LSP_WAIT=-1\n#CARD_NO=3\n"
    "#REC_MET=9,255,37,3,100,36,3,127,1,2\n"
    "#RHY_AS=B1,5,8,0,100,0\nKick,36,2,Snare Drum 14ch,38,3\n"
    "#USER_EXC=3,41 10 GT VE CH F7,Three\n#INIT_EXC=F0 41 10 42 12 CS 40 00 7F 00 SS F7\n"
    "#GROUP_A=1,2,3,4\n#GROUP_B=9,10\n"
    "#PART=1,Preset A,PA,0\nPiano A,Piano B,,Organ A\n"
    "#PART=2,Rhythm,RH,0\nKit 1,Kit 2\n"
    "#PART=4,Part four,P4,10\nFar\n"
    "#CARD=2,SN-U110-02 Pipe Organ\nPipe 1,,Pipe 3\n"
    "#PART=7,GS Capital,GS,0\nCap 0,Cap 1\n"
    "#GS_PBANK\n7,7,,8\n#GS_MODE=3\n#GS_GMODE=2\n#GM_RBANK\n10,-1\n"
    "#PART=400,Last Part Name 20 ch,LS,120\nLast 120,,Last 122\n";

class DefBinary : public ::testing::Test {
 protected:
  temp_dir dir;
  // Must stay declared after dir, because its initialiser calls dir.file and members are built in
  // order of declaration.
  std::string data = dir.file("data");
  void SetUp() override { fresh(data); }
  // Loads the text file and the binary file, each into a fresh state after
  // prepare, and compares every table.
  void expect_identical(const std::string &def, const std::string &dfb, const std::string &what,
                        const std::function<void()> &prepare = [] {}) {
    // Both halves start from the same state, and prepare runs after fresh because fresh would wipe
    // what it sets. The binary form is loaded last, so when this returns the tables hold its
    // result, and callers can check single values against it.
    fresh(data);
    prepare();
    ASSERT_EQ(defload(def.c_str(), 0), 0) << what;
    snapshot text = take();
    fresh(data);
    prepare();
    ASSERT_EQ(bload(dfb, 0), 0) << what;
    expect_same(text, take(), what);
  }
};

TEST_F(DefBinary, ShippedTextAndBinaryGiveIdenticalTables) {
  std::string def = std::string(QUIL_SOURCE_DIR) + "/data/conf/quil2.def";
  std::string dfb = installed("quil2.dfb");
  // The second call puts the shipped configuration underneath, as at start-up, so that the two
  // forms must also agree on values which they inherit and do not set.
  expect_identical(def, dfb, "after the defaults");
  expect_identical(def, dfb, "after the shipped configuration",
                   [] { ASSERT_EQ(defload(installed("quil2.cnf").c_str(), 2), 0); });
  // The comparison sees the definitions: the shipped file fills them.
  EXPECT_STREQ(module, "GS / General MIDI");
  EXPECT_STREQ(tim_names(4 * 128 + 0), "Grand Piano");
  EXPECT_STREQ(tim_names(5 * 128 + 25), "Analog Kit");
  EXPECT_STREQ(defrhyna[31], "Claves");
}

TEST_F(DefBinary, EveryKeyOfTheBinaryFormRoundTrips) {
  compile(dir, k_full_def);
  expect_identical(dir.file("in.def"), dir.file("in.dfb"), "every key");
  // The name is exactly 20 bytes long, the longest the binary form carries, and part 400 is the
  // last slot, index 399.
  EXPECT_STREQ(tim_head[399], "Last Part Name 20 ch") << "part names keep 20 bytes";
  EXPECT_EQ(lsp_wait, -1);
  EXPECT_EQ(rcd->mute_mode, 1);
  EXPECT_EQ(rcd->init_mode, 4);
  // The list of part 400 starts at offset 120 and its second field is empty, so the third field is
  // tone 122.
  EXPECT_STREQ(tim_names(399 * 128 + 122), "Last 122");
  // PCM cards follow the parts at slot card + 15: card 2 is slot 17, and the third field of its
  // list is tone 2.
  EXPECT_STREQ(tim_names(17 * 128 + 2), "Pipe 3");

  // Keys a file does not give leave the values before it, in both forms.
  compile(dir, "#MODULE=Plain\n#PART=5,Plain,PL,0\nOne,Two\n");
  // The values set here are given by neither form of the file. They survive the binary load only
  // if the file can say "not given" for a key instead of storing a default.
  expect_identical(dir.file("in.def"), dir.file("in.dfb"), "keys not given", [] {
    lsp_wait = 5;
    card_no = 3;
    rcd->mute_mode = 7;
    rcd->init_mode = 6;
    std::strcpy(tim_sym[10], "old");  // symbols are not reset between files
  });
  EXPECT_STREQ(tim_sym[10], "old");
  EXPECT_EQ(lsp_wait, 5);
  EXPECT_EQ(card_no, 3);
  EXPECT_EQ(rcd->mute_mode, 7);
}

TEST_F(DefBinary, WordTablesAreBigEndian) {
  std::string f = compile(dir, "#GS_PBANK\n5,300\n#GS_MODE=3\n#GM_RBANK\n-2\n");
  // The file holds only a stretch of gs_bank, so an entry lies at twice its distance from
  // GS_BANK_FIRST. With the first index 512, entry 896 is word 384, at byte 768 of the table.
  EXPECT_EQ(get16(f, dfb::GS_BANK + 2 * (896 - dfb::GS_BANK_FIRST)), 5);
  EXPECT_EQ(get16(f, dfb::GS_BANK + 2 * (897 - dfb::GS_BANK_FIRST)), 300);
  EXPECT_EQ(get16(f, dfb::GS_BANK + 2 * (1280 - dfb::GS_BANK_FIRST)), 0xFFFE);
  // Opening the #GS_PBANK region sets 0x80 in the mode word and #GS_MODE=3 fills the low bits,
  // which gives 0x83. Entry 16 below is not named in the text, so the file carries its default, 4.
  EXPECT_EQ(get16(f, dfb::GS_MODE + 2 * (7 - dfb::GS_MODE_FIRST)), 0x83);
  EXPECT_EQ(get16(f, dfb::GS_MODE + 2 * (16 - dfb::GS_MODE_FIRST)), 4);
  // Reading back must restore the sign: the word 0xFFFE has to arrive in gs_bank as -2, not 65534.
  ASSERT_EQ(bload(dir.file("in.dfb"), 0), 0);
  EXPECT_EQ(gs_bank[897], 300);
  EXPECT_EQ(gs_bank[1280], -2);
  EXPECT_EQ(gs_mode[7], 0x83);
}

struct field_case {
  const char *what;
  // Edits a private copy of a valid file's bytes; check then looks at the tables after that copy
  // has been loaded.
  std::function<void(std::string &)> patch;
  std::function<void()> check;
};

TEST_F(DefBinary, FieldValues) {
  const std::string base = compile(dir, "#MODULE=Base\n#PART=5,Five,V,0\nA,B\n");
  const int part0 = dfb::FIXED;
  // Builds a patch that sets one byte. Offset and value are captured by copy, since the patch is
  // run long after this call has returned.
  auto byte = [](int at, int v) { return [at, v](std::string &f) { f[static_cast<std::size_t>(at)] = static_cast<char>(v); }; };
  const std::vector<field_case> cases = {
      {"set-up stretch 0", byte(dfb::LSP_WAIT, 0), [] { EXPECT_EQ(lsp_wait, 0); }},
      {"set-up stretch 15", byte(dfb::LSP_WAIT, 15), [] { EXPECT_EQ(lsp_wait, 15); }},
      {"set-up stretch 16 is not given", byte(dfb::LSP_WAIT, 16), [] { EXPECT_EQ(lsp_wait, 9); }},
      {"set-up stretch 127 is not given", byte(dfb::LSP_WAIT, 127), [] { EXPECT_EQ(lsp_wait, 9); }},
      {"set-up stretch 0x80 is -1", byte(dfb::LSP_WAIT, 0x80), [] { EXPECT_EQ(lsp_wait, -1); }},
      {"set-up stretch 0xFF is -1", byte(dfb::LSP_WAIT, 0xFF), [] { EXPECT_EQ(lsp_wait, -1); }},
      {"metronome byte 0x90 is 255", byte(dfb::REC_MET + 2, 0x90), [] { EXPECT_EQ(rec_met[2], 255); }},
      {"sound-test byte 0x80 is 255", byte(dfb::RHY_STEST + 4, 0x80), [] { EXPECT_EQ(rhy_stest[4], 255); }},
      {"card 16", byte(dfb::CARD_NO, 16), [] { EXPECT_EQ(card_no, 16); }},
      {"card 17 is ignored", byte(dfb::CARD_NO, 17), [] { EXPECT_EQ(card_no, 2); }},
      {"mute 3", byte(dfb::MUTE, 3), [] { EXPECT_EQ(rcd->mute_mode, 2); }},
      {"mute 4 is not given", byte(dfb::MUTE, 4), [] { EXPECT_EQ(rcd->mute_mode, 7); }},
      {"init 5", byte(dfb::INIT, 5), [] { EXPECT_EQ(rcd->init_mode, 4); }},
      {"init 4 is not given", byte(dfb::INIT, 4), [] { EXPECT_EQ(rcd->init_mode, 6); }},
      {"bank entry 400 is 0", [](std::string &f) { put16(f, dfb::GS_BANK + 2 * 400, 400); },
       [] { EXPECT_EQ(gs_bank[912], 0); }},
      {"bank entry -1 stays", [](std::string &f) { put16(f, dfb::GS_BANK + 2 * 400, 0xFFFF); },
       [] { EXPECT_EQ(gs_bank[912], -1); }},
      {"tone list index 10240 is 0", [=](std::string &f) { put16(f, part0 + dfb::PART_TOP, 10240); },
       [] { EXPECT_EQ(tim_top[4], 0); }},
      {"part index 400 is passed over", [=](std::string &f) { put16(f, part0 + dfb::PART_INDEX, 400); },
       [] {
         // The valid indexes are 0 to 399. A record outside them is skipped whole, so part 5 gets
         // neither name nor symbol, and the symbol preset by the loop stays.
         EXPECT_STREQ(tim_head[4], "");
         EXPECT_STREQ(tim_sym[4], "old");
       }},
      {"full module name ends after 32 bytes",
       [](std::string &f) { f.replace(dfb::MODULE, 32, std::string(32, 'M')); },
       [] {
         // The field has no room for a zero byte, so the reader must end the name itself. Byte 40
         // still holds the loop's filler, which shows that the store stops after the terminator.
         EXPECT_EQ(std::string(module), std::string(32, 'M'));
         EXPECT_EQ(module[40], 'x') << "bytes after the field keep their values";
       }},
      {"full part name ends after 20 bytes", [=](std::string &f) { f.replace(part0, 20, std::string(20, 'P')); },
       [] { EXPECT_EQ(std::string(tim_head[4]), std::string(20, 'P')); }},
      {"full rhythm name ends after 14 bytes",
       [](std::string &f) { f.replace(dfb::RHYTHM, 14, std::string(14, 'R')); },
       [] { EXPECT_EQ(std::string(defrhyna[0]), std::string(14, 'R')); }},
      {"initialisation exclusive of 256 bytes is ended",
       [](std::string &f) { f.replace(dfb::INIT_EXC, 256, std::string(256, '\x41')); },
       [] {
         EXPECT_EQ(init_exc_data[255], 0x41);
         // The 256 bytes of the field hold no end mark here, so the reader sets 0xFF one place
         // behind them, at index 256.
         EXPECT_EQ(init_exc_data[256], 0xFF);
       }},
      {"no parts and no tone records", [](std::string &f) {
         // Equal start and end make an empty tone range. The old part and tone bytes stay at the
         // end of the file, which shows that surplus bytes are accepted.
         put16(f, dfb::PARTS_COUNT, 0);
         put16(f, dfb::TONE_START, get16(f, dfb::TONE_END));
       },
       [] {
         EXPECT_STREQ(tim_head[4], "");
         EXPECT_STREQ(tim_sym[4], "old");
         EXPECT_EQ(tim_top[4], 0);
         EXPECT_STREQ(module, "Base");
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string f = base;
    c.patch(f);
    dir.write("case.dfb", f);
    // The order matters: fresh zeroes the tables, so the marker values follow it. They differ from
    // what the cases store, so a field that is "not given" shows as 9, 2, 7 or 6 left in place.
    fresh(data);
    lsp_wait = 9;
    card_no = 2;
    rcd->mute_mode = 7;
    rcd->init_mode = 6;
    std::strcpy(tim_sym[4], "old");
    std::memset(module, 'x', sizeof module - 1);
    ASSERT_EQ(bload(dir.file("case.dfb"), 1), 0);
    c.check();
  }
}

// Given when the first 16 bytes are missing or different; this is checked before any size or
// count, so an empty file gets it too.
const char *const k_bad_id = "Invalid version number of config file.";
// Given when the identification is right but the sizes, counts or names behind it do not fit
// together.
const char *const k_invalid = "Invalid config file.";

struct damage_case {
  const char *what;
  std::function<void(std::string &)> damage;
  const char *message;
};

// Damaged forms of a valid file with two parts and some tone records.
std::vector<damage_case> damage_cases() {
  // Part records of 32 bytes follow the fixed block. The last case spoils the second record, part0
  // + 32, behind a good first one: a reader that stored records while checking them would already
  // have changed part 5.
  const int part0 = dfb::FIXED;
  return {
      {"empty", [](std::string &f) { f.clear(); }, k_bad_id},
      {"shorter than the identification", [](std::string &f) { f.resize(15); }, k_bad_id},
      {"wrong identification", [](std::string &f) { f[15] = '2'; }, k_bad_id},
      {"shorter than the fixed block", [](std::string &f) { f.resize(dfb::FIXED - 1); }, k_invalid},
      {"tone records cut", [](std::string &f) { f.pop_back(); }, k_invalid},
      {"one part record too many", [](std::string &f) { put16(f, dfb::PARTS_COUNT, get16(f, dfb::PARTS_COUNT) + 1); },
       k_invalid},
      {"401 part records", [](std::string &f) {
         // The appended 401 * 32 bytes make the file long enough for the count, so it is the limit
         // of 400 parts that refuses it and not a lack of data.
         put16(f, dfb::PARTS_COUNT, 401);
         f.append(401 * 32, '\0');
       },
       k_invalid},
      {"tone records end past the table", [](std::string &f) {
         // The range is only two records long, 10239 and 10240, but the table ends at 10240, so
         // the last one falls outside.
         put16(f, dfb::TONE_START, 10240 - 1);
         put16(f, dfb::TONE_END, 10241);
       },
       k_invalid},
      {"tone records start after their end", [](std::string &f) {
         // One past the end is the smallest wrong start; equal values are a valid empty range, as
         // FieldValues shows.
         put16(f, dfb::TONE_START, get16(f, dfb::TONE_END) + 1);
       },
       k_invalid},
      {"part symbol without an end", [=](std::string &f) { f.replace(part0 + 32 + dfb::PART_SYM, 8, "ABCDEFGH"); },
       k_invalid},
  };
}

TEST_F(DefBinary, DamagedFilesChangeNoTable) {
  const std::string good = compile(dir, "#MODULE=Damaged\n#PART=5,Five,V,0\nA,B\n#PART=6,Six,S,0\nC\n");
  for (const auto &c : damage_cases()) {
    SCOPED_TRACE(c.what);
    std::string f = good;
    c.damage(f);
    dir.write("bad.dfb", f);
    fresh(data);
    // The tables are filled from the shipped definitions first, so that a reader which clears them
    // before it refuses the file is caught as well.
    ASSERT_EQ(defload((std::string(QUIL_SOURCE_DIR) + "/data/conf/quil2.def").c_str(), 0), 0);
    snapshot before = take();
    // Drops what has been printed so far, so the text taken after the load belongs to the damaged
    // file alone.
    take_output();
    // -2 means the file was found but refused; a file that is not found gives -1.
    EXPECT_EQ(bload(dir.file("bad.dfb"), 1), -2);
    std::string out = take_output();
    EXPECT_TRUE(has(out, "Loading config file.")) << out;
    EXPECT_TRUE(has(out, std::string(c.message) + " ")) << out;
    expect_same(before, take(), c.what);
  }
}

TEST(DefBinaryPrograms, DamagedFileEndsStartUpAndNotUnitSel) {
  temp_dir d;
  const std::string good = compile(d, "#MODULE=Good Binary\n#PART=5,Five,V,0\nA,B\n#PART=6,Six,S,0\nC\n");
  d.write("good.dfb", good);
  // One program run goes through the damaged files in turn. Each adds exactly one "screen" to the
  // script, so screens[i] belongs to cases[i]; the editor screen and the one after the good file
  // follow. Another "screen" in between would shift these indexes.
  std::string script = "idle\n";
  const auto cases = damage_cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string f = good;
    cases[i].damage(f);
    std::string name = "bad" + std::to_string(i) + ".dfb";
    d.write(name, f);
    // At start-up the message ends the program with status 1.
    auto r = run_program("quil2-script", {"--script=/dev/null", "-F" + d.file(name)});
    EXPECT_EQ(r.status, 1) << cases[i].what << "\n" << r.out;
    EXPECT_TRUE(has(r.out, std::string("Loading config file.\n") + cases[i].message + "\n")) << cases[i].what << "\n"
                                                                                            << r.out;
    script += "key d\nfile " + d.file(name) + "\nidle\nscreen\n";
  }
  // The tone names of the definitions are still there in the editor.
  script += "key E\nidle\nkey RET\nidle\nscreen\nkey ESC\nidle\nkey ESC\nidle\n";
  script += "key d\nfile " + d.file("good.dfb") + "\nidle\nscreen\n";
  // From UNIT SEL the message shows and the definitions stay.
  rcp_builder song;
  song.track(0).channel(0).events.clear();
  // Program 25, counted from 0, is the steel guitar of General MIDI. The editor can show that name
  // only while the tone list read at start-up is still in place.
  song.track(0).ev(0xEC, 0, 25, 0).end();
  song.write(d.file("tune.rcp"));
  auto r = run_script(script, {d.file("tune.rcp")});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), cases.size() + 2) << r.out;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string message = cases[i].message;
    // In UNIT SEL the message is followed by a blank on its row, while at start-up it ends with a
    // line break.
    EXPECT_EQ(screens[i][1].substr(0, message.size() + 1), message + " ") << cases[i].what;
    EXPECT_EQ(screens[i][0].substr(39, 17), "GS / General MIDI") << cases[i].what;
  }
  EXPECT_TRUE(has(screens[cases.size()][6], "1:PROGRAM GM    Steel Guitar")) << screens[cases.size()][6];
  // The blank after the name is part of the check: the new name is shorter than "GS / General
  // MIDI", so the rest of the old one must be wiped.
  EXPECT_EQ(screens[cases.size() + 1][0].substr(39, 12), "Good Binary ");
  EXPECT_EQ(screens[cases.size() + 1][1], std::string(96, ' '));
}

TEST(DefBinaryPrograms, StartUpFindsTheBinaryFormFirstAndNamesItOnlyWhenAsked) {
  temp_dir d;
  // The two files differ in their module name, so the name on the screen tells which one was read.
  // An empty first field stands for a start without -F.
  d.write("set.dfb", compile(d, "#MODULE=From Binary\n"));
  d.write("set.def", "#MODULE=From Text\n");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"set", "From Binary"}, {"set.def", "From Text"}, {"set.dfb", "From Binary"}, {"", "GS / General MIDI"}};
  for (const auto &c : cases) {
    std::vector<std::string> args;
    if (!c.first.empty()) args.push_back("-F" + d.file(c.first));
    auto r = run_script("idle\nscreen\n", args);
    ASSERT_EQ(r.status, 0) << c.first << "\n" << r.out;
    auto screens = screens_of(r.out);
    ASSERT_GE(screens.size(), 1u) << r.out;
    EXPECT_EQ(screens[0][0].substr(39, c.second.size()), c.second) << c.first;
  }
}

TEST_F(DefBinary, NamesAndPlaces) {
  const std::vector<std::pair<const char *, bool>> names = {
      {"a.dfb", true},       {"a.DFB", true},        {"dir/a.Dfb", true}, {"A:/x/a.dFB", true},
      {"my.dfb/a.def", false}, {"a.dfbx", false},    {"a.dfb.def", false}, {"dfb", false},
      {"a.def", false},      {"my.dfb/file", false},
  };
  // Case does not matter, but the name needs a dot before dfb and nothing after it, and a folder
  // called my.dfb does not count.
  for (const auto &n : names) EXPECT_EQ(is_dfb_name(n.first), n.second) << n.first;

  std::string f = compile(dir, "#MODULE=Placed\n");
  // A name in capitals is opened with its extension written "dfb" ...
  dir.write("MODULE.dfb", f);
  char name[PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", dir.file("MODULE.DFB").c_str());
  ASSERT_EQ(def_bload(name, 2), 0);
  EXPECT_EQ(std::string(name), dir.file("MODULE.dfb")) << "the caller's name is rewritten";
  EXPECT_EQ(std::string(defload_opened()), dir.file("MODULE.dfb"));
  // ... and as given when only that exists, then in the data folder.
  dir.write("ONLY.DFB", f);
  ASSERT_EQ(defload(dir.file("ONLY.DFB").c_str(), 2), 0);
  EXPECT_EQ(std::string(defload_opened()), dir.file("ONLY.DFB"));
  dir.write("data/inhere.dfb", f);
  // The folder does not exist, so the last component, inhere.dfb, is looked up in the data folder.
  ASSERT_EQ(defload("/nonexistent/inhere.dfb", 2), 0);
  EXPECT_EQ(std::string(defload_opened()), dir.file("data/inhere.dfb"));
  EXPECT_STREQ(module, "Placed");
  EXPECT_EQ(defload(dir.file("none.dfb").c_str(), 0), -1);
  // Only the last component's extension counts.
  dir.write("my.dfb/text.def", "#MODULE=Text in a dfb folder\n");
  ASSERT_EQ(defload(dir.file("my.dfb/text.def").c_str(), 0), 0);
  EXPECT_STREQ(module, "Text in a dfb folder");
}

struct refusal_case {
  const char *what;
  // A std::string and not a literal, because the cases build names of an exact length.
  std::string text;
  const char *message;
};

TEST(Mkdfb, RefusesWhatTheBinaryFormCannotCarry) {
  temp_dir d;
  // The three names are one byte over their limits: 33 for 32, 21 for 20 and 49 for 48.
  const std::vector<refusal_case> cases = {
      {"module", "#MODULE=" + std::string(33, 'm') + "\n", "the module name is longer than 32 bytes"},
      {"part name", "#PART=9," + std::string(21, 'p') + ",S,0\n", "the name of part 9 is longer than 20 bytes"},
      {"card name", "#CARD=4," + std::string(49, 'c') + "\n", "the name of PCM card 4 is longer than 48 bytes"},
      {"metronome", "#REC_MET=16,0,64,200\n", "metronome value 200 is neither 0-127 nor 255"},
  };
  for (const auto &c : cases) {
    d.write("in.def", c.text);
    auto r = run_program("mkdfb", {d.file("in.def"), d.file("out.dfb")});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, "mkdfb: " + d.file("out.dfb") + ": " + c.message + "\n") << c.what;
    // The cases share one output name, so a file written by an earlier case would make the later
    // ones fail here too.
    EXPECT_TRUE(file_bytes(d.file("out.dfb")).empty()) << c.what << ": no file is written";
  }
  // Wrong usage ends with status 2; a conversion that fails ends with 1.
  auto usage = run_program("mkdfb", {"only-one"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "mkdfb: give one input and one output\nusage: mkdfb IN.def OUT.dfb\nTry 'mkdfb --help' for more.\n");
  auto missing = run_program("mkdfb", {d.file("none.def"), d.file("out.dfb")});
  EXPECT_EQ(missing.status, 1);
  // An unreadable input is reported under the input's name, the refusals above under the output's.
  EXPECT_EQ(missing.out, "mkdfb: " + d.file("none.def") + ": No such file or directory\n");
}

}  // namespace
}  // namespace quil::test
