// Expanding repeats and whole tracks, and merging two event lists in time
// order.
#include <cstring>

#include "transform/track_expand.h"
#include "transform/track_mix.h"
#include "transform/transform_fixture.h"

using namespace quil;
using namespace quil::test;

namespace {

// Copies the events to the start of dat, where repeat_ext reads its input. The length isn't stored
// here, so the caller passes it in bytes.
void put_dat(const evs &v) {
  for (std::size_t i = 0; i < v.size(); ++i) std::memcpy(dat + 4 * i, v[i].data(), 4);
}

// Both lists leave out the end event, and the loop adds it to each.
struct repeat_case {
  const char *name;
  evs in, want;
};

// Inner repeats are expanded first: with both counts 2, the inner one gives a a, then b follows,
// and the outer one plays a a b twice. Counts 0 and 255 leave the repeat in place with its
// markers, even when an outer repeat copies it.
TEST(RepeatExpand, Cases) {
  core_setup();
  const ev a = note(60, 12), b = note(62, 24), c = note(64, 6);
  const repeat_case cases[] = {
      {"count 3 plays three times", {rep_start(), a, b, rep_end(3), c}, {a, b, a, b, a, b, c}},
      {"count 1 plays once", {rep_start(), a, rep_end(1)}, {a}},
      {"count 0 stays", {rep_start(), a, rep_end(0)}, {rep_start(), a, rep_end(0)}},
      {"count 255 stays", {rep_start(), a, rep_end(255)}, {rep_start(), a, rep_end(255)}},
      {"nested, inside out", {rep_start(), rep_start(), a, rep_end(2), b, rep_end(2)}, {a, a, b, a, a, b}},
      {"a kept inner repeat stays inside the outer one",
       {rep_start(), rep_start(), a, rep_end(0), rep_end(2)},
       {rep_start(), a, rep_end(0), rep_start(), a, rep_end(0)}},
      {"start without end", {rep_start(), a, b}, {rep_start(), a, b}},
      {"end without start", {a, rep_end(2), b}, {a, rep_end(2), b}},
      {"empty body", {a, rep_start(), rep_end(9), b}, {a, b}},
  };
  static u8 out[65536];
  for (const auto &k : cases) {
    evs in = with_end(k.in);
    put_dat(in);
    int n = repeat_ext(out, static_cast<int>(in.size()) * 4);
    EXPECT_EQ(buffer_events(out, n), with_end(k.want)) << k.name;
  }
}

// Three passes of 100 notes and the end event need 301 * 4 = 1,204 bytes, more than the 976 a
// track holds, so the call returns -1.
TEST(RepeatExpand, RefusesWhatPassesTheTrackSize) {
  core_setup(1, 65536);  // TRACK_SIZE 976 bytes
  evs in = {rep_start()};
  for (int i = 0; i < 100; ++i) in.push_back(note(60, 12));
  in.push_back(rep_end(3));
  put_dat(with_end(in));
  // Larger than a track on purpose: repeat_ext isn't told the size of out, so the refusal can come
  // only from the track limit.
  static u8 out[4096];
  // The extra 1 counts the end event, which with_end put into dat but not into this list.
  EXPECT_EQ(repeat_ext(out, static_cast<int>(in.size() + 1) * 4), -1);
  // Two passes fit.
  in.back() = rep_end(2);
  put_dat(with_end(in));
  // 200 notes and the end event are 201 * 4 = 804 bytes.
  EXPECT_EQ(repeat_ext(out, static_cast<int>(in.size() + 1) * 4), 804);
}

// The referenced measure contains a repeat, so the reference must yield the expanded notes, a a,
// and a measure end of its own. The following b then starts a new measure.
TEST(TrackExpand, ReferencesAndRepeatsBecomePlainEvents) {
  core_setup();
  const ev a = note(60, 24), b = note(62, 24);
  lay(0, {rep_start(), a, rep_end(2), mend(), same(0), b, mend()});
  int n = trk_ext_sub(0, cpbuf);
  evs want = {a, a, mend(), a, a, mend(), b, mend(), end_ev()};
  EXPECT_EQ(buffer_events(cpbuf, n), want);
}

// The last reference also closes the note's measure. Once it becomes an empty measure, the note
// needs a measure end of its own, or the track would go from three measures to two.
TEST(TrackExpand, AReferenceToItselfIsAnEmptyMeasure) {
  core_setup();
  // At the track start and after a run: one measure each, as before.
  lay(0, {same(0), note(60, 24), same(2)});
  int n = trk_ext_sub(0, cpbuf);
  EXPECT_EQ(buffer_events(cpbuf, n), with_end({mend(), note(60, 24), mend(), {0xFD, 2, 0, 0}}));
  EXPECT_EQ(measures_of(buffer_events(cpbuf, n)), measures_of(events_of(0)));
}

// 60 notes played five times need 1,200 bytes and the end event, too much for 976. Here the
// refusal is 0, not the -1 of repeat_ext.
TEST(TrackExpand, TooLongGivesZeroAndKeepsTheTrack) {
  core_setup(1, 65536);
  evs v = {rep_start()};
  for (int i = 0; i < 60; ++i) v.push_back(note(60, 12));
  v.push_back(rep_end(5));
  lay(0, v);
  evs before = events_of(0);
  take_output();
  EXPECT_EQ(trk_ext_sub(0, cpbuf), 0);
  EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos);
  EXPECT_EQ(events_of(0), before);
}

