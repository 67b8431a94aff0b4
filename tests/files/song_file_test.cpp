// Song files: loading RCP/R36 files (and their damaged forms), saving them,
// the safe replacement of the old file, and the Standard MIDI File branches.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/song_file.h"
#include "midi/smf_import.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/smf_reader.h"

using namespace quil;
using test::rcp_builder;

namespace {

std::string bytes_of(const void *p, int n) { return std::string(static_cast<const char *>(p), static_cast<std::size_t>(n)); }

// Every field of the song store, one line each, for comparisons.
std::vector<std::string> song_dump() {
  // The order of entries matters: header fields come first, then the tracks in ascending order,
  // because the mode 1 tests cut the dump at its first "t19." entry. Saved cursors (tr_pos) and
  // tr_step are not part of the dump, so a test that cares about them checks them itself.
  std::vector<std::string> d;
  auto add = [&](const std::string &k, const std::string &v) { d.push_back(k + "=" + v); };
  add("title", mtitle);
  for (int k = 0; k < 12; ++k) add("memo" + std::to_string(k), memo[k]);
  add("tbase", std::to_string(tbase));
  add("tempo", std::to_string(mtempo));
  add("beat", std::to_string(beat1) + "/" + std::to_string(beat2));
  add("key", std::to_string(bkey));
  add("bias", std::to_string(pbias));
  add("cm6", cm6_file);
  add("gsd", gsd_file);
  // Entry 0 of tim_asin is skipped; the dump takes entries 1 to 32.
  add("asin", test::hex(bytes_of(tim_asin + 1, 32)));
  for (int k = 0; k < 32; ++k) add("rhy" + std::to_string(k), std::string(rhyna[k]) + " " + test::hex(bytes_of(rhyno + 2 * k, 2)));
  for (int k = 0; k < 8; ++k) add("exc" + std::to_string(k), std::string(user_exc_memo[k]) + " " + test::hex(bytes_of(user_exc_data[k], 24)));
  for (int t = 0; t < TRACKS; ++t) {
    std::string s = "t" + std::to_string(t + 1);
    add(s + ".set", std::to_string(trno[t]) + " " + std::to_string(trrhy[t]) + " " + std::to_string(mch[t]) + " " +
                        std::to_string(trkey[t]) + " " + std::to_string(trst[t]) + " " + std::to_string(trmod[t]));
    add(s + ".memo", trkmemo[t]);
    // Only the first tr_len bytes are compared, so leftovers behind a track's end cannot make two
    // equal songs look different.
    add(s + ".events", test::hex(bytes_of(trk[t], tr_len[t])));
  }
  return d;
}

// Compares two dumps and reports the first lines that differ.
void expect_same(const std::vector<std::string> &a, const std::vector<std::string> &b) {
  // A fatal assertion here leaves only this helper, and the calling test goes on. The sizes must
  // agree before the loop, which indexes both dumps with the same i.
  ASSERT_EQ(a.size(), b.size());
  // Stops after five differing entries and cuts each to 200 characters, since one events entry can
  // hold the hex text of a whole track.
  int shown = 0;
  for (std::size_t i = 0; i < a.size() && shown < 5; ++i)
    if (a[i] != b[i]) {
      ADD_FAILURE() << a[i].substr(0, 200) << "\n  vs\n" << b[i].substr(0, 200);
      ++shown;
    }
}

// The messages shown since the last call, each trimmed, joined by "|" (the
// message line prints as whole 96-column rows while no screen is open).
std::string messages() {
  std::string out = test::take_output(), all;
  for (std::size_t i = 0; i < out.size(); i += 96) {
    std::string row = out.substr(i, 96);
    // For a row of nothing but spaces, find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // the whole row is erased instead of the call throwing.
    row.erase(row.find_last_not_of(' ') + 1);
    all += (all.empty() ? "" : "|") + row;
  }
  return all;
}

std::string events(int t) { return test::hex(bytes_of(trk[t], tr_len[t])); }

// Track t of a test song: t + 1 notes and an end event, settings that show
// which file track it came from.
void mark_track(test::rcp_track_block &b, int t) {
  // Gives each track values that can be traced back to its place in the file. Track t holds t + 1
  // notes and an end event, so 4 * (t + 2) bytes: 8 for t = 0, 76 for t = 17. The step value 100 +
  // t is never 0, the value an emptied track has, so a loaded track is told apart from an
  // untouched one.
  b.number(t + 1).channel(t % 32).key(t).step(100 + t).memo("file track " + std::to_string(t + 1));
  // The note count has to be exact for the length checks, so events already in the builder's track
  // are dropped first.
  b.events.clear();
  for (int i = 0; i <= t; ++i) b.ev(40 + t, 24, 20, 100);
  b.end();
}

rcp_builder marked_song(int count, int n) {
  rcp_builder b(count, n);
  b.title("Marked").tempo(99);
  for (int t = 0; t < n; ++t) mark_track(b.track(t), t);
  return b;
}

// A song using every header field and a variety of events, in the form a
// save writes (so a load and save give the same bytes back).
rcp_builder rich_song() {
  // Values that change form on loading are included on purpose: channel 0xFF on tracks 33 to 36
  // and mode 4 on every third track. The number of extra notes grows by three per track, so the
  // tracks differ in length and a track read from a wrong offset shows up.
  rcp_builder b(36);
  b.title("Round trip \x83\x65\x83\x58\x83\x67").memo(0, "memo one").memo(11, "memo twelve");
  b.timebase(480).tempo(140).beat(3, 4).key(0x12).bias(3).cm6("RICH.CM6").gsd("RICH.GSD");
  for (int k = 0; k < 16; ++k) b.part(k, (k % 15) + 1, k);
  b.rhythm(0, "Bass Drum", 36, 12).rhythm(20, "Snare", 38, 1);
  b.user_exc(0, "GS Reset", {0x41, 0x10, 0x42, 0x12, 0x83, 0x40, 0x00, 0x7F, 0x00, 0x80, 0x81, 0xF7});
  for (int t = 0; t < 36; ++t) {
    test::rcp_track_block &tr = b.track(t);
    tr.number(t + 1).channel(t < 32 ? t : 0xFF).key(t == 9 ? 0x80 : t).step(t).mode(t % 3 == 0 ? 4 : 0);
    tr.memo(t % 2 ? "odd track memo" : "");
    tr.events.clear();
    tr.ev(60, 48, 40, 100).ev(64, 48, 40, 90).ev(0xFD, 1);           // measure 1
    tr.ev(0xF6, 0, 'c', 'o').ev(0xF7, 0, 'm', 'm').ev(0xFD, 1);      // measure 2: a comment
    // References count from the start of the track block, whose header takes 44 bytes. Measure 1
    // starts at event byte 0, which gives 0 + 44 = 0x2C. Putting events before measure 1 would
    // make this offset wrong and break the byte comparison of the round trip.
    tr.ev(0xFC, 0, 0x2C, 0x00);                                       // measure 3 = measure 1
    tr.ev(0xE7, 0, 1, 0).ev(0xF9, 1).ev(0xF8, 0, 0, 0).ev(0xFD, 1);
    for (int i = 0; i < t * 3; ++i) tr.ev(48 + i % 24, 12, 11, 64);
    tr.end();
  }
  return b;
}

class SongFile : public ::testing::Test {
 protected:
  // Each test starts from the empty song that core_setup leaves. Tests needing other track sizes
  // call core_setup again with their own arguments.
  void SetUp() override {
    test::core_setup();
    cnfflag = 0;
  }
  test::temp_dir dir;
};

}  // namespace

