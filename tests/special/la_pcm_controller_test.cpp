// The CM-64 controller and the GS controller through quil2-script, with a
// definition file that names a CM-64: what goes to the module on entry and
// on edits (Roland data sets, checked byte by byte), the CM6 image that
// initialising and saving give, loading, and the external editors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }


// A Roland data set to the CM-64: its address, its data bytes and whether
// its checksum is right.
struct data_set {
  // Stays -1 until a message is parsed, a value that no address built from 7-bit groups can take.
  int address = -1;
  // Only the payload: the checksum and the closing F7 are cut off, so sizes and contents compare
  // directly with the expected bytes.
  std::vector<int> data;
  bool sum_ok = false;
};

// Picks the data sets out of the lines of one midi part and keeps their order, so that a test can
// check which was sent first. Other messages are passed over without an error; a test that wants
// silence therefore only proves that no data set of this form went out.
std::vector<data_set> data_sets(const std::vector<std::string> &midi) {
  std::vector<data_set> v;
  for (const std::string &line : midi) {
    // The leading 0 is the output port, so the same message on port 1 would not count.
    if (line.rfind("0 F0 41 10 16 12", 0) != 0) continue;
    std::vector<int> b;
    // The hex pairs start at column 2, after the port and a blank, and take three columns each
    // with their separator. The bound i + 1 leaves out a lone last character.
    for (std::size_t i = 2; i + 1 < line.size(); i += 3) b.push_back(std::stoi(line.substr(i, 2), nullptr, 16));
    data_set d;
    // Bytes 0-4 are the header matched above and 5-7 the address, high group first. With seven
    // bits to a group the address becomes linear, so offsets can be added to it: 05 00 10 gives 5
    // * 16384 + 16.
    d.address = b[5] << 14 | b[6] << 7 | b[7];
    d.data.assign(b.begin() + 8, b.end() - 2);
    int sum = 0;
    // The sum runs over address, data and checksum and stops before F7. The checksum is chosen to
    // bring this total to a multiple of 128, so no separate calculation of it is needed.
    for (std::size_t i = 5; i + 1 < b.size(); ++i) sum += b[i];
    d.sum_ok = sum % 128 == 0 && b.back() == 0xF7;
    v.push_back(d);
  }
  return v;
}

// Packs a written address just as data_sets does, so the two compare directly. Carries work by
// plain addition: 51 09 40 plus 256 is 51 0B 40, since 256 is two steps of the middle group.
constexpr int roland(int h, int m, int l) { return h << 14 | m << 7 | l; }

// What the module holds at address after the data sets.
std::vector<int> device_bytes(const std::vector<data_set> &sets, int address, int n) {
  // A byte that no data set reached stays -1, which no MIDI data byte equals, so a gap in the
  // transfer shows up in the comparison.
  std::vector<int> out(static_cast<std::size_t>(n), -1);
  for (const data_set &d : sets)
    for (std::size_t i = 0; i < d.data.size(); ++i) {
      // Signed arithmetic, because a data set may begin below the wanted range; its early bytes
      // then get a negative position and are skipped. Where sets overlap the later one wins, as it
      // would in the module.
      long at = d.address + static_cast<long>(i) - address;
      if (at >= 0 && at < n) out[static_cast<std::size_t>(at)] = d.data[i];
    }
  return out;
}

// The default PCM patch p of a CM-64: internal tones (through the tone
// table) for 0-63, the card for 64-127.
std::vector<int> pcm_default(int p) {
  // Not a plain count: some tone numbers are left out, so patch 5 has tone 6. The table is only
  // read for p below 64; a card patch takes p - 64, and patch 127 gives 1, 63.
  static const int internal[64] = {0,  1,  2,  3,  4,  6,  8,  10, 12, 14, 15, 17, 18, 20, 21, 26,
                                   27, 28, 29, 32, 33, 34, 35, 36, 37, 38, 39, 40, 42, 43, 44, 45,
                                   46, 47, 48, 49, 50, 52, 54, 56, 58, 59, 60, 61, 62, 63, 64, 66,
                                   67, 68, 69, 70, 71, 72, 73, 74, 75, 77, 78, 79, 80, 81, 82, 83};
  std::vector<int> v = {p < 64 ? 0 : 1, p < 64 ? internal[p] : p - 64};
  // These 17 bytes follow the two tone bytes, which makes 19 per patch, the step used for PCM
  // addresses and for offsets in the image.
  for (int b : {12, 50, 12, 0, 127, 0, 1, 15, 64, 64, 50, 0, 0, 0, 2, 4, 12}) v.push_back(b);
  return v;
}

