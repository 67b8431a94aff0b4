// The track list's whole-track commands through the real program:
// exchange, copy, insert, sort and erase, seen in the rows and in the saved
// song's track order.
#include <string>
#include <vector>

#include "tracks/track_list_fixture.h"

namespace quil::test {
namespace {

// Builds small songs, plays command keys into the track list through in_list and compares the
// screens with the song it saves. A key step ending in "!" takes a screen, and m.at(n) is the n-th
// of these, from 0. The memos serve as the tracks' identities: memos reads them from a screen,
// slots from the saved file together with note count and number byte. named_song also gives its
// first eight tracks different note counts, so a memo that moved without its events would show.
const char *const names[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};

// Tracks 1-8 named by their memos, track n holding n notes of pitch 60 + n
// on channel A n with step shift n; track 10 a rhythm-less track on A5.
struct named_song {
  // d has to stay the first member, since path and out are initialised from it, and the song
  // object must live until the saved file has been read.
  temp_dir d;
  std::string path = d.file("song.rcp"), out = d.file("out.rcp");
  named_song() {
    rcp_builder b;
    for (int t = 0; t < 8; ++t) {
      rcp_track_block &k = b.track(t);
      // channel takes the saved byte, which counts from 0, so track 1 gets A1. The events are
      // cleared so that the note count is exactly t + 1.
      k.memo(names[t]).channel(t).step(t + 1).events.clear();
      for (int i = 0; i <= t; ++i) k.ev(61 + t, 24, 20, 100);
      k.end();
    }
    // Channel A5, key shift 4 and rhythm off all differ from what an erased track 10 is expected
    // to show, so the erase test can tell a reset from leftovers.
    b.track(9).memo("Ten").channel(4).key(4).rhythm(0).events.clear();
    b.track(9).ev(40, 48, 40, 90).end();
    b.track(10).memo("Eleven").channel(10).events.clear();
    b.track(10).ev(41, 48, 40, 90).end();
    b.write(path);
  }
};

// The memo of each saved track, with its note count and the number byte.
struct slot {
  std::string memo;
  int notes, number;
};
std::vector<slot> slots(const std::string &path) {
  std::vector<slot> out;
  for (const rcp_track_block &b : rcp_tracks(file_bytes(path))) {
    // The memo is the 36 header bytes from offset 8, padded with blanks that are cut off below.
    std::string m = b.head.substr(8, 36);
    while (!m.empty() && m.back() == ' ') m.pop_back();
    // An event takes 4 bytes and the end mark is one of them: five notes make 24 bytes, and 24 / 4
    // - 1 is 5. A track with nothing but the end mark counts 0.
    out.push_back({m, static_cast<int>(b.events.size() / 4) - 1, static_cast<unsigned char>(b.head[2])});
  }
  return out;
}

std::vector<std::string> memos(const screen &s, int from, int to) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) out.push_back(memo_of(s, n));
  return out;
}

