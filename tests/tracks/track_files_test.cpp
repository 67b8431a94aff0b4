// The track list's L and S through the real program: a track saved, erased
// and loaded back, and the files a load refuses.
#include <string>
#include <vector>

#include "tracks/track_list_fixture.h"

namespace quil::test {
namespace {

// The identification is 8 + 5 + 2 characters and the 0x1A, 16 bytes together; the sizes and
// offsets checked below count on that length.
const std::string track_id = std::string("QuilV2.0TRACK\r\n") + '\x1A';

// A third track with settings, a repeat and a reference to its first measure.
rcp_builder riff_song() {
  rcp_builder b;
  // The builder counts tracks from 0, so track(2) is number 3 on the screen. Its settings come
  // back in the row expected after loading: channel 17 as "B 2" (16 channels of A come first), key
  // 0x7D as -3 (125 - 128) and mode 1 as "Mute".
  b.track(2).memo("Riff").channel(17).key(0x7D).step(5).mode(1).events.clear();
  // Seven events and the end event take 8 * 4 = 32 bytes. Measure 1 lasts 24 + 2 * 12 = 48 ticks
  // with its repeat, the reference plays it again and the last note adds 48, which gives the 144
  // total steps expected in the row.
  b.track(2).ev(60, 24, 20, 100).ev(0xF9).ev(62, 12, 10, 90).ev(0xF8, 2).ev(0xFD).ev(0xFC, 0).ev(64, 48, 40, 80).end();
  b.track(1).memo("Kept").channel(1).events.clear();
  b.track(1).ev(50, 48, 40, 70).ev(0xFD).end();
  return b;
}

TEST(TrackFiles, SavedErasedAndLoadedBack) {
  temp_dir d;
  riff_song().write(d.file("song.rcp"));
  std::string before = d.file("before.rcp"), after = d.file("after.rcp");
  std::string trk = d.file("riff.trk"), again = d.file("again.trk");
  // steps() strips the "!", so it never reaches the path. In the list S writes the track at the
  // cursor; after ESC the same key saves the whole song from the main menu.
  auto m = in_list(d.file("song.rcp"),
                   {"key OPT.1+3", "key s", "file " + trk, "key d", "key y!",  // 0: erased
                    "key l", "file " + trk + "!",                              // 1: loaded back
                    "key S", "file " + again, "key ESC", "key S", "file " + after},
                   "", {});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  EXPECT_EQ(memo_of(m.at(0), 3), "");
  EXPECT_EQ(cell(m.at(0), 3, 6), "    0");
  EXPECT_EQ(cells(m.at(1), 14, 13, 79), row(3, "Mute", "B 2", 5, " -3", "OFF", "Riff", 7, 144));
  EXPECT_EQ(cells(m.at(1), 1, 0, 30), std::string(30, ' ')) << "the message line is cleared";
  std::string a = file_bytes(trk), b = file_bytes(again);
  // Identification, 44-byte header and 32 bytes of events. The memo starts 8 bytes into the
  // header, at 16 + 8 = 24.
  ASSERT_EQ(a.size(), 16u + 44 + 32);
  EXPECT_EQ(a.substr(0, 16), track_id);
  EXPECT_EQ(static_cast<unsigned char>(a[16]), 44 + 32) << "the length counts the header";
  EXPECT_EQ(a.substr(24, 4), "Riff");
  EXPECT_TRUE(a == b) << "loaded and saved again, byte for byte";
  // The whole song is what it was before the track went and came back.
  auto r = run_script("idle\nkey S\nfile " + before + "\nidle\n", {d.file("song.rcp")});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string x = file_bytes(before), y = file_bytes(after);
  // Two empty strings would compare equal, so a save that wrote nothing has to stop the test here.
  ASSERT_FALSE(x.empty());
  EXPECT_TRUE(x == y) << "the song saved after the round trip differs";
}

struct refused_case {
  const char *name;
  std::string bytes;  // the file; empty: no file at all
  const char *message;
};

// The track file of a header block (its length field as given).
std::string track_file(rcp_track_block b) { return track_id + b.bytes(); }

TEST(TrackFiles, RefusedFilesLeaveTheTrack) {
  rcp_track_block good;
  good.memo("Loaded").channel(3).events.clear();
  good.ev(70, 24, 20, 100).ev(0xFD).end();
  rcp_track_block no_end = good;
  // Drops the last 4 bytes, which are the end event.
  no_end.events.resize(no_end.events.size() - 4);
  rcp_track_block short_len = good, long_len = good;
  // 40 is less than the 44-byte header. The other length, 44 + 16 = 60, is 4 more than the block
  // really has: 44 and three events of 4 bytes, 56.
  short_len.length = 40;
  long_len.length = 44 + 16;
  // Each case isolates one reason. The wrong identification is also 16 bytes long and has 48 bytes
  // after it, enough for a header, so its size cannot be what gets it refused.
  const refused_case cases[] = {
      {"missing", "", "File not found."},
      {"under 16 bytes", track_id.substr(0, 10), "Invalid file format."},
      {"another identification", std::string("QuilV2.0PART\r\n\r") + '\x1A' + std::string(48, '\0'),
       "Invalid file format."},
      {"identification only", track_id, "Invalid file."},
      {"a cut header", track_id + std::string(30, '\0'), "Invalid file."},
      {"length below the header", track_file(short_len), "Invalid file."},
      {"length past the file", track_file(long_len), "Invalid file."},
  };
  temp_dir d;
  riff_song().write(d.file("song.rcp"));
  std::vector<std::string> list = {"key OPT.1+2", "!"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string name = "case" + std::to_string(i) + ".trk";
    // The missing file is made by not writing it, so an empty bytes field cannot stand for a file
    // of length zero.
    if (!cases[i].bytes.empty()) d.write(name, cases[i].bytes);
    list.push_back("key L");
    list.push_back("file " + d.file(name) + "!");
  }
  // A track without an end event loads and gets one.
  d.write("noend.trk", track_file(no_end));
  list.push_back("key L");
  list.push_back("file " + d.file("noend.trk") + "!");
  auto m = in_list(d.file("song.rcp"), list, save_to(d.file("out.rcp")));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  const std::string kept = cells(m.at(0), 13, 13, 79);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const screen &s = m.at(i + 1);
    EXPECT_EQ(cells(s, 1, 0, static_cast<int>(std::string(cases[i].message).size())), cases[i].message)
        << cases[i].name;
    EXPECT_EQ(cells(s, 13, 13, 79), kept) << cases[i].name;
  }
  // Seven cases fill screens 1 to 7, so the load without an end event is screen 8.
  const screen &last = m.at(std::size(cases) + 1);
  EXPECT_EQ(cells(last, 13, 13, 79), row(2, "Play", "A 4", 0, "  0", "OFF", "Loaded", 2, 24));
  auto saved = rcp_tracks(file_bytes(d.file("out.rcp")));
  ASSERT_GE(saved.size(), 2u);
  ASSERT_EQ(saved[1].events.size(), good.events.size()) << "the end event was added";
  EXPECT_EQ(saved[1].events.substr(0, 4), good.events.substr(0, 4));
  // Bytes 8 to 11 are the third event, after the note and the measure end. The file had none
  // there, so these four 0xFE bytes were added by the load.
  EXPECT_EQ(saved[1].events.substr(8), std::string(4, '\xFE'));
}

TEST(TrackFiles, LoadedReferenceToALaterMeasureBecomesAMeasureEnd) {
  rcp_track_block t;
  t.memo("Refs").events.clear();
  // Measure 1 refers to measure 3, which comes later.
  t.ev(60, 24, 20, 100).ev(0xFD).ev(0xFC, 2).ev(62, 24, 20, 100).ev(0xFD).end();
  temp_dir d;
  d.write("refs.trk", track_id + t.bytes());
  rcp_builder b;
  b.write(d.file("song.rcp"));
  auto m = in_list(d.file("song.rcp"), {"key L", "file " + d.file("refs.trk") + "!"}, save_to(d.file("out.rcp")));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 1, 0, 34), "   1 times of SAME MEAS is invalid");
  auto saved = rcp_tracks(file_bytes(d.file("out.rcp")));
  ASSERT_FALSE(saved.empty());
  ASSERT_GE(saved[0].events.size(), 12u);
  // Byte 8 begins the third event, 2 * 4 bytes in, where the file had the 0xFC reference. Its
  // argument 2 counts measures from 0 and so means measure 3.
  EXPECT_EQ(static_cast<unsigned char>(saved[0].events[8]), 0xFD);
}

TEST(TrackFiles, FailedSaveKeepsTheMessage) {
  temp_dir d;
  riff_song().write(d.file("song.rcp"));
  // The folders under the temporary one do not exist, so the file cannot be created. The DOWN that
  // follows shows whether the list still takes keys, and its screen is the second one.
  auto m = in_list(d.file("song.rcp"), {"key S", "file " + d.file("no/such/dir/x.trk") + "!", "key DOWN!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 1, 0, 17), "Cannot open file.");
  EXPECT_EQ(banner_track(m.at(1)), " TR.: 2") << "the list goes on";
}

}  // namespace
}  // namespace quil::test