// A definition naming a CM-64, a song with a CM6 file of arbitrary 7-bit
// bytes (its timbres cleared) and a GS file, in one folder.
struct cm64_setup {
  // Must stay the first member: the paths below are initialised from it, and members are
  // initialised in the order of their declaration.
  temp_dir d;
  std::string def = d.file("cm64.def"), song = d.file("song.rcp"), cm6 = d.file("SONG.CM6");
  std::string image = std::string(22601, '\0');
  std::string gs = std::string(4096, '\0');
  cm64_setup() {
    d.write("cm64.def", "#MODULE=Roland CM-64\n#ID=CM64\n");
    // 37 is odd, so the 128 bytes of a block all differ, and adding i >> 7 makes each block differ
    // from the one before. A shift of the data by a few bytes or by one block is therefore
    // noticed.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 37 + (i >> 7)) & 0x7F);
    // The 16384 timbre bytes end at 20020. Leaving them zero gives the editor test empty names to
    // start from.
    for (std::size_t i = 3636; i < 3636 + 16384; ++i) image[i] = 0;
    d.write("SONG.CM6", image);
    for (std::size_t i = 0; i < gs.size(); ++i) gs[i] = static_cast<char>((i * 11) & 0x7F);
    d.write("SONG.GSD", gs);
    rcp_builder b;
    b.cm6("SONG.CM6").gsd("SONG.GSD");
    b.write(song);
  }
  // Without the song neither control file is named to the program, so the controller starts from
  // its own defaults.
  std::vector<std::string> args(bool with_song) const {
    std::vector<std::string> a = {"-F" + def};
    if (with_song) a.push_back(song);
    return a;
  }
};

TEST(Cm64Script, EntrySendsTheCardPatchesWhenNoCm6FileIsLoaded) {
  for (bool with_song : {false, true}) {
    SCOPED_TRACE(with_song ? "the song's CM6 file" : "no CM6 file");
    cm64_setup s;
    // The first midi takes what was sent before the controller opened, so parts[1] holds only what
    // the key c caused.
    run_result r = run_script("idle\nmidi\nscreen\n" + press_keys({"c"}) + "midi\nscreen\n", s.args(with_song));
    ASSERT_EQ(r.status, 0) << r.out;
    auto parts = midi_parts(r.out);
    ASSERT_GE(parts.size(), 2u) << r.out;
    std::vector<data_set> sets = data_sets(parts[1]);
    if (with_song) {
      EXPECT_TRUE(sets.empty());
      continue;
    }
    // Patches 65-128: 1216 bytes in data sets of 256 bytes, from 51 09 40.
    ASSERT_EQ(sets.size(), 5u) << r.out;
    // 64 patches of 19 bytes are 1216, which is four full sets and a rest of 192. The start
    // address fits this too: 64 * 19 is 9 * 128 + 64, hence 09 40.
    const int sizes[] = {256, 256, 256, 256, 192};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(sets[static_cast<std::size_t>(i)].address, roland(0x51, 0x09, 0x40) + 256 * i);
      EXPECT_EQ(sets[static_cast<std::size_t>(i)].data.size(), static_cast<std::size_t>(sizes[i]));
      EXPECT_TRUE(sets[static_cast<std::size_t>(i)].sum_ok) << i;
    }
    std::vector<int> want;
    for (int p = 64; p < 128; ++p) {
      std::vector<int> one = pcm_default(p);
      want.insert(want.end(), one.begin(), one.end());
    }
    EXPECT_EQ(device_bytes(sets, roland(0x51, 0x09, 0x40), 1216), want);
  }
}

// Goes through unsigned char so that a byte above 7F would not turn negative. at() throws when the
// image is too short, which fails the test instead of reading past the end.
std::vector<int> bytes_of(const std::string &s, std::size_t at, std::size_t n) {
  std::vector<int> v;
  for (std::size_t i = 0; i < n; ++i) v.push_back(static_cast<unsigned char>(s.at(at + i)));
  return v;
}