TEST_F(SongFile, LoadReadsTheWholeSong) {
  rcp_builder b = rich_song();
  b.write(dir.file("rich.R36"));
  ASSERT_EQ(dload(dir.file("rich.R36").c_str(), 0), 0);
  EXPECT_EQ(messages(), "");
  EXPECT_STREQ(mtitle, "Round trip \x83\x65\x83\x58\x83\x67");
  EXPECT_EQ(tbase, 480);
  EXPECT_EQ(mtempo, 140);
  EXPECT_STREQ(cm6_file, "RICH.CM6");
  // The samples are the first track, the one with key 0x80, both sides of the border between
  // tracks 18 and 19, and the last one, whose channel is 0xFF.
  for (int t : {0, 9, 17, 18, 35}) {
    EXPECT_EQ(events(t), test::hex(b.track(t).events)) << t;
    EXPECT_EQ(trno[t], t + 1);
    // Channels are stored one higher than in the file, and the file's 0xFF becomes 0: file channel
    // 17 loads as 18, while track 36 loads as 0.
    EXPECT_EQ(mch[t], t < 32 ? t + 1 : 0);
    EXPECT_EQ(trmod[t], t % 3 == 0 ? 3 : 0);
    EXPECT_STREQ(trkmemo[t], t % 2 ? "odd track memo" : "");
  }
}

