// The track list's mix, extract and measure-end rewrite through the real
// program: the events of the saved song, and the refusals when a result
// does not fit.
#include <string>
#include <vector>

#include "tracks/track_list_fixture.h"

namespace quil::test {
namespace {

using event = std::vector<int>;

std::vector<event> events_of(const rcp_track_block &b) {
  std::vector<event> out;
  for (std::size_t p = 0; p + 4 <= b.events.size(); p += 4) {
    event e;
    // Without the cast a plain char may be signed, and 0xFE would become -2 and match none of the
    // codes compared below.
    for (std::size_t i = 0; i < 4; ++i) e.push_back(static_cast<unsigned char>(b.events[p + i]));
    out.push_back(e);
  }
  return out;
}

std::vector<event> saved_events(const std::string &path, std::size_t t) {
  auto tracks = rcp_tracks(file_bytes(path));
  // A track number past the saved ones gives an empty list, so the caller's comparison fails
  // instead of reading out of range.
  return t < tracks.size() ? events_of(tracks[t]) : std::vector<event>{};
}

// Event codes, and the tick at which each measure end falls.
std::vector<int> codes(const std::vector<event> &ev) {
  std::vector<int> out;
  for (const event &e : ev) out.push_back(e[0]);
  return out;
}
std::vector<int> measure_ends(const std::vector<event> &ev) {
  std::vector<int> out;
  int t = 0;
  for (const event &e : ev) {
    // Codes from 0xF0 up take no time, though their second byte may be set: a measure end can hold
    // 1 there and the end event holds 0xFE. Adding those would shift the ticks after them.
    if (e[0] < 0xF0) t += e[1];
    if (e[0] == 0xFD) out.push_back(t);
  }
  return out;
}
int ticks(const std::vector<event> &ev) {
  // Sums the steps as stored; repeats and references are not played out.
  int t = 0;
  for (const event &e : ev)
    if (e[0] < 0xF0) t += e[1];
  return t;
}
// A sounding note needs a code from 1 to 0x7F, a gate and a velocity. Rests and events that only
// fill time are left out, so the lists compare pitches whatever padding an operation put in.
std::vector<int> notes(const std::vector<event> &ev) {
  std::vector<int> out;
  for (const event &e : ev)
    if (e[0] > 0 && e[0] < 0x80 && e[2] && e[3]) out.push_back(e[0]);
  return out;
}

TEST(TrackMerge, MixKeepsTheFirstTracksMeasures) {
  temp_dir d;
  rcp_builder b;
  b.track(0).memo("A").events.clear();
  b.track(0).ev(60, 48, 40, 100).ev(0xFD).end();
  b.track(1).memo("B").events.clear();
  b.track(1).ev(64, 24, 20, 100).ev(67, 24, 20, 100).ev(0xFD).end();
  b.write(d.file("song.rcp"));
  std::string out = d.file("out.rcp");
  // m takes track 1 as the first source. The RET right after it offers the same track as the
  // second and is refused, so DOWN and RET pick track 2. The next RET, on track 3, sets the
  // destination and mixes. The second round goes back up to track 1 and mixes into it.
  auto m = in_list(d.file("song.rcp"),
                   {"key m", "key RET", "key DOWN", "key RET", "key DOWN!",  // 0: choosing the destination
                    "key RET!",                                            // 1: mixed into track 3
                    "key HOME", "key m", "key DOWN", "key RET", "key UP", "key RET!"},  // 2: into a source
                   save_to(out));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 6, 55, 14), "Mix Track Data");
  EXPECT_EQ(cells(m.at(0), 7, 72, 17), "Source Track 1= 1");
  EXPECT_EQ(cells(m.at(0), 8, 72, 17), "Source Track 2= 2") << "track 1 itself was refused";
  EXPECT_EQ(cells(m.at(0), 9, 71, 17), "Distnation Track=");
  EXPECT_EQ(cell(m.at(1), 3, 6), "    4");
  EXPECT_EQ(cells(m.at(1), 1, 0, 12), std::string(12, ' ')) << "TRACK MIX... is cleared";
  // Notes 60 and 64 start together, so 60 gets step 0 and the time passes in 64 and 67: 24 + 24 =
  // 48 ticks, the length of the measure in track 1.
  const std::vector<event> want = {{60, 0, 40, 100}, {64, 24, 20, 100}, {67, 24, 20, 100}, {0xFD, 1, 0, 0},
                                   {0xFE, 0xFE, 0xFE, 0xFE}};
  auto t3 = saved_events(out, 2);
  ASSERT_EQ(t3.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(t3[i][0], want[i][0]) << i;
  for (std::size_t i = 0; i + 1 < want.size(); ++i) EXPECT_EQ(t3[i][1], want[i][1]) << i;
  EXPECT_EQ(notes(saved_events(out, 0)), (std::vector<int>{60, 64, 67})) << "a source can be the destination";
  EXPECT_EQ(memo_of(m.at(2), 1), "A") << "the destination keeps its settings";
}

TEST(TrackMerge, MixThatDoesNotFitChangesNothing) {
  temp_dir d;
  rcp_builder b;
  // Two tracks of 4200 notes 3 ticks apart, offset by 1: the mix would
  // hold 8400 events, more than a 32 KB track.
  b.track(0).memo("Left").events.clear();
  b.track(1).memo("Right").events.clear();
  // A rest of one tick keeps the notes of the two tracks from ever starting together. A source
  // takes about 4200 * 4 = 16800 bytes and fits, but 32 KB holds 8192 events, fewer than the 8400
  // notes of the mix.
  b.track(1).ev(0, 1, 0, 0);
  for (int i = 0; i < 4200; ++i) {
    b.track(0).ev(60, 3, 2, 100);
    b.track(1).ev(62, 3, 2, 100);
  }
  b.track(0).end();
  b.track(1).end();
  b.track(2).memo("Kept").events.clear();
  b.track(2).ev(70, 48, 40, 100).end();
  b.write(d.file("song.rcp"));
  std::string out = d.file("out.rcp");
  auto m = in_list(d.file("song.rcp"), {"key m", "key DOWN", "key RET", "key DOWN", "key RET!"}, save_to(out),
                   {"-M32"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 1, 0, 23), "Track buffer exhausted.");
  // The count leaves out the end event, so 1 is the single note track 3 had before.
  EXPECT_EQ(cell(m.at(0), 3, 6), "    1");
  auto t3 = saved_events(out, 2);
  ASSERT_EQ(t3.size(), 2u);
  EXPECT_EQ(t3[0][0], 70);
}

TEST(TrackMerge, MixDropsTheEditorsUndoCopy) {
  temp_dir d;
  rcp_builder b;
  b.track(0).events.clear();
  b.track(0).ev(60, 48, 40, 100).ev(62, 48, 40, 100).end();
  for (int t = 1; t < 3; ++t) {
    b.track(t).events.clear();
    b.track(t).ev(70 + t, 24, 20, 100).end();
  }
  b.write(d.file("song.rcp"));
  std::string out = d.file("out.rcp");
  // The undo copy of track 1 is kept while the editor is left; the mix
  // uses its buffer, so UNDO afterwards has nothing to put back.
  auto m = in_list(d.file("song.rcp"),
                   {"key RET", "key SHIFT+F6", "key DEL", "key ESC", "key DOWN", "key m", "key DOWN", "key RET",
                    "key DOWN", "key RET", "key OPT.1+1", "key RET", "key SHIFT+F7!", "key ESC"},
                   save_to(out));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 1, 0, 21), "UNDO buffer is empty.");
  // Note 60 was deleted in the editor. Had UNDO still found the copy, it would be back in front of
  // 62.
  EXPECT_EQ(notes(saved_events(out, 0)), (std::vector<int>{62}));
  // Tracks 2 and 3 went into track 4, and the pitches 71 and 72 come from 70 + t. Both start at
  // tick 0, so the first source is written first.
  EXPECT_EQ(notes(saved_events(out, 3)), (std::vector<int>{71, 72}));
}