TEST(Cm64Script, InitialiseThenSaveGivesTheDefaultImage) {
  // F9 asks before it initialises. The answer n is the control case: the same keys must then save
  // the song's image unchanged.
  for (const char *answer : {"y", "n"}) {
    SCOPED_TRACE(answer);
    cm64_setup s;
    std::string out = s.d.file("OUT.CM6");
    run_result r = run_script("idle\n" + press_keys({"c", "F9", answer, "F7"}) + "file " + out + "\nidle\nscreen\n",
                              s.args(true));
    ASSERT_EQ(r.status, 0) << r.out;
    std::string saved = file_bytes(out);
    ASSERT_EQ(saved.size(), 22601u);
    // The saved file is the song's control file now.
    auto screens = screens_of(r.out);
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back().at(3).substr(34, 7), "OUT.CM6") << screens.back().at(3);
    if (answer[0] == 'n') {
      EXPECT_TRUE(saved == s.image) << "no: the image stays";
      continue;
    }
    EXPECT_EQ(saved.substr(0, 13), "RERU DI ROVAR");
    EXPECT_EQ(saved.substr(16, 7), "R CM-64");
    EXPECT_EQ(saved.substr(64, 64), std::string(64, ' '));
    EXPECT_EQ(bytes_of(saved, 128, 23),
              (std::vector<int>{74, 0, 5, 3, 3, 10, 6, 4, 3, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}));
    // 0, 63, 64 and 127 are the ends of both groups of 64. The 128 patches of 8 bytes starting at
    // 2612 end at 3636, exactly where the timbres begin.
    for (int p : {0, 63, 64, 127})
      EXPECT_EQ(bytes_of(saved, 2612 + 8 * static_cast<std::size_t>(p), 8),
                (std::vector<int>{p / 64, p % 64, 24, 50, 12, 0, 1, 0}))
          << "LA patch " << p;
    // Patch 5 is added because it is the first whose tone number differs from its patch number.
    // 128 patches of 19 bytes from 20146 end at 22578, the offset of the last block checked below.
    for (int p : {0, 5, 63, 64, 127})
      EXPECT_EQ(bytes_of(saved, 20146 + 19 * static_cast<std::size_t>(p), 19), pcm_default(p)) << "PCM patch " << p;
    EXPECT_EQ(bytes_of(saved, 304 + 4 * (24 - 24), 4), (std::vector<int>{127, 100, 7, 1})) << "key 24: none";
    EXPECT_EQ(bytes_of(saved, 304 + 4 * (36 - 24), 4), (std::vector<int>{64, 100, 7, 1})) << "key 36: a drum";
    EXPECT_EQ(saved.substr(3636, 16384), std::string(16384, '\0')) << "the user timbres are empty";
    EXPECT_EQ(bytes_of(saved, 22578, 17),
              (std::vector<int>{64, 1, 5, 5, 2, 8, 21, 0, 0, 0, 10, 11, 12, 13, 14, 15, 100}));
  }
}

