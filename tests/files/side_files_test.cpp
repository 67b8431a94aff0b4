// Side files: track, part, rhythm assignment, user exclusive, CM6 and GSD
// files. Fixtures are written byte by byte from the file layouts; every
// format goes through load and save unchanged, every reader refuses damaged
// files with its message and changes nothing, every writer keeps the old
// file when the new one cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "editor/part_text.h"
#include "files/side_files.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/smf_reader.h"

using namespace quil;

namespace {

std::string raw(const void *p, std::size_t n) { return std::string(static_cast<const char *>(p), n); }

std::string pad(const std::string &s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// An identification field: the text, spaces, 0x1A as its last byte.
std::string ident(const std::string &text, std::size_t field) { return pad(text, field - 1) + "\x1A"; }

std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

std::string u16(int n) { return bytes({n & 0xFF, n >> 8}); }

// The messages shown since the last call, each trimmed, joined by "|".
std::string messages() {
  std::string out = test::take_output(), all;
  for (std::size_t i = 0; i < out.size(); i += 96) {
    std::string row = out.substr(i, 96);
    row.erase(row.find_last_not_of(' ') + 1);
    all += (all.empty() ? "" : "|") + row;
  }
  return all;
}

// --- Fixtures in the file layouts ---

const std::string TRK_ID = ident("QuilV2.0TRACK\r\n", 16);
const std::string RAS_ID = ident("QuilV2.0R_ASS\r\n", 16);
const std::string RES_ID = ident("QuilV2.0U_EXC\r\n", 16);
const std::string REX_ID = ident("RED-IZ98 USER EXCLUSIVE\r\n", 26);

// A track in the form a save writes it: a comment, a same-measure
// reference to measure 1 (offset 44 in the block), normalised measure ends.
test::rcp_track_block side_track() {
  test::rcp_track_block b;
  b.number(7).rhythm(0x80).channel(17).key(0x8C).step(5).mode(4).memo("side track \x83\x65\x83\x58");
  b.ev(60, 48, 40, 100).ev(64, 0, 40, 90).ev(0xEB, 0, 7, 100).ev(0xFD, 1);
  b.ev(0xF6, 0, 'h', 'e').ev(0xF7, 0, 'l', 'o').ev(0xFD, 1);
  b.ev(0xFC, 0, 0x2C, 0x00).ev(0xF9, 1).ev(62, 24, 20, 80).ev(0xF8, 3).ev(0xFD, 1);
  return b.end();
}

std::string trk_image(const test::rcp_track_block &b) { return TRK_ID + b.bytes(); }

std::string part_file(int track_no, const std::string &events) {
  return "RCPPR" + bytes({track_no}) + u16(static_cast<int>(events.size())) + events;
}

std::string part_events() {
  return bytes({60, 48, 40, 100, 0xFD, 1, 0, 0, 0xF6, 0, 'a', 'b', 0xF7, 0, 'c', 'd', 0xE7, 0, 1, 0, 64, 24, 0, 0});
}

std::string ras_file() {
  std::string f = RAS_ID;
  for (int i = 0; i < 32; ++i) {
    std::string name = i == 0 ? "Bass Drum 1" : i == 5 ? "\x83\x58\x83\x6C\x83\x41" : i == 31 ? "Fourteen chars" : "Inst " + std::to_string(i);
    f += pad(name, 14) + bytes({35 + i, i * 7 % 256});
  }
  return f;
}

std::string exc_body(int k) {
  std::string b = bytes({0x41, 0x10, 0x42, 0x12, 0x83, 0x40, 0x00, 0x7F + k, 0x00, 0x80, 0x81, 0xF7});
  if (k == 6) b = std::string(23, '\0') + "\x05";  // only the last byte set
  return b + std::string(24 - b.size(), '\0');
}

std::string rex_set_file() {
  std::string f = REX_ID;
  for (int k = 0; k < 8; ++k) f += pad(k == 2 ? "\x83\x65\x83\x58\x83\x67" : "User exc " + std::to_string(k + 1), 24) + exc_body(k);
  return f;
}

std::string res_file() { return RES_ID + pad("Single one", 24) + exc_body(3); }

std::string pattern(std::size_t n, int seed) {
  std::string s(n, '\0');
  unsigned x = static_cast<unsigned>(seed);
  for (char &c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

// --- What the readers may change ---

std::vector<std::string> state() {
  std::vector<std::string> d;
  for (int t = 0; t < TRACKS; ++t)
    d.push_back(std::to_string(t) + " " + std::to_string(trno[t]) + " " + std::to_string(trrhy[t]) + " " +
                std::to_string(mch[t]) + " " + std::to_string(trkey[t]) + " " + std::to_string(trst[t]) + " " +
                std::to_string(trmod[t]) + " " + trkmemo[t] + " " + std::to_string(tr_alc[t]) + " " +
                std::to_string(tr_step[t]) + " " + raw(tr_pos[t], sizeof tr_pos[t]) + raw(trk[t], static_cast<std::size_t>(tr_len[t])));
  for (int k = 0; k < 32; ++k) d.push_back(std::string(rhyna[k]) + raw(rhyno + 2 * k, 2));
  for (int k = 0; k < 8; ++k) d.push_back(std::string(user_exc_memo[k]) + raw(user_exc_data[k], 24));
  d.push_back(raw(cm6, CM6_SIZE));
  d.push_back(raw(gsd, GSD_SIZE));
  for (int k = 128; k < 192; ++k) d.push_back(tim_name[k]);
  d.push_back(raw(tim_asin, sizeof tim_asin));
  d.push_back(raw(dat, static_cast<std::size_t>(work_size)));
  d.push_back(raw(part_buf, sizeof part_buf));
  return d;
}

// A song store that differs from every fixture, so that a change shows.
void fill_song() {
  for (int t = 0; t < TRACKS; ++t) {
    ASSERT_EQ(size_change(t, 12), 0);
    const u8 ev[12] = {static_cast<u8>(30 + t), 12, 10, 64, 0xFD, 1, 0, 0, 0xFE, 0xFE, 0xFE, 0xFE};
    std::memcpy(trk[t], ev, 12);
    tr_len[t] = 12;
    mch[t] = static_cast<u8>(t % 17);
    std::snprintf(trkmemo[t], sizeof trkmemo[t], "memo %d", t);
    for (int i = 0; i < 8; ++i) tr_pos[t][i] = 4 * i;
  }
  for (int k = 0; k < 32; ++k) {
    std::snprintf(rhyna[k], sizeof rhyna[k], "Old %d", k);
    rhyno[2 * k] = static_cast<u8>(k);
    rhyno[2 * k + 1] = 9;
  }
  for (int k = 0; k < 8; ++k) {
    std::snprintf(user_exc_memo[k], sizeof user_exc_memo[k], "Old exc %d", k);
    std::memset(user_exc_data[k], 0x11 * (k + 1), 24);
  }
  std::string c = pattern(CM6_SIZE, 1), g = pattern(GSD_SIZE, 2), w = pattern(static_cast<std::size_t>(work_size), 3);
  std::memcpy(cm6, c.data(), CM6_SIZE);
  std::memcpy(gsd, g.data(), GSD_SIZE);
  std::memcpy(dat, w.data(), w.size());
  tim_name_read();
}

class SideFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    test::core_setup();
    cnfflag = 0;
    mdlflag = 0;
    fill_song();
    test::take_output();
  }
  std::string put(const std::string &name, const std::string &content) {
    dir.write(name, content);
    return dir.file(name);
  }
  test::temp_dir dir;
};

}  // namespace

// Each format read and written again gives the file's bytes back.
TEST_F(SideFiles, EveryFormatRoundTrips) {
  const struct trip {
    const char *name;
    std::string file;
    std::function<int(const char *)> load, save;
  } trips[] = {
      {"track", trk_image(side_track()),
       [](const char *p) { track = 2; return trk_load(p); }, [](const char *p) { return trk_save(p); }},
      {"empty track", trk_image(test::rcp_track_block().number(1).channel(0xFF).memo("").end()),
       [](const char *p) { track = 35; return trk_load(p); }, [](const char *p) { return trk_save(p); }},
      {"part", part_file(5, part_events()),
       [](const char *p) { track = 4; return part_load(p) == 24 ? 0 : -1; },
       [](const char *p) { return part_save(p, 24); }},
      {"empty part", part_file(36, ""),
       [](const char *p) { track = 35; return part_load(p); }, [](const char *p) { return part_save(p, 0); }},
      {"rhythm assignment", ras_file(), ras_load, ras_save},
      {"user exclusive set", rex_set_file(),
       [](const char *p) { return rex_load(p, -1); }, [](const char *p) { return rex_save(p, -1); }},
      {"single user exclusive", res_file(),
       [](const char *p) { return rex_load(p, 3); }, [](const char *p) { return rex_save(p, 3); }},
      {"CM6", pattern(CM6_SIZE, 7), timload, timsave},
  };
  for (const trip &t : trips) {
    std::string in = put("in", t.file), out = dir.file("out");
    EXPECT_EQ(t.load(in.c_str()), 0) << t.name;
    EXPECT_EQ(t.save(out.c_str()), 0) << t.name;
    EXPECT_EQ(messages(), "") << t.name;
    std::string got = test::file_bytes(out);
    EXPECT_EQ(got.size(), t.file.size()) << t.name;
    EXPECT_TRUE(got == t.file) << t.name << "\n" << test::hex(got.substr(0, 96)) << "\n" << test::hex(t.file.substr(0, 96));
  }
}

TEST_F(SideFiles, TrackFileSettingsAndEvents) {
  track = 2;
  test::rcp_track_block b = side_track();
  ASSERT_EQ(trk_load(put("t.TRK", trk_image(b)).c_str()), 0);
  EXPECT_EQ(trno[2], 7);
  EXPECT_EQ(trrhy[2], 0x80);
  EXPECT_EQ(mch[2], 18);
  EXPECT_EQ(trkey[2], 0x8C);
  EXPECT_EQ(trst[2], 5);
  EXPECT_EQ(trmod[2], 3);
  EXPECT_STREQ(trkmemo[2], "side track \x83\x65\x83\x58");
  EXPECT_EQ(raw(trk[2], static_cast<std::size_t>(tr_len[2])), b.events);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(tr_pos[2][i], 0) << i;
  // 48 + 0 + 0 (measure 1), measure 2 empty, measure 3 as measure 1, 3 x 24.
  EXPECT_EQ(tr_step[2], 48 + 48 + 72);
  EXPECT_EQ(raw(trk[1], 4), bytes({31, 12, 10, 64})) << "only the current track";

  // A track holding only its end event is written as 64 bytes, length 48.
  track = 9;
  tr_len[9] = 4;
  std::memset(trk[9], 0xFE, 4);
  ASSERT_EQ(trk_save(dir.file("e.TRK").c_str()), 0);
  std::string e = test::file_bytes(dir.file("e.TRK"));
  ASSERT_EQ(e.size(), 64u);
  EXPECT_EQ(e.substr(0, 16), TRK_ID);
  EXPECT_EQ(test::hex(e.substr(16, 2)), "30 00");
  EXPECT_EQ(test::hex(e.substr(60)), "FE FE FE FE");
}

// Loaded events are cleaned: a stray continuation goes, the track ends at
// its first end event, and one without gets one; bytes after the length
// are not events.
TEST_F(SideFiles, TrackFileEventsAreCleaned) {
  const struct {
    const char *name;
    std::string events, trailer, want;
  } cases[] = {
      {"stray continuation", bytes({0xF7, 0, 1, 2, 60, 1, 2, 3, 0xFE, 0, 0, 0}), "",
       bytes({60, 1, 2, 3, 0xFE, 0xFE, 0xFE, 0xFE})},
      {"no end event", bytes({60, 1, 2, 3, 61, 1, 2, 3}), "", bytes({60, 1, 2, 3, 61, 1, 2, 3, 0xFE, 0xFE, 0xFE, 0xFE})},
      {"empty", "", "", bytes({0xFE, 0xFE, 0xFE, 0xFE})},
      {"end in the middle", bytes({60, 1, 2, 3, 0xFE, 0xFE, 0xFE, 0xFE, 61, 1, 2, 3}), "",
       bytes({60, 1, 2, 3, 0xFE, 0xFE, 0xFE, 0xFE})},
      {"extra bytes", bytes({60, 1, 2, 3}), bytes({62, 1, 2, 3, 0xFE, 0, 0, 0}),
       bytes({60, 1, 2, 3, 0xFE, 0xFE, 0xFE, 0xFE})},
  };
  for (const auto &c : cases) {
    test::rcp_track_block b;
    b.events = c.events;
    track = 6;
    ASSERT_EQ(trk_load(put("c.TRK", trk_image(b) + c.trailer).c_str()), 0) << c.name;
    EXPECT_EQ(test::hex(raw(trk[6], static_cast<std::size_t>(tr_len[6]))), test::hex(c.want)) << c.name;
  }
}

TEST_F(SideFiles, PartFileContents) {
  track = 11;
  std::memcpy(dat, part_events().data(), 24);
  ASSERT_EQ(part_save(dir.file("p.PRT").c_str(), 24), 0);
  EXPECT_EQ(test::file_bytes(dir.file("p.PRT")), part_file(12, part_events()));
  // The track byte is not read back; the part ends at its first end event,
  // and stays in part_buf while the caller uses dat.
  std::string ev = bytes({60, 1, 2, 3, 61, 1, 2, 3, 0xFE, 0, 0, 0, 62, 1, 2, 3});
  EXPECT_EQ(part_load(put("q.PRT", part_file(99, ev) + "extra").c_str()), 8);
  EXPECT_EQ(raw(dat, 8), ev.substr(0, 8));
  EXPECT_EQ(raw(part_buf, 8), ev.substr(0, 8));
  EXPECT_EQ(messages(), "");
}

// A body whose first and last bytes are 0 reads as an empty message (its
// first byte 0xF7, the rest left as it was); any other body is taken.
TEST_F(SideFiles, UserExclusiveBodies) {
  const struct {
    std::string body;
    std::string want;
  } cases[] = {
      {std::string(24, '\0'), "\xF7" + std::string(23, '\x44')},
      {std::string(11, '\0') + "\x41" + std::string(12, '\0'), "\xF7" + std::string(23, '\x44')},
      {"\x41" + std::string(23, '\0'), "\x41" + std::string(23, '\0')},
      {std::string(23, '\0') + "\x41", std::string(23, '\0') + "\x41"},
  };
  for (const auto &c : cases) {
    std::memset(user_exc_data[3], 0x44, 24);
    ASSERT_EQ(rex_load(put("one.RES", RES_ID + pad("Name  ", 24) + c.body).c_str(), 3), 0);
    EXPECT_EQ(test::hex(raw(user_exc_data[3], 24)), test::hex(c.want));
    EXPECT_STREQ(user_exc_memo[3], "Name");
    EXPECT_STREQ(user_exc_memo[2], "Old exc 2");
  }
  // The set reads all eight from their places.
  ASSERT_EQ(rex_load(put("set.REX", rex_set_file()).c_str(), -1), 0);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(raw(user_exc_data[k], 24), exc_body(k)) << k;
  EXPECT_STREQ(user_exc_memo[2], "\x83\x65\x83\x58\x83\x67");
  EXPECT_STREQ(user_exc_memo[7], "User exc 8");
}

TEST_F(SideFiles, RhythmAssignmentFields) {
  ASSERT_EQ(ras_load(put("r.RAS", ras_file() + "longer files are fine").c_str()), 0);
  EXPECT_STREQ(rhyna[0], "Bass Drum 1");
  EXPECT_STREQ(rhyna[5], "\x83\x58\x83\x6C\x83\x41");
  EXPECT_STREQ(rhyna[31], "Fourteen chars");
  EXPECT_EQ(rhyno[62], 35 + 31);
  EXPECT_EQ(rhyno[63], 31 * 7);
}

// The CM-64 image: a short file changes only what it holds; the timbre
// names and, for a CM-64 module, the part assignment follow the image.
TEST_F(SideFiles, ControlDataFiles) {
  mdlflag = 1;
  for (int i = 1; i <= 32; ++i) tim_asin[i] = 5;
  std::string img = pattern(CM6_SIZE, 9);
  for (int p = 0; p < 9; ++p) img[141 + p] = 16;  // every LA part off
  img[141] = 2;                                    // LA part 1 on A3
  img.replace(3636 + 256 * 4, 10, "Warm Pad 5");
  img.replace(22588, 6, std::string(6, '\x10'));
  tim_asin[3] = 0;
  ASSERT_EQ(timload(put("full.CM6", img + "past the image").c_str()), 0);
  EXPECT_TRUE(raw(cm6, CM6_SIZE) == img);
  EXPECT_STREQ(tim_name[132], "Warm Pad 5");
  EXPECT_EQ(tim_asin[3], 1);

  std::string before = raw(cm6, CM6_SIZE);
  ASSERT_EQ(timload(put("short.CM6", "0123456789").c_str()), 0);
  EXPECT_TRUE(raw(cm6, CM6_SIZE) == "0123456789" + before.substr(10));
  ASSERT_EQ(timload(put("empty.CM6", "").c_str()), 0);
  EXPECT_TRUE(raw(cm6, CM6_SIZE) == "0123456789" + before.substr(10));

  std::string g = pattern(GSD_SIZE + 100, 4);
  ASSERT_EQ(gsdload(put("a.GSD", g).c_str()), 0);
  EXPECT_TRUE(raw(gsd, GSD_SIZE) == g.substr(0, GSD_SIZE));
  ASSERT_EQ(gsdload(put("b.GSD", "abc").c_str()), 0);
  EXPECT_TRUE(raw(gsd, GSD_SIZE) == "abc" + g.substr(3, GSD_SIZE - 3));
  // The GS data travels to the work area and back with the song.
  std::strcpy(gsd_file, "B.GSD");
  gsd_buf_trns();
  std::memset(gsd, 0, GSD_SIZE);
  gsd_var_read();
  EXPECT_TRUE(raw(gsd, GSD_SIZE) == "abc" + g.substr(3, GSD_SIZE - 3));
  EXPECT_EQ(messages(), "");
}

// Every reader refuses what it cannot use with its message and leaves the
// song, the module data and the work buffers as they were.
TEST_F(SideFiles, RefusedFilesChangeNothing) {
  using reader = std::function<int(const char *)>;
  reader trk = [](const char *p) { track = 4; return trk_load(p); };
  reader prt = part_load;
  reader rex = [](const char *p) { return rex_load(p, -1); };
  reader res = [](const char *p) { return rex_load(p, 2); };
  test::rcp_track_block one;
  one.ev(60, 1, 2, 3).end();
  std::string good_trk = trk_image(one);
  std::string big(static_cast<std::size_t>(TRACK_SIZE), '\0');  // notes of ST 0, one event past the room
  test::rcp_track_block huge;
  huge.events = big;
  huge.end();
  const struct {
    const char *name;
    reader read;
    std::string file;  // "<missing>", "<dir>", "<fifo>" or the bytes
    const char *message;
  } cases[] = {
      {"track missing", trk, "<missing>", "File not found."},
      {"track directory", trk, "<dir>", "File not found."},
      {"track FIFO", trk, "<fifo>", "File not found."},
      {"track empty", trk, "", "Invalid file format."},
      {"track 15 bytes", trk, TRK_ID.substr(0, 15), "Invalid file format."},
      {"track lower case", trk, ident("QuilV2.0track\r\n", 16) + one.bytes(), "Invalid file format."},
      {"track LF only", trk, ident("QuilV2.0TRACK\n", 16) + one.bytes(), "Invalid file format."},
      {"track 16 bytes", trk, TRK_ID, "Invalid file."},
      {"track 59 bytes", trk, good_trk.substr(0, 59), "Invalid file."},
      {"track length 40", trk, TRK_ID + test::rcp_track_block{one}.bytes().replace(0, 2, bytes({40, 0})), "Invalid file."},
      {"track length 0", trk, TRK_ID + test::rcp_track_block{one}.bytes().replace(0, 2, bytes({0, 0})), "Invalid file."},
      {"track past the file", trk, good_trk.substr(0, good_trk.size() - 4), "Invalid file."},
      {"track too big", trk, trk_image(huge), "Track buffer exhausted."},
      {"part missing", prt, "<missing>", "File not found."},
      {"part FIFO", prt, "<fifo>", "File not found."},
      {"part empty", prt, "", "Invalid file format."},
      {"part 4 bytes", prt, "RCPP", "Invalid file format."},
      {"part wrong id", prt, "RCPPX" + bytes({1, 4, 0, 60, 1, 2, 3}), "Invalid file format."},
      {"part 5 bytes", prt, "RCPPR", "Invalid file."},
      {"part 7 bytes", prt, "RCPPR" + bytes({1, 0}), "Invalid file."},
      {"part count 6", prt, "RCPPR" + bytes({1, 6, 0, 60, 1, 2, 3, 61, 1}), "Invalid file."},
      {"part count past the file", prt, "RCPPR" + bytes({1, 8, 0, 60, 1, 2, 3}), "Invalid file."},
      {"part count 65532", prt, "RCPPR" + bytes({1, 0xFC, 0xFF}) + std::string(400, '\x3C'), "Invalid file."},
      {"assignment missing", ras_load, "<missing>", "File not found."},
      {"assignment empty", ras_load, "", "Invalid file."},
      {"assignment 527 bytes", ras_load, ras_file().substr(0, 527), "Invalid file."},
      {"assignment lower case", ras_load, ident("QuilV2.0r_ass\r\n", 16) + ras_file().substr(16), "Invalid file format."},
      {"assignment of exclusives", ras_load, RES_ID + ras_file().substr(16), "Invalid file format."},
      {"set missing", rex, "<missing>", "File not found."},
      {"set 409 bytes", rex, rex_set_file().substr(0, 409), "Invalid file."},
      {"set wrong id", rex, ident("RED-IZ98 USER EXCLUSIVE\n", 26) + rex_set_file().substr(26), "Invalid file format."},
      {"set read as one", res, rex_set_file(), "Invalid file format."},
      {"one 63 bytes", res, res_file().substr(0, 63), "Invalid file."},
      {"one wrong id", res, RAS_ID + res_file().substr(16), "Invalid file format."},
      {"one index 8", [](const char *p) { return rex_load(p, 8); }, res_file(), ""},
      {"CM6 missing", timload, "<missing>", "File not found."},
      {"CM6 directory", timload, "<dir>", "File not found."},
      {"CM6 FIFO", timload, "<fifo>", "File not found."},
      {"GSD missing", gsdload, "<missing>", "File not found."},
      {"GSD FIFO", gsdload, "<fifo>", "File not found."},
  };
  // A reader that waited for a FIFO's writer would hang the test: it ends
  // it instead.
  alarm(10);
  for (const auto &c : cases) {
    std::string path = dir.file("f");
    std::filesystem::remove_all(path);
    if (c.file == "<dir>") std::filesystem::create_directory(path);
    else if (c.file == "<fifo>") ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else if (c.file != "<missing>") dir.write("f", c.file);
    std::vector<std::string> before = state();
    EXPECT_EQ(c.read(path.c_str()), -1) << c.name;
    EXPECT_EQ(messages(), c.message) << c.name;
    EXPECT_TRUE(state() == before) << c.name << ": something changed";
  }
  alarm(0);
}

TEST_F(SideFiles, OversizedPartsAreRefused) {
  // Nothing is written for a part the file's count cannot describe.
  EXPECT_EQ(part_save(dir.file("big.PRT").c_str(), 65536), -1);
  EXPECT_EQ(messages(), "Part data too large.");
  EXPECT_FALSE(std::filesystem::exists(dir.file("big.PRT")));
  EXPECT_EQ(rex_save(dir.file("x.RES").c_str(), 8), -1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.RES")));

  // A part larger than the work buffer of a small track size.
  test::core_setup(16);
  fill_song();
  std::string file = part_file(1, std::string(60000, '\x3C'));
  std::vector<std::string> before = state();
  EXPECT_EQ(part_load(put("big.PRT", file).c_str()), -1);
  EXPECT_EQ(messages(), "Part data too large.");
  EXPECT_TRUE(state() == before);
}

namespace {

// One of the writers.
struct writer {
  const char *name;
  std::function<int(const char *)> save;
};

std::vector<writer> writers() {
  return {
      {"track", [](const char *p) { track = 3; return trk_save(p); }},
      {"part", [](const char *p) { track = 3; return part_save(p, 64); }},
      {"rhythm assignment", ras_save},
      {"user exclusive set", [](const char *p) { return rex_save(p, -1); }},
      {"single user exclusive", [](const char *p) { return rex_save(p, 1); }},
      {"CM6", timsave},
      {"part text", [](const char *p) { track = 3; return part_text_save(p, 0, 1000); }},
  };
}

// Names in a directory other than the expected ones.
std::vector<std::string> strays(const std::string &dir, const std::vector<std::string> &expected) {
  std::vector<std::string> out;
  for (auto &e : std::filesystem::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    bool known = false;
    for (auto &x : expected) known = known || n == x;
    if (!known) out.push_back(n);
  }
  return out;
}

// Runs fn in a child process and returns its exit status (-1 when it did
// not exit normally).
int in_child(const std::function<int()> &fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string OLD = "the old file, which a failed save keeps\n";

}  // namespace

// A writer that cannot finish keeps the old file and leaves nothing behind.
TEST_F(SideFiles, FailedWritesKeepTheOldFile) {
  for (const writer &w : writers()) {
    std::string path = put("old", OLD);
    // The file-size limit stops the write after 32 bytes (every file is longer).
    int r = in_child([&] {
      signal(SIGXFSZ, SIG_IGN);
      rlimit lim{32, 32};
      setrlimit(RLIMIT_FSIZE, &lim);
      test::take_output();
      return w.save(path.c_str()) == -1 && messages() == "Cannot write file." ? 0 : 1;
    });
    EXPECT_EQ(r, 0) << w.name;
    EXPECT_EQ(test::file_bytes(path), OLD) << w.name;
    EXPECT_EQ(strays(dir.path, {"old"}), std::vector<std::string>{}) << w.name;

    // A directory the user may not write to (as an unprivileged user).
    chmod(dir.path.c_str(), 0555);
    chmod(path.c_str(), 0666);
    r = in_child([&] {
      if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
      test::take_output();
      return w.save(path.c_str()) == -1 && messages() == "Cannot open file." ? 0 : 1;
    });
    chmod(dir.path.c_str(), 0700);
    if (r != 2) {
      EXPECT_EQ(r, 0) << w.name;
    }
    EXPECT_EQ(test::file_bytes(path), OLD) << w.name;
    EXPECT_EQ(strays(dir.path, {"old"}), std::vector<std::string>{}) << w.name;
  }
}

// The same on a small file system that is full, then read-only (skipped
// where mounting is not allowed).
TEST_F(SideFiles, FullAndReadOnlyFileSystems) {
  std::string mnt = dir.file("mnt");
  std::filesystem::create_directory(mnt);
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  struct unmount {
    std::string at;
    ~unmount() { umount(at.c_str()); }
  } guard{mnt};
  std::string path = mnt + "/old";
  { std::ofstream(path, std::ios::binary) << OLD; }
  {
    // Fill what is left.
    std::ofstream fill(mnt + "/fill", std::ios::binary);
    std::string block(4096, 'x');
    for (int i = 0; i < 64 && fill; ++i) fill.write(block.data(), 4096), fill.flush();
  }
  for (const writer &w : writers()) {
    EXPECT_EQ(w.save(path.c_str()), -1) << w.name;
    EXPECT_EQ(messages(), "Cannot write file.") << w.name;
    EXPECT_EQ(test::file_bytes(path), OLD) << w.name;
    EXPECT_EQ(strays(mnt, {"old", "fill"}), std::vector<std::string>{}) << w.name;
  }
  std::filesystem::remove(mnt + "/fill");
  if (mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return;
  for (const writer &w : writers()) {
    EXPECT_EQ(w.save(path.c_str()), -1) << w.name;
    EXPECT_EQ(messages(), "Cannot open file.") << w.name;
    EXPECT_EQ(test::file_bytes(path), OLD) << w.name;
  }
}

// Saving over a file replaces it whole, keeping its permission bits.
TEST_F(SideFiles, SavesReplaceTheOldFile) {
  for (const writer &w : writers()) {
    std::string path = put("old", OLD + OLD + std::string(30000, 'z'));
    chmod(path.c_str(), 0640);
    ASSERT_EQ(w.save(path.c_str()), 0) << w.name;
    std::string now = test::file_bytes(path);
    EXPECT_EQ(now.find("the old file"), std::string::npos) << w.name;
    EXPECT_LT(now.size(), 30000u) << w.name;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << w.name;
  }
  EXPECT_EQ(messages(), "");
}