TEST(TrackMerge, ExtractOneTrackOrAll) {
  temp_dir d;
  rcp_builder b;
  for (int t = 0; t < 2; ++t) {
    b.track(t).events.clear();
    // A repeat played three times, then a reference to measure 1.
    b.track(t).ev(0xF9).ev(60 + t, 12, 10, 100).ev(0xF8, 3).ev(0xFD).ev(0xFC, 0).end();
  }
  b.write(d.file("song.rcp"));
  std::string one = d.file("one.rcp"), all = d.file("all.rcp");
  // SHIFT+S saves the song from inside the list after the first extract, so that state can be
  // checked before SHIFT+E changes the other tracks.
  auto m = in_list(d.file("song.rcp"), {"key e!", "key y", "key SHIFT+S", "file " + one, "key SHIFT+e", "key y"},
                   save_to(all));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(cells(m.at(0), 6, 55, 34), "SameMeas/Repeat Extract Track Data");
  EXPECT_EQ(cells(m.at(0), 1, 0, 25), "Extrack track data? (Y/N)");
  // The repeat is written out as three notes before the measure end, and the reference is replaced
  // by a copy of that extracted measure with an end of its own. No 0xF9, 0xF8 or 0xFC is left.
  const std::vector<int> expanded = {60, 60, 60, 0xFD, 60, 60, 60, 0xFD, 0xFE};
  EXPECT_EQ(codes(events_of(rcp_tracks(file_bytes(one))[0])), expanded);
  EXPECT_EQ(codes(events_of(rcp_tracks(file_bytes(one))[1]))[0], 0xF9) << "only the cursor's track";
  auto second = codes(saved_events(all, 1));
  EXPECT_EQ(second, (std::vector<int>{61, 61, 61, 0xFD, 61, 61, 61, 0xFD, 0xFE})) << "SHIFT: every track";
}