TEST(Cm64Script, LoadingACm6File) {
  struct load_case {
    const char *name;
    std::string answer;  // to the file dialog of F6
    bool loaded;
    const char *message;  // on row 1 afterwards
  };
  cm64_setup base;
  std::string other(22601, '\0');
  // A different pattern from the song's image, and with timbres that are not empty, so the saved
  // bytes tell which of the two files was in use.
  for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<char>((i * 5) & 0x7F);
  base.d.write("OTHER.CM6", other);
  const load_case cases[] = {
      {"cancelled", "file\n", false, ""},
      {"a file that is not there", "file " + base.d.file("MISSING.CM6") + "\n", false, "File not found."},
      {"another file", "file " + base.d.file("OTHER.CM6") + "\n", true, ""},
  };
  for (const load_case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = base.d.file("OUT.CM6");
    // All cases share one folder. Without this a save that failed would go unnoticed, as the file
    // of the case before would be read.
    std::remove(out.c_str());
    run_result r = run_script("idle\n" + press_keys({"c"}) + "midi\nscreen\n" + press_keys({"F6"}) + c.answer + "idle\nscreen\n" +
                                  "midi\n" + press_keys({"F7"}) + "file " + out + "\nidle\n",
                              base.args(true));
    ASSERT_EQ(r.status, 0) << r.out;
    auto screens = screens_of(r.out);
    ASSERT_GE(screens.size(), 2u) << r.out;
    EXPECT_EQ(cells(screens[1], 3, 34, 9), c.loaded ? "OTHER.CM6" : "SONG.CM6 ");
    // Padded to the 15 columns of the longest message, so an empty message means that the row must
    // be blank.
    EXPECT_EQ(cells(screens[1], 1, 0, 15), std::string(c.message) + std::string(15 - std::string(c.message).size(), ' '));
    std::string saved = file_bytes(out);
    EXPECT_TRUE(saved == (c.loaded ? other : base.image)) << "the image saved afterwards";
    // A loaded file is sent: its LA system area first.
    auto parts = midi_parts(r.out);
    // Two screens come before the midi that follows F6, so its messages are in part 2, not 1.
    ASSERT_GE(parts.size(), 3u);
    std::vector<data_set> sets = data_sets(parts[2]);
    // Cancelling or naming a missing file must send nothing. The assertion also guards the access
    // to sets[0] below.
    ASSERT_EQ(!sets.empty(), c.loaded);
    if (c.loaded) {
      EXPECT_EQ(sets[0].address, roland(0x10, 0, 0));
      EXPECT_EQ(sets[0].data, bytes_of(other, 128, 23));
    }
  }
}