TEST(TrackCommands, ExchangeCopyInsertKeepTheirOrder) {
  named_song s;
  auto m = in_list(s.path,
                   {"key DOWN", "key x", "key DOWN", "key DOWN", "key DOWN!",  // 0: choosing
                    "key RET!",                                              // 1: 2 and 5 exchanged
                    "key c", "key RET", "key DOWN", "key RET!",              // 2: 5 onto 6, not onto itself
                    "key HOME", "key i", "key DOWN", "key DOWN", "key DOWN", "key RET!",  // 3: 1 moved to 4
                    "key x", "key DOWN", "key ESC!"},                        // 4: ESC changes nothing
                   save_to(s.out));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  const screen &choosing = m.at(0);
  EXPECT_EQ(cells(choosing, 6, 55, 19), "ExChange Track Data");
  EXPECT_EQ(cells(choosing, 7, 72, 15), "Source Track= 2");
  EXPECT_EQ(cells(choosing, 8, 68, 17), "Distnation Track=");
  using v = std::vector<std::string>;
  EXPECT_EQ(memos(m.at(1), 1, 6), (v{"One", "Five", "Three", "Four", "Two", "Six"}));
  EXPECT_EQ(banner_track(m.at(1)), " TR.: 5") << "the cursor on the chosen track";
  EXPECT_EQ(cells(m.at(1), 6, 55, 19), std::string(19, ' ')) << "the command's texts are cleared";
  // Slot 2 now has the channel and, in the next check, the note count of Five, which came from
  // slot 5.
  EXPECT_EQ(cell(m.at(1), 2, 1), "A 5") << "the settings go with the events";
  EXPECT_EQ(cell(m.at(1), 2, 6), "    5");
  // The copy replaces track 6 whole, so Six is gone. RETURN on the source itself changed nothing
  // and left the command open for the next choice.
  EXPECT_EQ(memos(m.at(2), 1, 7), (v{"One", "Five", "Three", "Four", "Two", "Two", "Seven"}));
  EXPECT_EQ(banner_track(m.at(2)), " TR.: 6");
  EXPECT_EQ(cell(m.at(2), 6, 2), "  2");
  // One went from slot 1 to 4, and the three tracks it passed moved up by one; tracks 5 to 8 stay.
  EXPECT_EQ(memos(m.at(3), 1, 8), (v{"Five", "Three", "Four", "One", "Two", "Two", "Seven", "Eight"}));
  EXPECT_EQ(banner_track(m.at(3)), " TR.: 4");
  EXPECT_EQ(memos(m.at(4), 1, 8), memos(m.at(3), 1, 8));
  EXPECT_EQ(banner_track(m.at(4)), " TR.: 4") << "back on the source";
  auto saved = slots(s.out);
  ASSERT_GE(saved.size(), 11u);
  const slot want[] = {{"Five", 5, 1}, {"Three", 3, 2}, {"Four", 4, 3},  {"One", 1, 4},  {"Two", 2, 5},
                       {"Two", 2, 6},  {"Seven", 7, 7}, {"Eight", 8, 8}, {"", 0, 9},     {"Ten", 1, 10}};
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(saved[i].memo, want[i].memo) << i;
    EXPECT_EQ(saved[i].notes, want[i].notes) << i;
    EXPECT_EQ(saved[i].number, want[i].number) << "the number stays with the slot " << i;
  }
}

TEST(TrackCommands, SortByChannel) {
  temp_dir d;
  rcp_builder b;
  // Slots 1-6: channels A3, OFF, A10, A1, B10, A2; sorting 1-5 leaves 6.
  const int channels[] = {2, 0xFF, 9, 0, 25, 1};
  for (int t = 0; t < 6; ++t) b.track(t).channel(channels[t]).memo(names[t]);
  b.write(d.file("song.rcp"));
  // t is pressed on track 2. UP and HOME then try to end the range on track 1, and the four DOWN
  // steps from there reach track 5.
  auto m = in_list(d.file("song.rcp"), {"key DOWN", "key t", "key UP", "key RET", "key HOME", "key RET",
                                        "key DOWN", "key DOWN", "key DOWN", "key DOWN", "key RET!"},
                   save_to(d.file("out.rcp")));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // Track 2 opened the range; track 1 and track 2 itself were refused.
  using v = std::vector<std::string>;
  // The rhythm channels are pulled forward past smaller channels.
  EXPECT_EQ(memos(m.at(0), 1, 6), (v{"One", "Five", "Four", "Three", "Two", "Six"}));
  EXPECT_EQ(cell(m.at(0), 2, 1), "B10");
  EXPECT_EQ(cell(m.at(0), 3, 1), "A 1");
  EXPECT_EQ(cell(m.at(0), 4, 1), "A10");
  EXPECT_EQ(cell(m.at(0), 5, 1), "OFF") << "no channel goes last";
}

