// The track list's optimise and compress commands through the real
// program: the cursor's track, or with SHIFT every track, after a yes.
#include <string>
#include <vector>

#include "tracks/track_list_fixture.h"

namespace quil::test {
namespace {

// Returns the first byte of each 4-byte event in track t of a saved file. A track the file doesn't
// have gives an empty list, so the comparison fails instead of reading past the end. The cast
// keeps 0xF9 at 249 where char is signed.
std::vector<int> codes(const std::string &path, std::size_t t) {
  std::vector<int> out;
  auto tracks = rcp_tracks(file_bytes(path));
  if (t >= tracks.size()) return out;
  const std::string &e = tracks[t].events;
  for (std::size_t p = 0; p + 4 <= e.size(); p += 4) out.push_back(static_cast<unsigned char>(e[p]));
  return out;
}

// The keys ending in "!" are the ones whose screens m.at() counts, so at(1) is the screen after
// "n", and the second plain "o" has none.
TEST(TrackRewrites, OptimiseAsksAndReachesOneOrAllTracks) {
  temp_dir d;
  rcp_builder b;
  for (int t = 0; t < 2; ++t) {
    b.track(t).events.clear();
    b.track(t).ev(60, 24, 20, 100).ev(0, 24, 0, 0).ev(62, 48, 40, 100).end();  // the rest folds away
  }
  b.write(d.file("song.rcp"));
  auto m = in_list(d.file("song.rcp"), {"key o!", "key n!", "key o", "key y!", "key SHIFT+o!", "key y!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 6, 55, 19), "Optimize Track Data");
  EXPECT_EQ(cells(m.at(0), 7, 79, 8), "Track= 1");
  EXPECT_EQ(cells(m.at(0), 1, 0, 26), "Optimize track data? (Y/N)");
  EXPECT_EQ(cell(m.at(1), 1, 6), "    3") << "No changes nothing";
  EXPECT_EQ(cell(m.at(2), 1, 6), "    2");
  EXPECT_EQ(cell(m.at(2), 2, 6), "    3") << "only the cursor's track";
  EXPECT_EQ(cells(m.at(3), 7, 79, 9), "Track=All");
  EXPECT_EQ(cell(m.at(4), 2, 6), "    2");
  // The three steps add up to 24 + 24 + 48 = 96, and folding the rest into the note must not
  // change the sum.
  EXPECT_EQ(cell(m.at(4), 1, 7), "          96") << "the time stays";
}

TEST(TrackRewrites, RepeatAndSameMeasureCompression) {
  temp_dir d;
  rcp_builder b;
  b.track(0).events.clear();
  for (int i = 0; i < 8; ++i) b.track(0).ev(60, 12, 10, 100);
  b.track(0).ev(0xFD).end();
  b.track(1).events.clear();
  b.track(1).ev(60, 48, 40, 100).ev(0xFD).ev(62, 48, 40, 100).ev(0xFD).ev(60, 48, 40, 100).ev(0xFD).end();
  b.write(d.file("song.rcp"));
  std::string out = d.file("out.rcp");
  auto m = in_list(d.file("song.rcp"), {"key r!", "key y!", "key DOWN", "key a!", "key y!"}, save_to(out));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 6, 55, 26), "Repeat Compress Track Data");
  EXPECT_EQ(cells(m.at(0), 1, 0, 26), "Compress track data? (Y/N)");
  EXPECT_EQ(cells(m.at(2), 6, 55, 28), "SameMeas Compress Track Data");
  EXPECT_EQ(cells(m.at(3), 1, 0, 28), "   1 measures are converted.") << "the result stays on the message line";
  EXPECT_EQ(banner_track(m.at(3)), " TR.: 2") << "the cursor's track is current again";
  // Eight equal notes shrink to a repeat start, one note and a repeat end. The measure end stays
  // outside the repeat.
  EXPECT_EQ(codes(out, 0), (std::vector<int>{0xF9, 60, 0xF8, 0xFD, 0xFE}));
  // The third measure equals the first, so one 0xFC event stands for both its note and its measure
  // end.
  EXPECT_EQ(codes(out, 1), (std::vector<int>{60, 0xFD, 62, 0xFD, 0xFC, 0xFE}));
}

}  // namespace
}  // namespace quil::test