TEST(Cm64Script, AnEditSendsOneDataSet) {
  // What reach sends is taken by a midi before edit starts, so data is the answer to edit alone.
  // It is the whole patch or key entry, not just the changed byte.
  struct edit_case {
    const char *name;
    std::string reach, edit;
    int address;
    std::vector<int> data;  // empty: nothing is sent
  };
  // Addresses step by the entry size: 8 for LA patches, 19 for PCM patches, 4 for rhythm keys.
  // Patch 65 is 64 * 8 = 512 further on, which is 05 04 00, and 13 times DOWN from key 24 adds 4 *
  // 13. Signed fields are stored with an offset: LA key shift +5 is 24 + 5 = 29, fine tune -10 is
  // 50 - 10 = 40, PCM key shift -3 is 12 - 3 = 9 and pan -7 is 0.
  const edit_case cases[] = {
      {"LA key shift +5", press_keys({"F2", "TAB", "RET"}), answer_field("5"), roland(5, 0, 0), {0, 0, 29, 50, 12, 0, 1, 0}},
      {"LA key shift out of range", press_keys({"F2", "TAB", "RET"}), answer_field("30"), 0, {}},
      {"LA fine tune of patch 3", press_keys({"F2", "DOWN", "DOWN", "TAB", "DOWN", "RET"}), answer_field("-10"), roland(5, 0, 16),
       {0, 2, 24, 40, 12, 0, 1, 0}},
      {"LA assign mode from its list", press_keys({"F2", "TAB", "UP", "UP", "RET"}), press_keys({"DOWN", "DOWN", "RET"}),
       roland(5, 0, 0), {0, 0, 24, 50, 12, 2, 1, 0}},
      {"LA patch 65 on the second page", press_keys({"F2", "ROLLUP", "TAB", "RET"}), answer_field("-24"), roland(5, 4, 0),
       {1, 0, 0, 50, 12, 0, 1, 0}},
      {"LA tone from the list: user timbre 1", press_keys({"F2"}), press_keys({"RET", "RET"}), roland(5, 0, 0),
       {2, 0, 24, 50, 12, 0, 1, 0}},
      {"LA tone from the list: preset B 2", press_keys({"F2"}), press_keys({"RET", "LEFT", "DOWN", "RET"}), roland(5, 0, 0),
       {1, 1, 24, 50, 12, 0, 1, 0}},
      {"PCM key shift -3", press_keys({"F3", "TAB", "RET"}), answer_field("-3"), roland(0x51, 0, 0),
       {0, 0, 9, 50, 12, 0, 127, 0, 1, 15, 64, 64, 50, 0, 0, 0, 2, 4, 12}},
      {"PCM tone from the card", press_keys({"F3", "DOWN"}), press_keys({"RET", "RIGHT", "DOWN", "DOWN", "RET"}),
       roland(0x51, 0, 19), {1, 2, 12, 50, 12, 0, 127, 0, 1, 15, 64, 64, 50, 0, 0, 0, 2, 4, 12}},
      {"rhythm key 24 level", press_keys({"F4", "RIGHT", "RET"}), answer_field("80"), roland(3, 1, 0x10), {127, 80, 7, 1}},
      {"rhythm key 25 pan", press_keys({"F4", "DOWN", "RIGHT", "RIGHT", "RET"}), answer_field("-7"), roland(3, 1, 0x14),
       {127, 100, 0, 1}},
      {"rhythm key 24 reverb off", press_keys({"F4", "LEFT", "LEFT", "LEFT", "LEFT", "LEFT"}), press_keys({"RET"}),
       roland(3, 1, 0x10), {127, 100, 7, 0}},
      {"rhythm key timbre none", press_keys({"F4", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN",
                                       "DOWN", "DOWN", "DOWN", "DOWN"}),
       press_keys({"RET", "RIGHT", "UP", "RET"}), roland(3, 1, 0x10 + 4 * 13), {127, 100, 7, 1}},
      {"SPACE puts a patch back", press_keys({"F2", "TAB", "RET"}) + answer_field("5") + press_keys({"ESC"}), press_keys({"SPACE"}),
       roland(5, 0, 0), {0, 0, 24, 50, 12, 0, 1, 0}},
  };
  for (const edit_case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh setup and program for each case, without the song, so every edit starts from the
    // default patches that the expected bytes assume.
    cm64_setup s;
    run_result r = run_script("idle\n" + press_keys({"c"}) + c.reach + "midi\nscreen\n" + c.edit + "midi\nscreen\n",
                              s.args(false));
    ASSERT_EQ(r.status, 0) << r.out;
    auto parts = midi_parts(r.out);
    ASSERT_GE(parts.size(), 2u) << r.out;
    std::vector<data_set> sets = data_sets(parts[1]);
    // The address of such a case is a filler and is not compared.
    if (c.data.empty()) {
      EXPECT_TRUE(sets.empty()) << r.out;
      continue;
    }
    // Exactly one: an edit must not send its neighbours again or repeat itself.
    ASSERT_EQ(sets.size(), 1u) << r.out;
    EXPECT_EQ(sets[0].address, c.address);
    EXPECT_EQ(sets[0].data, c.data);
    EXPECT_TRUE(sets[0].sum_ok);
  }
}

// A program for the PATH of the editor: it keeps a copy of the image it is
// given (copy.N), writes text at offset 100 of it and ends with status.
std::string editor_program(const std::string &var, int status) {
  // The copies already there give the next number, so the first run writes copy.0 and the second
  // copy.1. The copy is made before the write and so shows what the program was handed. bs=1 makes
  // seek count bytes, which puts the ten characters at 3636, and conv=notrunc keeps the rest of
  // the image. The variable named by var holds the path of the image.
  return "#!/bin/sh\n"
         "n=$(ls \"$DUMP\" | grep -c copy)\n"
         "cp \"$" + var + "\" \"$DUMP/copy.$n\"\n"
         "printf 'Edited    ' | dd of=\"$" + var + "\" bs=1 seek=3636 conv=notrunc 2>/dev/null\n"
         "echo done\n"
         "exit " + std::to_string(status) + "\n";
}

void install(const temp_dir &bin, const std::string &name, const std::string &text) {
  bin.write(name, text);
  // The program is started through PATH, which needs the execute permission.
  chmod(bin.file(name).c_str(), 0755);
}