TEST(TrackCommands, SortLeavesTheChannelLessTrackLast) {
  temp_dir d;
  rcp_builder b;
  const int channels[] = {2, 0xFF, 9, 0};  // A3, OFF, A10, A1
  for (int t = 0; t < 4; ++t) b.track(t).channel(channels[t]).memo(names[t]);
  b.write(d.file("song.rcp"));
  auto m = in_list(d.file("song.rcp"), {"key t", "key DOWN", "key DOWN", "key DOWN", "key RET!"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  using v = std::vector<std::string>;
  // Four on A1 leads, Three on A10 comes before One on A3, and Two without a channel closes the
  // list.
  EXPECT_EQ(memos(m.at(0), 1, 4), (v{"Four", "Three", "One", "Two"}));
}

TEST(TrackCommands, EraseAsksFirstAndRestoresTheRhythmTrack) {
  named_song s;
  // OPT.1+0 jumps to track 10. d and CLR both open the question; it is answered with y on track 10
  // and with n on track 11.
  auto m = in_list(s.path, {"key OPT.1+0", "key d!", "key y!", "key DOWN", "key CLR", "key n!"}, save_to(s.out));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 1, 0, 28), "Delete all track data? (Y/N)");
  EXPECT_EQ(cells(m.at(0), 6, 55, 16), "Erase Track Data");
  EXPECT_EQ(cells(m.at(0), 7, 79, 8), "Track=10");
  const screen &e = m.at(1);
  // The erased slot shows A10, rhythm on and key shift off, not the A5, 4 and rhythm off the song
  // was built with.
  EXPECT_EQ(cells(e, 21, 13, 79), row(10, "Play", "A10", 0, "OFF", "ON", "", 0, 0));
  EXPECT_EQ(memo_of(m.at(2), 11), "Eleven") << "No keeps the track";
  auto saved = rcp_tracks(file_bytes(s.out));
  ASSERT_GE(saved.size(), 11u);
  const rcp_track_block &t10 = saved[9];
  // Four bytes are the end mark alone; track 11 below keeps 8, its one note and the end mark.
  EXPECT_EQ(t10.events.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(t10.head[3]), 0x80) << "rhythm";
  EXPECT_EQ(static_cast<unsigned char>(t10.head[4]), 9) << "channel A10";
  EXPECT_EQ(static_cast<unsigned char>(t10.head[5]), 0x80) << "key shift off";
  EXPECT_EQ(saved[10].events.size(), 8u);
}

TEST(TrackCommands, CopyWithoutRoomChangesNothing) {
  temp_dir d;
  rcp_builder b;
  b.track(0).memo("Big").events.clear();
  // The 10000 events shown below take 40,000 bytes. Two such tracks need 80,000, more than the
  // 65,536 of the track area.
  b.track(0).fill_notes(40000).end();
  b.track(1).memo("Small");
  b.write(d.file("song.rcp"));
  // A 64 KB track area holds the big track once. Exchanging needs no room.
  auto m = in_list(d.file("song.rcp"), {"key c", "key DOWN", "key RET!", "key HOME", "key x", "key DOWN", "key RET!"},
                   save_to(d.file("out.rcp")), {"-U64"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 1, 0, 23), "Track buffer exhausted.");
  // The failed copy must leave the target as it was, and the exchange that follows starts from
  // that state.
  EXPECT_EQ(memo_of(m.at(0), 2), "Small");
  EXPECT_EQ(memo_of(m.at(1), 1), "Small");
  EXPECT_EQ(memo_of(m.at(1), 2), "Big");
  EXPECT_EQ(cell(m.at(1), 2, 6), "10000");
  auto saved = rcp_tracks(file_bytes(d.file("out.rcp")));
  ASSERT_GE(saved.size(), 2u);
  // Compared byte for byte with the events the builder wrote, so a cut or shifted track would fail
  // even with the right memo.
  EXPECT_TRUE(saved[1].events == b.track(0).events) << "the big track moved whole";
  EXPECT_TRUE(saved[0].events == b.track(1).events);
}

}  // namespace
}  // namespace quil::test
