// Chord order and spread, velocity and timing settings.
#include "transform/note_settings.h"
#include "transform/transform_fixture.h"

using namespace quil;
using namespace quil::test;

namespace {

// Runs each note setting over a short track laid for it and compares the events, or only the
// velocities, with the wanted result. An event is four bytes: key or code, step, gate, velocity;
// st and gt return a copy with the step or the gate replaced. The settings rewrite the track in
// place, so the track is laid again before each call. Positions are in bytes, 4 to an event, and
// tr_len[0] - 4 leaves out the end event.
const ev C4 = note(60, 0, 40), E4 = note(64, 0, 40), G4 = note(67, 0, 40);
ev st(ev e, int s) {
  e[1] = static_cast<u8>(s);
  return e;
}
ev gt(ev e, int g) {
  e[2] = static_cast<u8>(g);
  return e;
}

struct chord_case {
  const char *name;
  char mode;  // U D G S
  int shift;
  evs in, want;
};

TEST(NoteSettings, ChordCases) {
  core_setup();
  const ev vol = timed(0xEB, 48, 7, 100);
  // The shift is the spread of the whole chord: 12 over three notes makes two gaps of 6, taken
  // from the closing step, 48 - 12 = 36. G also shortens each gate by its delay, 40 - 6 = 34 and
  // 40 - 12 = 28. With 60 each gap is 30: the first leaves 18 of the 48, too little for a second,
  // so E4 keeps step 0.
  const chord_case cases[] = {
      {"U sorts up, the step stays last", 'U', 0, {G4, E4, st(C4, 48)}, {C4, E4, st(G4, 48)}},
      {"D sorts down", 'D', 0, {C4, G4, st(E4, 48)}, {G4, E4, st(C4, 48)}},
      {"a comment keeps its place", 'U', 0, {G4, comment(), E4, st(C4, 48)}, {C4, comment(), E4, st(G4, 48)}},
      {"a control event ends the chord", 'U', 0, {G4, C4, vol, E4}, {C4, G4, vol, E4}},
      {"a chord never spans a measure end", 'U', 0, {G4, mend(), st(C4, 48)}, {G4, mend(), st(C4, 48)}},
      {"G spreads and keeps the chord's end", 'G', 12, {C4, E4, st(G4, 48)},
       {st(C4, 6), st(gt(E4, 34), 6), st(gt(G4, 28), 36)}},
      {"S spreads and keeps the gates", 'S', 12, {C4, E4, st(G4, 48)}, {st(C4, 6), st(E4, 6), st(G4, 36)}},
      {"G takes the time of a closing control event", 'S', 12, {C4, E4, vol},
       {st(C4, 12), E4, timed(0xEB, 36, 7, 100)}},
      {"S takes only what the closing step still holds", 'S', 60, {C4, E4, st(G4, 48)},
       {st(C4, 30), E4, st(G4, 18)}},
      {"G leaves a chord at a measure end", 'G', 12, {C4, E4, mend()}, {C4, E4, mend()}},
      {"a single note is left alone", 'G', 12, {st(C4, 48), st(E4, 48)}, {st(C4, 48), st(E4, 48)}},
  };
  for (const auto &k : cases) {
    lay(0, k.in);
    if (k.mode == 'U' || k.mode == 'D') note_order(0, tr_len[0] - 4, k.mode == 'D');
    else note_spread(0, tr_len[0] - 4, k.shift, k.mode == 'G');
    EXPECT_EQ(events_of(0), with_end(k.want)) << k.name;
  }
}

std::vector<int> velocities() {
  std::vector<int> v;
  // Rests have a code below 0x80 too, so they enter the list with their velocity of 0.
  for (int p = 0; p < tr_len[0] - 4; p += 4)
    if (trk[0][p] < 0x80) v.push_back(trk[0][p + 3]);
  return v;
}

struct velo_case {
  const char *name;
  int mode, a, b;
  evs in;
  std::vector<int> want;
};

TEST(NoteSettings, VelocityCases) {
  core_setup();
  const ev n = note(60, 24, 20, 64);
  const ev c0 = note(60, 0, 20, 64), c1 = note(64, 0, 20, 64), c2 = note(67, 24, 20, 64);
  // L divides the range by the number of notes less one: 40 to 100 over four rises by 20. C starts
  // anew at each chord, 20, 50, 80, and gives the lone note 80. O holds the sum within 1-127: 120
  // + 10 ends at 127, 64 - 127 at 1.
  const velo_case cases[] = {
      {"L from 40 to 100 over four notes", 1, 40, 100, {n, n, n, n}, {40, 60, 80, 100}},
      {"L down", 1, 100, 40, {n, n, n, n}, {100, 80, 60, 40}},
      {"L with equal ends", 1, 50, 50, {n, n, n}, {50, 50, 50}},
      {"L never silences a note", 1, 0, 20, {n, n, n}, {1, 10, 20}},
      {"rests are not counted", 1, 10, 30, {n, rest(24), n, n}, {10, 0, 20, 30}},
      {"C: a ramp over each chord, END outside chords", 2, 20, 80, {c0, c1, c2, n, c0, c2},
       {20, 50, 80, 80, 20, 80}},
      {"O adds the value", 4, 10, 10, {n, n, note(60, 24, 20, 120)}, {74, 74, 127}},
      {"O never goes below 1", 4, -127, -127, {n, n, n}, {1, 1, 1}},
  };
  for (const auto &k : cases) {
    lay(0, k.in);
    EXPECT_TRUE(velo_apply(0, tr_len[0] - 4, k.mode, k.a, k.b)) << k.name;
    EXPECT_EQ(velocities(), k.want) << k.name;
  }
}

TEST(NoteSettings, RandomModesStayInTheirRange) {
  core_setup();
  // With 200 notes it is practically certain that both ends of the range 10-20 turn up.
  evs v(200, note(60, 24, 20, 64));
  for (unsigned seed : {1u, 7u, 12345u}) {
    velo_seed(seed);
    lay(0, v);
    velo_apply(0, tr_len[0] - 4, 3, 10, 20);
    std::vector<int> got = velocities();
    EXPECT_EQ(*std::min_element(got.begin(), got.end()), 10);
    EXPECT_EQ(*std::max_element(got.begin(), got.end()), 20);  // HIGH is reached, never passed
    lay(0, v);
    velo_apply(0, tr_len[0] - 4, 5, -5, 5);
    for (int p = 0; p < tr_len[0] - 4; p += 4) {
      // The step was laid as 24 and the gate as 20, so one random shift must show in both.
      int d = trk[0][p + 1] - 24;
      EXPECT_TRUE(d >= -5 && d <= 5 && trk[0][p + 2] - 20 == d) << d;
    }
  }
}

TEST(NoteSettings, TimingGivesUpWhereNothingFits) {
  core_setup();
  // A shift of 10-20 cannot keep a step of 250 within 255; -10 cannot keep
  // a gate of 5 above 0. Those notes stay; the others move.
  lay(0, {note(60, 250, 20, 64), note(62, 24, 5, 64), note(64, 24, 20, 64)});
  // Equal ends leave 10 as the only shift: 250 + 10 passes 255, while 24 and 5 become 34 and 15.
  velo_apply(0, tr_len[0] - 4, 5, 10, 10);
  EXPECT_EQ(events_of(0), with_end({note(60, 250, 20, 64), note(62, 34, 15, 64), note(64, 34, 30, 64)}));
  lay(0, {note(60, 24, 20, 64), note(62, 24, 5, 64), note(64, 24, 20, 64)});
  // 24 - 10 = 14 and 20 - 10 = 10 fit; 5 - 10 does not.
  velo_apply(0, tr_len[0] - 4, 5, -10, -10);
  EXPECT_EQ(events_of(0), with_end({note(60, 14, 10, 64), note(62, 24, 5, 64), note(64, 14, 10, 64)}));
}

TEST(NoteSettings, FewerThanThreeNotesChangeNothing) {
  core_setup();
  lay(0, {note(60, 24), rest(24), note(62, 24)});
  evs before = events_of(0);
  // The rest does not count, which leaves two notes, and the call reports false.
  EXPECT_FALSE(velo_apply(0, tr_len[0] - 4, 1, 10, 100));
  EXPECT_EQ(events_of(0), before);
}

}  // namespace