// A track of 1920 ticks: eight notes of 240.
rcp_builder eight_notes() {
  rcp_builder b;
  b.track(0).events.clear();
  // 8 * 240 = 1920 ticks with no measure end, so each end found after a rewrite was put in by it.
  for (int i = 0; i < 8; ++i) b.track(0).ev(60 + i, 240, 200, 100);
  b.track(0).end();
  return b;
}

struct measend_case {
  const char *name;
  // These are script steps, so a bare "key RET" accepts the value the prompt offers.
  std::vector<std::string> answers;  // MEAS ST, OFFSET, LAST MEAS
  std::vector<int> ends;             // ticks of the measure ends
  int total;
};

TEST(TrackMerge, MeasureEndRewrite) {
  // Ends fall at the offset, or at one measure without it, and then one measure apart: 240, 720,
  // 1200, 1680, with the last 240 ticks left after the final end. LAST MEAS counts the short first
  // measure, so 6 gives 240 + 5 * 480 = 2640. In the default case 1920 / 192 makes 10 ends.
  const measend_case cases[] = {
      {"480 without offset", {"type 480", "key RET", "key RET", "key RET"}, {480, 960, 1440, 1920}, 1920},
      {"480 with offset 240", {"type 480", "key RET", "type 240", "key RET", "key RET"}, {240, 720, 1200, 1680}, 1920},
      {"LAST MEAS 6 adds empty measures",
       {"type 480", "key RET", "key RET", "type 6", "key RET"},
       {480, 960, 1440, 1920, 2400, 2880},
       2880},
      {"LAST MEAS 6 with offset 240 counts the first measure",
       {"type 480", "key RET", "type 240", "key RET", "type 6", "key RET"},
       {240, 720, 1200, 1680, 2160, 2640},
       2640},
      {"the default is one measure of the song (192)",
       {"key RET", "key RET", "key RET"},
       {192, 384, 576, 768, 960, 1152, 1344, 1536, 1728, 1920},
       1920},
      {"MEAS ST 20 is asked again", {"type 20", "key RET", "type 960", "key RET", "key RET", "key RET"}, {960, 1920},
       1920},
  };
  for (const measend_case &c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir d;
    eight_notes().write(d.file("song.rcp"));
    // Screen 0 shows the first prompt. The lone "!" after the answers takes screen 1, when the
    // message line must be blank again.
    std::vector<std::string> list = {"key b!"};
    list.insert(list.end(), c.answers.begin(), c.answers.end());
    list.push_back("!");
    auto m = in_list(d.file("song.rcp"), list, save_to(d.file("out.rcp")));
    ASSERT_EQ(m.r.status, 0) << m.r.out;
    EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
    EXPECT_EQ(cells(m.at(0), 1, 0, 15), "MEAS END CHANGE");
    EXPECT_EQ(cells(m.at(0), 1, 17, 8), "MEAS ST=");
    EXPECT_EQ(cells(m.at(0), 6, 55, 16), "Meas End Rewrite");
    EXPECT_EQ(cells(m.at(1), 1, 0, 15), std::string(15, ' '));
    auto ev = saved_events(d.file("out.rcp"), 0);
    EXPECT_EQ(measure_ends(ev), c.ends);
    EXPECT_EQ(ticks(ev), c.total);
    // With measures of 192 ticks the first end falls inside the first note's 240, so that step has
    // to be split at the end. The rest of the time must not count as another note, or this list
    // would grow.
    EXPECT_EQ(notes(ev), (std::vector<int>{60, 61, 62, 63, 64, 65, 66, 67})) << "the notes follow unchanged";
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back()[0], 0xFE);
  }
}