// The wanted list has no end event, because the mix is compared as it comes out of trk_mix_sub,
// which doesn't count one.
struct mix_case {
  const char *name;
  evs a, b, want;
};

// Steps are worked out again from the merged start times. In the row offset by 100, a's notes
// start at 0 and 200 and b's at 100 and 300, so the first three steps become 100 and the last
// keeps 200.
TEST(TrackMix, Cases) {
  core_setup();
  const ev x1 = cont(1, 2), x2 = cont(3, 0xF7);
  const mix_case cases[] = {
      {"b's measure end dropped, a's kept",
       {note(60, 48), mend()},
       {note(64, 24), note(67, 24), mend()},
       {note(60, 0), note(64, 24), note(67, 24), mend()}},
      {"events 200 apart, offset by 100",
       {note(60, 200), note(61, 200)},
       {rest(100), note(70, 200), note(71, 200)},
       {note(60, 100), note(70, 100), note(61, 100), note(71, 200)}},
      {"a rest with nothing before it keeps its time", {rest(24), note(60, 24)}, {}, {rest(24), note(60, 24)}},
      {"an event waiting for its time goes after a's measure end",
       {note(60, 48), timed(0xEB, 0, 7, 100), mend(), note(62, 48)},
       {note(70, 96)},
       {note(60, 0), note(70, 48), mend(), timed(0xEB, 0, 7, 100), note(62, 48)}},
      {"an exclusive keeps its data",
       {timed(0x98, 24, 0, 0), x1, x2, note(60, 24)},
       {note(70, 12), note(71, 36)},
       {timed(0x98, 0, 0, 0), x1, x2, note(70, 12), note(71, 12), note(60, 24)}},
      {"an external command keeps its data; its time goes to what follows",
       {timed(0x99, 24, 0, 0), x1, note(60, 24)},
       {note(70, 12), note(71, 36)},
       {timed(0x99, 0, 0, 0), x1, note(70, 12), note(71, 12), note(60, 24)}},
      {"the tail passes over 0xFF and keeps its measure ends",
       {note(60, 24)},
       {note(70, 24), note(71, 24), {0xFF, 0, 0, 0}, note(72, 24), mend(), note(73, 24)},
       {note(60, 0), note(70, 24), note(71, 24), note(72, 24), mend(), note(73, 24)}},
      {"a step over 240 is carried by rests",
       {note(60, 250), note(61, 10)},
       {},
       {note(60, 0), rest(240), rest(10), note(61, 10)}},
  };
  for (const auto &k : cases) {
    evs a = with_end(k.a), b = with_end(k.b);
    std::vector<u8> ab, bb;
    for (const ev &e : a) ab.insert(ab.end(), e.begin(), e.end());
    for (const ev &e : b) bb.insert(bb.end(), e.begin(), e.end());
    // Takes two separate byte buffers with their end events and leaves the merged events in dat.
    int n = trk_mix_sub(ab.data(), static_cast<int>(ab.size()), bb.data(), static_cast<int>(bb.size()));
    EXPECT_EQ(buffer_events(dat, n), k.want) << k.name;
  }
}

TEST(TrackMix, ResultThatDoesNotFitIsRefused) {
  core_setup(1, 65536);
  std::vector<u8> a, b;
  for (int i = 0; i < 130; ++i) {
    for (u8 x : note(60, 10)) a.push_back(x);
    for (u8 x : note(70, 10)) b.push_back(x);
  }
  for (u8 x : end_ev()) a.push_back(x), b.push_back(x);
  // 2 * 130 notes need 1,040 bytes, which is over the 976 of a track. Skipping 260 bytes, or 65
  // notes, in each list leaves 2 * 65 * 4 = 520.
  EXPECT_EQ(trk_mix_sub(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())), -1);
  // Half of it fits.
  EXPECT_EQ(trk_mix_sub(a.data() + 260, static_cast<int>(a.size()) - 260, b.data() + 260,
                        static_cast<int>(b.size()) - 260),
            520);
}

}  // namespace
