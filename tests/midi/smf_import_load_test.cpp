// Loading Standard MIDI Files into the song store: the whole song, into
// tracks 19-36 (SHIFT), and the message shown when a file is refused.
#include <cstring>

#include "core/song_store.h"
#include "files/song_file.h"
#include "smf_import_fixture.h"
#include "support/core_env.h"

namespace quil::itest {
namespace {

// Strips the trailing spaces from the captured output. When it is empty or all spaces,
// find_last_not_of gives npos, which wraps to 0 after the + 1, so the result is an empty string.
std::string shown() {
  std::string out = test::take_output();
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string two_track_file(int key, const std::string &name) {
  mtrk a, b;
  // 600000 microseconds per quarter note is 100 per minute, and both tracks come to 96 ticks.
  a.meta(0, 0x03, name).tempo(0, 600000).note(0, 0, key, 96).end();
  b.meta(0, 0x03, "Bass part").note(0, 4, key - 24, 48).note(0, 4, key - 12, 48).end();
  return smf(1, 96, {a, b});
}

TEST(SmfImportLoad, WholeSongAndShiftIntoTracks19To36) {
  test::core_setup();
  test::temp_dir dir;
  dir.write("first.mid", two_track_file(60, "First"));
  dir.write("second.mid", two_track_file(72, "Second"));
  ASSERT_EQ(dload(dir.file("first.mid").c_str(), 0), 0);
  EXPECT_EQ(shown(), "");
  EXPECT_STREQ(mtitle, "First");
  EXPECT_EQ(tbase, 96);
  EXPECT_EQ(mtempo, 100);
  EXPECT_STREQ(trkmemo[1], "Bass part");
  EXPECT_EQ(mch[1], 5);
  ASSERT_GE(tr_len[0], 12);
  EXPECT_EQ(trk[0][4], 60);  // after the tempo
  // Kept to show that the shifted load below leaves track 2 byte for byte as it was.
  std::vector<u8> first_tracks(trk[1], trk[1] + tr_len[1]);

  ASSERT_EQ(dload(dir.file("second.mid").c_str(), 1), 0);
  EXPECT_STREQ(mtitle, "First");  // the header stays
  EXPECT_EQ(mtempo, 100);
  EXPECT_EQ(trk[0][4], 60);  // after the tempo
  EXPECT_EQ(std::vector<u8>(trk[1], trk[1] + tr_len[1]), first_tracks);
  EXPECT_EQ(trk[18][0], 0xE7);  // the second file's first track, its tempo first
  EXPECT_EQ(trk[18][4], 72);
  EXPECT_STREQ(trkmemo[19], "Bass part");
  EXPECT_EQ(mch[19], 5);
  EXPECT_EQ(trk[19][0], 48);
  // The file has no third track, so index 20 holds a single four-byte end event.
  EXPECT_EQ(tr_len[20], 4);
}

TEST(SmfImportLoad, RefusedFileShowsWhy) {
  test::core_setup();
  test::temp_dir dir;
  dir.write("ok.mid", two_track_file(60, "Kept"));
  ASSERT_EQ(dload(dir.file("ok.mid").c_str(), 0), 0);
  // Drops whatever the good load left in the captured output, so that the first row sees its own
  // message alone.
  test::take_output();
  struct row {
    std::string file;
    const char *message;
  };
  // The rows fail at the signature, at the format number, and at a track built without end().
  const row rows[] = {
      {"not a MIDI file at all", "Invalid SMF file (MThd)"},
      {"MThd" + be(6, 4) + be(2, 2) + be(1, 2) + be(96, 2), "Cannot treat format 2."},
      {smf(1, 96, {mtrk().note(0, 0, 60, 10)}), "Track data ends before its end of track"},
  };
  for (const auto &r : rows) {
    dir.write("bad.mid", r.file);
    EXPECT_EQ(dload(dir.file("bad.mid").c_str(), 0), -1);
    EXPECT_EQ(shown(), r.message);
    // The song loaded before stays in place after each refusal.
    EXPECT_STREQ(mtitle, "Kept");
  }
}

}  // namespace
}  // namespace quil::itest