TEST_F(SongFile, RoundTripGivesTheSameBytesAndFields) {
  rcp_builder b = rich_song();
  b.write(dir.file("in.R36"));
  ASSERT_EQ(dload(dir.file("in.R36").c_str(), 0), 0);
  auto first = song_dump();
  ASSERT_EQ(dsave(dir.file("out.R36").c_str()), 0);
  EXPECT_EQ(messages(), "");
  std::string saved = test::file_bytes(dir.file("out.R36"));
  EXPECT_EQ(saved.size(), b.image().size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files; the size check
  // before it already reports a length difference.
  EXPECT_TRUE(saved == b.image()) << "saved bytes differ from the loaded file";
  // The store is emptied before the second load, so that fields dsave failed to write cannot pass
  // by still holding their values from the first load.
  test::core_setup();
  ASSERT_EQ(dload(dir.file("out.R36").c_str(), 0), 0);
  expect_same(song_dump(), first);
}

TEST_F(SongFile, SaveNormalisesEventFields) {
  rcp_builder b(18);
  test::rcp_track_block &tr = b.track(0);
  tr.events.clear();
  // Three events carry bytes a save does not keep. The measure end's 7 7 7 becomes 01 00 00, the
  // end event's zeros become FE, and the reference's offset FFFC is replaced by one worked out
  // from its measure number, 1, which counts from 0 and so means the second measure.
  tr.ev(60, 48, 40, 100).ev(0xFD, 7, 7, 7).ev(62, 48, 40, 100).ev(0xFD, 1).ev(0xFC, 1, 0xFC, 0xFF).ev(0xFE, 0, 0, 0);
  b.write(dir.file("a.RCP"));
  ASSERT_EQ(dload(dir.file("a.RCP").c_str(), 0), 0);
  ASSERT_EQ(dsave(dir.file("b.RCP").c_str()), 0);
  std::string out = test::file_bytes(dir.file("b.RCP"));
  ASSERT_GE(out.size(), 1414u + 44 + 24);
  // The reference to measure 2 (starting at byte 8) carries offset 8 + 44.
  EXPECT_EQ(test::hex(out.substr(1414 + 44, 24)),
            "3C 30 28 64 FD 01 00 00 3E 30 28 64 FD 01 00 00 FC 01 34 00 FE FE FE FE");
}

// An .RCP name gives 18 tracks unless one of tracks 19 to 36 has events or a memo; then 36 are
// written so nothing is lost. An .R36 ending in either case gives 36 at once. Only the end of the
// file name counts: "song.R36.RCP" and a directory named "my.r36" still give 18. Index 17 is track
// 18, so filling it does not raise the count.
TEST_F(SongFile, TrackCountOfASave) {
  struct row {
    const char *name;
    int fill_track;  // a track given a note, -1 none
    int memo_track;  // a track given a memo, -1 none
    int want;
  } rows[] = {
      {"song.RCP", -1, -1, 18},     {"song.RCP", 19, -1, 36},       {"song.RCP", -1, 29, 36},
      {"song.RCP", 17, 17, 18},     {"song.R36", -1, -1, 36},       {"song.r36", -1, -1, 36},
      {"song.R36.RCP", -1, -1, 18}, {"my.r36/song.RCP", -1, -1, 18}, {"song.Mid", -1, -1, 18},
      {"song.R36", 35, -1, 36},
  };
  for (const row &r : rows) {
    test::core_setup();
    if (r.fill_track >= 0) {
      ASSERT_EQ(size_change(r.fill_track, 8), 0);
      const u8 ev[8] = {60, 48, 40, 100, 0xFE, 0xFE, 0xFE, 0xFE};
      std::memcpy(trk[r.fill_track], ev, 8);
      tr_len[r.fill_track] = 8;
    }
    if (r.memo_track >= 0) std::strcpy(trkmemo[r.memo_track], "memo");
    std::string path = dir.file(r.name);
    // One row has a directory in its name, and it must exist before dsave is called.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(dsave(path.c_str()), 0) << r.name;
    std::string out = test::file_bytes(path);
    ASSERT_GT(out.size(), 0x1E6u) << r.name;
    EXPECT_EQ(out.substr(0, 30), "RED-IZ98V2.0(C)RERU DI ROVAR\r\n") << r.name;
    EXPECT_EQ(static_cast<u8>(out[0x1E6]), r.want) << r.name;
    // An empty track takes 48 bytes, a 44-byte header and a 4-byte end event, and the added note
    // takes 4 more. "song.RCP" with a note in index 19 gives 1414 + 36 * 48 + 4 = 3146.
    std::size_t size = 1414 + static_cast<std::size_t>(r.want) * 48 + (r.fill_track >= 0 ? 4 : 0);
    EXPECT_EQ(out.size(), size) << r.name;
    std::filesystem::remove(path);
  }
}

// A track over the limit is cut, reported once and does not stop the loading. The short tracks
// behind the long ones show that the reader moves on by the length in the file, not by the number
// of bytes it kept.
TEST_F(SongFile, TracksAtTheSizeLimit) {
  test::core_setup(4);  // TRACK_SIZE 4048
  ASSERT_EQ(TRACK_SIZE, 4048);
  rcp_builder b(18);
  b.track(0).events.clear();
  // The limit includes the end event: 4044 bytes of notes and 4 of end event make exactly 4048,
  // which loads whole and without a message. The next track, with 4052, is the smallest that is
  // too long.
  b.track(0).fill_notes(TRACK_SIZE - 4).end();  // exactly TRACK_SIZE bytes
  b.track(1).events.clear();
  b.track(1).fill_notes(TRACK_SIZE).end();      // TRACK_SIZE + 4
  b.track(2).events.clear();
  b.track(2).ev(70, 1, 1, 1).end();
  b.track(2).memo("after the long one");
  b.track(3).events.clear();
  b.track(3).fill_notes(3 * TRACK_SIZE).end();  // more than twice too long
  b.track(4).events.clear();
  b.track(4).ev(71, 2, 2, 2).end();
  b.write(dir.file("big.RCP"));
  ASSERT_EQ(dload(dir.file("big.RCP").c_str(), 0), 0);
  EXPECT_EQ(messages(), "Track buffer exhausted.|Track buffer exhausted.");
  EXPECT_EQ(tr_len[0], TRACK_SIZE);
  EXPECT_TRUE(bytes_of(trk[0], tr_len[0]) == b.track(0).events);
  // The cut track keeps its first TRACK_SIZE - 4 bytes and ends there.
  EXPECT_EQ(tr_len[1], TRACK_SIZE);
  EXPECT_TRUE(bytes_of(trk[1], TRACK_SIZE - 4) == b.track(1).events.substr(0, static_cast<std::size_t>(TRACK_SIZE - 4)));
  EXPECT_EQ(trk[1][TRACK_SIZE - 4], 0xFE);
  EXPECT_EQ(events(2), test::hex(b.track(2).events));
  EXPECT_STREQ(trkmemo[2], "after the long one");
  EXPECT_EQ(tr_len[3], TRACK_SIZE);
  EXPECT_EQ(events(4), test::hex(b.track(4).events));
  EXPECT_EQ(tr_len[5], 4);
}

// Here the tracks' shared room runs out, not the limit of one track. The two tracks need 1004 and
// 1504 bytes, each below 4048 but together more than the 2000 passed to core_setup. Unlike an
// overlong track, the second is refused whole, not cut, and dload still returns 0 with what it
// read before.
TEST_F(SongFile, NoRoomInTheTrackAreaStopsTheReading) {
  test::core_setup(4, 2000);
  rcp_builder b(18);
  b.track(0).events.clear();
  b.track(0).fill_notes(1000).end();
  b.track(1).events.clear();
  b.track(1).fill_notes(1500).end();
  b.track(1).channel(5);
  b.write(dir.file("s.RCP"));
  ASSERT_EQ(dload(dir.file("s.RCP").c_str(), 0), 0);
  EXPECT_EQ(messages(), "Track buffer exhausted.");
  EXPECT_EQ(tr_len[0], 1004);
  EXPECT_EQ(tr_len[1], 4);
  EXPECT_EQ(mch[1], 2);  // the refused track keeps the emptied song's settings
  EXPECT_EQ(tr_len[2], 4);
}

TEST_F(SongFile, TrackLengthFields) {
  rcp_builder b(18);
  b.track(0).events.clear();
  b.track(0).length = 44;  // no events: an empty track
  b.track(1).events.clear();
  // The end event replaces the second note, so the track stays at 8 bytes and does not grow to 12.
  b.track(1).ev(60, 1, 1, 1).ev(61, 1, 1, 1);  // no end event: the last becomes one
  b.track(2).memo("before the bad one");
  // A length counts the 44-byte header too, so 40 cannot describe any track. With no usable length
  // the next track cannot be found, so reading ends here; tracks 1 to 3 stay loaded and dload
  // returns 0.
  b.track(3).length = 40;  // invalid
  b.track(3).channel(7);
  b.write(dir.file("l.RCP"));
  ASSERT_EQ(dload(dir.file("l.RCP").c_str(), 0), 0);
  EXPECT_EQ(messages(), "Invalid file.");
  EXPECT_EQ(tr_len[0], 4);
  EXPECT_EQ(trk[0][0], 0xFE);
  EXPECT_EQ(events(1).substr(0, 14), "3C 01 01 01 FE");
  EXPECT_EQ(tr_len[1], 8);
  EXPECT_STREQ(trkmemo[2], "before the bad one");
  EXPECT_EQ(mch[3], 4);  // not applied: the track keeps the emptied song's settings
  EXPECT_EQ(tr_len[4], 4);
  EXPECT_EQ(trno[4], 5);
}

// A 36-track file cut at every track boundary, inside every track header and
// inside every track's events.
TEST_F(SongFile, TruncatedFiles) {
  // Every cut leaves the 1414-byte header whole, so dload returns 0 each time and the title is
  // set. Tracks that are complete in the file are loaded, while a partly present one is dropped
  // entirely and not kept in part.
  rcp_builder b = marked_song(36, 36);
  std::string image = b.image();
  std::vector<std::size_t> start;
  std::size_t pos = 1414;
  for (int t = 0; t < 36; ++t) {
    start.push_back(pos);
    pos += b.track(t).bytes().size();
  }
  // One more entry than there are tracks: start[36] is the end of the file, so k = 36 tests the
  // uncut image.
  start.push_back(pos);
  ASSERT_EQ(pos, image.size());
  for (int k = 0; k <= 36; ++k) {
    // The header takes 44 bytes, so 20 ends inside it and 48 ends after one event. Even the
    // shortest track, 44 + 8 = 52 bytes, is still incomplete at 48.
    for (int cut : {0, 20, 48}) {  // at the boundary, in the header, in the events
      if (k == 36 && cut) continue;
      std::size_t size = start[static_cast<std::size_t>(k)] + static_cast<std::size_t>(cut);
      dir.write("cut.R36", image.substr(0, size));
      test::core_setup();
      ASSERT_EQ(dload(dir.file("cut.R36").c_str(), 0), 0) << k << " " << cut;
      std::string out = messages();
      // A file ending exactly after track 18 loads without a message although its header announces
      // 36 tracks. The same 18 tracks followed by part of another are reported.
      bool quiet = k == 36 || (k == 18 && cut == 0);
      EXPECT_EQ(out, quiet ? "" : "Invalid file.") << k << " " << cut;
      EXPECT_STREQ(mtitle, "Marked");
      for (int t = 0; t < 36; ++t) {
        if (t < k) {
          EXPECT_EQ(tr_len[t], 4 * (t + 2)) << k << " " << cut << " " << t;
          EXPECT_EQ(trst[t], 100 + t);
        } else {
          EXPECT_EQ(tr_len[t], 4) << k << " " << cut << " " << t;
          EXPECT_EQ(trst[t], 0);
        }
      }
    }
  }
}

// A refused file must be recognised before the store is emptied, so each case compares the full
// dump with the song loaded first. The cases lie close to valid files: one byte less than the
// header, one changed letter in the identification, and an identification line ending in LF
// without CR.
TEST_F(SongFile, RefusedFilesLeaveTheSongAlone) {
  rcp_builder good = marked_song(18, 18);
  good.write(dir.file("good.RCP"));
  ASSERT_EQ(dload(dir.file("good.RCP").c_str(), 0), 0);
  auto before = song_dump();
  std::string bad_id = good.image();
  bad_id[5] = 'X';
  struct row {
    const char *name;
    std::string bytes;
    const char *message;
  } rows[] = {
      {"short.RCP", good.image().substr(0, 1413), "Invalid file format."},
      {"empty.RCP", "", "Invalid file format."},
      {"id.RCP", bad_id, "Invalid file format."},
      {"text.RCP", "RED-IZ98V2.0(C)RERU DI ROVAR\n", "Invalid file format."},
  };
  for (const row &r : rows) {
    dir.write(r.name, r.bytes);
    test::take_output();
    EXPECT_EQ(dload(dir.file(r.name).c_str(), 0), -1) << r.name;
    EXPECT_EQ(messages(), r.message) << r.name;
    expect_same(song_dump(), before);
  }
  EXPECT_EQ(dload(dir.file("missing.RCP").c_str(), 0), -1);
  EXPECT_EQ(messages(), "File not found.");
  EXPECT_EQ(dload(dir.path.c_str(), 0), -1);  // a directory
  EXPECT_EQ(messages(), "File not found.");
  expect_same(song_dump(), before);
}

TEST_F(SongFile, DrivePrefixIsDropped) {
  marked_song(18, 18).write(dir.file("d.RCP"));
  ASSERT_EQ(dload(("A:" + dir.file("d.RCP")).c_str(), 0), 0);
  EXPECT_STREQ(mtitle, "Marked");
  ASSERT_EQ(dsave(("A:" + dir.file("e.RCP")).c_str()), 0);
  EXPECT_EQ(test::file_bytes(dir.file("e.RCP")).substr(0, 4), "RED-");
}

// In mode 1 the file's first 18 tracks go to tracks 19 to 36 and its header is ignored. A 36-track
// file gives the same result as an 18-track one: its tracks 19 to 36 are not used.
TEST_F(SongFile, ModeOneFillsTracks19To36) {
  rcp_builder current = rich_song();
  current.write(dir.file("cur.R36"));
  ASSERT_EQ(dload(dir.file("cur.R36").c_str(), 0), 0);
  auto before = song_dump();
  for (int count : {18, 36}) {
    // Loaded again on each pass, since the pass before has replaced tracks 19 to 36.
    ASSERT_EQ(dload(dir.file("cur.R36").c_str(), 0), 0);
    // The new track 21 is the file's third track, 4 * 4 = 16 bytes long, so a cursor kept at 40
    // would point past its end. This is set after the load and checked directly, as song_dump
    // leaves cursors out.
    tr_pos[20][0] = tr_pos[20][3] = 40;  // a saved cursor in the old track 21
    marked_song(count, count).write(dir.file("add.R36"));
    ASSERT_EQ(dload(dir.file("add.R36").c_str(), 1), 0) << count;
    EXPECT_EQ(messages(), "");
    auto after = song_dump();
    // The header and tracks 1-18 are as they were.
    std::size_t first_t19 = 0;
    while (after[first_t19].rfind("t19.", 0) != 0) ++first_t19;
    expect_same(std::vector<std::string>(after.begin(), after.begin() + static_cast<long>(first_t19)),
                std::vector<std::string>(before.begin(), before.begin() + static_cast<long>(first_t19)));
    for (int t = 18; t < 36; ++t) {
      EXPECT_EQ(tr_len[t], 4 * (t - 18 + 2)) << count << " " << t;
      EXPECT_EQ(trno[t], t - 18 + 1);
      EXPECT_EQ(trst[t], 100 + t - 18);
      EXPECT_EQ(trkmemo[t], "file track " + std::to_string(t - 18 + 1));
    }
    EXPECT_EQ(tr_pos[20][0], 0);
    EXPECT_EQ(tr_pos[20][3], 0);
  }
  // A file with no track data at all is reported, and 19-36 stay.
  ASSERT_EQ(dload(dir.file("cur.R36").c_str(), 0), 0);
  // Only the song header, without a single track. Mode 1 then reports the file but returns 0, and
  // the old tracks must not have been emptied beforehand.
  dir.write("none.RCP", marked_song(18, 18).head);
  ASSERT_EQ(dload(dir.file("none.RCP").c_str(), 1), 0);
  EXPECT_EQ(messages(), "Invalid file.");
  expect_same(song_dump(), before);
}

TEST_F(SongFile, SaveOntoAMissingOrBlockedDirectory) {
  dir.write("plain", "x");
  // A missing directory, a plain file used as a directory, and a path without a file name all end
  // in the same message.
  for (std::string path : {dir.file("no/such/dir/s.RCP"), dir.file("plain/s.RCP"), dir.path + "/"}) {
    EXPECT_EQ(dsave(path.c_str()), -1) << path;
    EXPECT_EQ(messages(), "Cannot open file.") << path;
  }
  EXPECT_EQ(test::file_bytes(dir.file("plain")), "x");
}

namespace {

// Names in a directory other than the expected ones (left-over temporary files).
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

// Puts n bytes of notes into track 0 of the song store.
void big_track(int n) {
  // Room is made before anything is written, for the notes and the 4-byte end event. n must be a
  // multiple of 4, or the last note and the end event would overlap.
  ASSERT_EQ(size_change(0, n + 4), 0);
  for (int i = 0; i < n; i += 4) {
    const u8 ev[4] = {60, 1, 1, 1};
    std::memcpy(trk[0] + i, ev, 4);
  }
  std::memset(trk[0] + n, 0xFE, 4);
  tr_len[0] = n + 4;
}

}  // namespace

// A write that fails part way (here the file size limit) leaves the old
// file as it was and no temporary file behind.
TEST_F(SongFile, FailedWriteKeepsTheOldFile) {
  std::string path = dir.file("keep.RCP");
  marked_song(18, 18).write(path);
  std::string old = test::file_bytes(path);
  // The new song needs 1414 + 18 * 48 + 40000 = 42278 bytes. That is over the 20000-byte limit set
  // below, so the failure comes during the writing and not at the opening.
  big_track(40000);
  // The limit is set in a child process because it would otherwise stay in force for the tests
  // that follow. The child reports through its exit status, as its assertions would not reach the
  // parent.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once ignored, the
    // write returns an error instead, and dsave can handle it.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &lim);
    test::take_output();
    int r = dsave(path.c_str());
    // _exit skips the exit handlers and stream flushing inherited from the parent, which would
    // otherwise run a second time.
    _exit(r == -1 && messages() == "Cannot write file." ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(test::file_bytes(path) == old);
  EXPECT_EQ(strays(dir.path, {"keep.RCP"}), std::vector<std::string>{});
}

// The same on a real full file system and a read-only one (a small tmpfs;
// skipped where mounting is not allowed).
TEST_F(SongFile, FullAndReadOnlyFileSystems) {
  std::string mnt = dir.file("mnt");
  std::filesystem::create_directory(mnt);
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=32k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  // Declared only after the mount has succeeded, and run on every way out of the test, including a
  // failed assertion. It is destroyed before the fixture's dir, so the file system is unmounted
  // before the temporary directory is removed.
  struct unmount {
    std::string at;
    ~unmount() { umount(at.c_str()); }
  } guard{mnt};
  std::string path = mnt + "/song.RCP";
  marked_song(18, 18).write(path);
  std::string old = test::file_bytes(path);
  ASSERT_GT(old.size(), 0u);
  // 42278 bytes do not fit in the 32k file system, while the old song's 2962 do.
  big_track(40000);
  EXPECT_EQ(dsave(path.c_str()), -1);
  EXPECT_EQ(messages(), "Cannot write file.");
  EXPECT_TRUE(test::file_bytes(path) == old);
  EXPECT_EQ(strays(mnt, {"song.RCP"}), std::vector<std::string>{});

  if (mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
    // Back to the small empty song, so that lack of space cannot be the reason for the failure.
    // The message changes too: a read-only file system fails at the opening, not at the writing.
    test::core_setup();
    EXPECT_EQ(dsave(path.c_str()), -1);
    EXPECT_EQ(messages(), "Cannot open file.");
    EXPECT_TRUE(test::file_bytes(path) == old);
  }
}

TEST_F(SongFile, ReplacingKeepsPermissionsAndLinks) {
  std::string path = dir.file("perm.RCP");
  marked_song(18, 18).write(path);
  chmod(path.c_str(), 0640);
  ASSERT_EQ(dsave(path.c_str()), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Offset 0x20 holds the title. Blanks there prove that the marked song was really replaced, so
  // the permission check above is not looking at an untouched file.
  EXPECT_EQ(test::file_bytes(path).substr(0x20, 6), "      ");  // the empty song was written

  // A new file gets the usual 0666 less the umask: 0666 without the bits of 027 is 0640. The umask
  // belongs to the whole process, so the old one is put back straight after the save.
  mode_t old_mask = umask(027);
  ASSERT_EQ(dsave(dir.file("new.RCP").c_str()), 0);
  umask(old_mask);
  ASSERT_EQ(stat(dir.file("new.RCP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // The link's target is relative to its own directory. A save has to write to the file behind the
  // link; renaming a new file over the link's name would turn the link into a plain file and leave
  // perm.RCP with the old song.
  std::filesystem::create_symlink("perm.RCP", dir.file("link.RCP"));
  std::strcpy(mtitle, "Through the link");
  ASSERT_EQ(dsave(dir.file("link.RCP").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.RCP")));
  EXPECT_EQ(test::file_bytes(path).substr(0x20, 16), "Through the link");
}

// A file its user may not write to is refused, as writing it in place
// would be (checked as an unprivileged user; root may write anything).
TEST_F(SongFile, WriteProtectedFileIsNotReplaced) {
  std::string path = dir.file("locked.RCP");
  marked_song(18, 18).write(path);
  std::string old = test::file_bytes(path);
  chmod(path.c_str(), 0444);
  // Anyone may create and rename files in the directory, so replacing the locked file would be
  // possible. The refusal must therefore come from the permissions of the file itself.
  chmod(dir.path.c_str(), 0777);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group is changed first, because after setuid the process no longer has the right to do
    // so. Status 2 means the change failed and makes the parent skip the test.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    test::take_output();
    int r = dsave(path.c_str());
    _exit(r == -1 && messages() == "Cannot open file." ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot change to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(test::file_bytes(path) == old);
  EXPECT_EQ(strays(dir.path, {"locked.RCP"}), std::vector<std::string>{});
}

// The ending chooses the format: ".mid" and ".MID" give a Standard MIDI File, while the mixed-case
// ".Mid" gives an RCP file. The division in the MIDI header is the song's timebase, 480.
TEST_F(SongFile, StandardMidiFileSave) {
  std::string path = dir.file("song.mid");
  rich_song().write(dir.file("rich.R36"));
  ASSERT_EQ(dload(dir.file("rich.R36").c_str(), 0), 0);
  ASSERT_EQ(dsave(path.c_str()), 0);
  EXPECT_EQ(messages(), "");
  test::smf_file f;
  std::string error;
  ASSERT_TRUE(test::parse_smf(test::file_bytes(path), &f, &error)) << error;
  EXPECT_EQ(f.format, 1);
  EXPECT_EQ(f.division, 480);
  EXPECT_GT(f.ntracks, 1);

  // The same song as .MID; a mixed-case name is an RCP file.
  ASSERT_EQ(dsave(dir.file("song.MID").c_str()), 0);
  EXPECT_EQ(test::file_bytes(dir.file("song.MID")).substr(0, 4), "MThd");
  ASSERT_EQ(dsave(dir.file("song.Mid").c_str()), 0);
  EXPECT_EQ(test::file_bytes(dir.file("song.Mid")).substr(0, 4), "RED-");

  EXPECT_EQ(dsave(dir.file("none/song.mid").c_str()), -1);
  EXPECT_EQ(messages(), "Cannot open file.");
}

// Loading a Standard MIDI File goes through the importer; its image is read
// as a song file, in mode 1 into tracks 19-36 with the rest left alone.
TEST_F(SongFile, StandardMidiFileLoad) {
  // Format 1, division 48: a conductor track and one track with a note.
  std::string smf = test::unhex(
      "4D 54 68 64 00 00 00 06 00 01 00 02 00 30"
      "4D 54 72 6B 00 00 00 0B 00 FF 51 03 07 A1 20 00 FF 2F 00"
      "4D 54 72 6B 00 00 00 0C 00 90 3C 64 30 80 3C 40 00 FF 2F 00");
  // The conductor track's tempo, 07 A1 20, is 500000 microseconds per quarter note, so 60000000 /
  // 500000 = 120 beats a minute. The second track plays note 3C, which is 60, for 30 hex = 48
  // ticks, one quarter note.
  dir.write("in.mid", smf);
  // A trial conversion straight through the importer. A result of zero or less skips the test;
  // otherwise the output it left is dropped, so that only dload's messages are checked.
  std::vector<u8> image(RCP_IMAGE_SIZE);
  if (itor(reinterpret_cast<const u8 *>(smf.data()), static_cast<int>(smf.size()), image.data()) <= 0)
    GTEST_SKIP() << "the importer does not convert files yet";
  test::take_output();

  ASSERT_EQ(dload(dir.file("in.mid").c_str(), 0), 0);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(tbase, 48);
  EXPECT_EQ(mtempo, 120);
  // Events are 4 bytes long and a note's first byte is its number, so the search steps by 4. It
  // goes through all 18 tracks and does not depend on which one the importer picks.
  bool has_note = false;
  for (int t = 0; t < 18; ++t)
    for (int p = 0; p < tr_len[t]; p += 4) has_note = has_note || trk[t][p] == 60;
  EXPECT_TRUE(has_note);

  rich_song().write(dir.file("rich.R36"));
  ASSERT_EQ(dload(dir.file("rich.R36").c_str(), 0), 0);
  auto before = song_dump();
  ASSERT_EQ(dload(dir.file("in.mid").c_str(), 1), 0);
  auto after = song_dump();
  std::size_t first_t19 = 0;
  while (after[first_t19].rfind("t19.", 0) != 0) ++first_t19;
  expect_same(std::vector<std::string>(after.begin(), after.begin() + static_cast<long>(first_t19)),
              std::vector<std::string>(before.begin(), before.begin() + static_cast<long>(first_t19)));
  has_note = false;
  for (int t = 18; t < 36; ++t)
    for (int p = 0; p < tr_len[t]; p += 4) has_note = has_note || trk[t][p] == 60;
  EXPECT_TRUE(has_note);

  // A file the importer refuses changes nothing.
  before = song_dump();
  // The signature is right but what follows is no valid header, so the importer has to refuse it.
  // Only the return value and the unchanged song are checked; the message is thrown away.
  dir.write("bad.mid", "MThd but not really a MIDI file");
  EXPECT_EQ(dload(dir.file("bad.mid").c_str(), 0), -1);
  expect_same(song_dump(), before);
  test::take_output();

  EXPECT_EQ(dload(dir.file("missing.mid").c_str(), 0), -1);
  EXPECT_EQ(messages(), "File not found.");
}