TEST(TrackMerge, MeasureEndRewriteOfEveryTrackAndItsLimits) {
  temp_dir d;
  rcp_builder b = eight_notes();
  b.track(2).events.clear();
  b.track(2).ev(40, 96, 90, 100).ev(41, 96, 90, 100).end();
  b.write(d.file("song.rcp"));
  std::string all = d.file("all.rcp"), out = d.file("out.rcp");
  // Screen 0 follows the ESC and screen 1 the refused rewrite. A step is one byte, so 2000 ticks
  // need at least 8 events, 9 with the measure end: 2000 * 9 * 4 = 72000 bytes, far over 32 KB.
  auto m = in_list(d.file("song.rcp"),
                   {"key SHIFT+b", "type 96", "key RET", "key RET", "key RET", "key SHIFT+S", "file " + all,
                    // ESC at the prompt ends it without a change.
                    "key b", "key ESC!",
                    // 2000 measures of 2000 ticks do not fit a 32 KB track.
                    "key b", "type 2000", "key RET", "key RET", "type 2000", "key RET!"},
                   save_to(out), {"-M32"});
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  // 1920 / 96 = 20 ends in track 1, while track 3 has 192 ticks and gets 2, so each track is cut
  // by its own length.
  EXPECT_EQ(measure_ends(saved_events(all, 0)).size(), 20u);
  EXPECT_EQ(measure_ends(saved_events(all, 2)), (std::vector<int>{96, 192}));
  EXPECT_EQ(cells(m.at(0), 1, 0, 20), std::string(20, ' '));
  EXPECT_EQ(cells(m.at(1), 1, 0, 23), "Track buffer exhausted.");
  // The first file was saved after the 96-tick rewrite and the second at the end, so their
  // equality covers both the prompt left with ESC and the rewrite that did not fit.
  auto before = saved_events(all, 0), after = saved_events(out, 0);
  EXPECT_EQ(before, after) << "the refused rewrite left the track";
}

}  // namespace
}  // namespace quil::test