TEST(Cm64Script, GsProgramGetsTheImageAndGivesItBack) {
  struct gs_case {
    const char *name;
    int status;  // of the program; -1: there is none
    std::string after;  // keys after each run
  };
  const gs_case cases[] = {
      {"no program", -1, ""},
      {"a program that succeeds", 0, ""},
      {"a program that fails waits for RET", 3, press_keys({"RET"})},
  };
  for (const gs_case &c : cases) {
    SCOPED_TRACE(c.name);
    cm64_setup s;
    temp_dir bin, dump;
    if (c.status >= 0) install(bin, "ge.x", editor_program("QUIL_GSD_FILE", c.status));
    // SHIFT+c runs the program twice, since only a second run can show that the first one's
    // changes were taken back. After a failure the RET in after must come before the next key, as
    // the program is waiting for it.
    std::string script = "idle\n" + press_keys({"SHIFT+c"}) + "screen\n" + c.after + press_keys({"SHIFT+c"}) + c.after + "screen\n";
    // The test's folder comes first, and the system ones stay because the script needs ls, grep,
    // cp and dd.
    run_result r = run_script(script, s.args(true), {"PATH=" + bin.path + ":/usr/bin:/bin", "DUMP=" + dump.path});
    ASSERT_EQ(r.status, 0) << r.out;
    auto screens = screens_of(r.out);
    ASSERT_GE(screens.size(), 2u) << r.out;
    EXPECT_EQ(cells(screens[1], 4, 72, 8), "SONG.GSD") << "the file name stays";
    if (c.status < 0) {
      EXPECT_EQ(cells(screens[0], 1, 0, 20), "Cannot execute: GE.x");
      // file_bytes gives an empty string here, which shows that no copy was made.
      EXPECT_EQ(file_bytes(dump.file("copy.0")), "");
      continue;
    }
    EXPECT_EQ(cells(screens[0], 1, 0, 20), std::string(20, ' '));
    EXPECT_EQ(has(r.out, "Return to Quil2 ! Press [RET]"), c.status > 0);
    // The first run is given the song's GS file; the second what the first
    // left.
    std::string first = file_bytes(dump.file("copy.0")), second = file_bytes(dump.file("copy.1"));
    EXPECT_TRUE(first == s.gs);
    std::string edited = s.gs;
    // Holds for the failing program too: its changes are kept whatever its exit status.
    edited.replace(3636, 10, "Edited    ");
    EXPECT_TRUE(second == edited);
  }
}

TEST(Cm64Script, TimbreEditorGetsTheImageAndGivesItBack) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "te.x there" : "no te.x");
    cm64_setup s;
    temp_dir bin, dump;
    if (present) install(bin, "te.x", editor_program("QUIL_CM6_FILE", 0));
    // The file loaded with F6 has a name longer than the work area keeps.
    std::string long_name = "A_CONTROL_FILE_WITH_A_LONG_NAME.CM6";
    s.d.write(long_name, s.image);
    std::string out = s.d.file("OUT.CM6");
    // F5 runs the editor on the loaded image, SHIFT+F5 shows the timbre names and F7 saves. The
    // edit is thus checked on the screen and in the file.
    run_result r = run_script("idle\n" + press_keys({"c", "F6"}) + "file " + s.d.file(long_name) + "\nidle\n" +
                                  press_keys({"F5"}) + "screen\n" + press_keys({"SHIFT+F5"}) + "screen\n" + press_keys({"ESC", "F7"}) +
                                  "file " + out + "\nidle\n",
                              s.args(false), {"PATH=" + bin.path + ":/usr/bin:/bin", "DUMP=" + dump.path});
    ASSERT_EQ(r.status, 0) << r.out;
    auto screens = screens_of(r.out);
    ASSERT_GE(screens.size(), 2u) << r.out;
    EXPECT_EQ(cells(screens[0], 3, 34, 35), long_name) << "the name stays whole";
    EXPECT_EQ(cells(screens[0], 1, 0, 20), present ? std::string(20, ' ') : "Cannot execute: TE.x");
    std::string saved = file_bytes(out);
    ASSERT_EQ(saved.size(), 22601u);
    EXPECT_EQ(saved.substr(3636, 10), present ? "Edited    " : std::string(10, '\0'));
    EXPECT_EQ(cells(screens[1], 12, 0, 14), present ? " 01:Edited    " : " 01:          ");
    // Without te.x there is no copy, and the comparison with the image must be false; with it the
    // editor must have received the loaded bytes unchanged.
    EXPECT_EQ(file_bytes(dump.file("copy.0")) == s.image, present);
  }
}

}  // namespace
}  // namespace quil::test
