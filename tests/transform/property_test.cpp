// Every transformation over random tracks that hold chords, exclusives with
// their data, comments, nested repeats, same-measure references, Music Key,
// channel changes and a 0xFF filler: the result is a well-formed track, the
// measures stay, and what the converter plays stays where it must.
#include <random>

#include "transform/note_settings.h"
#include "transform/quantise.h"
#include "transform/track_compress.h"
#include "transform/track_expand.h"
#include "transform/track_mix.h"
#include "transform/track_optimise.h"
#include "transform/transform_fixture.h"

using namespace quil;
using namespace quil::test;

namespace {

// Builds random tracks from a seed and checks what each transformation has to keep. The test takes
// the measure count, the played notes and the expansion of a track as its reference, then lays the
// same track again before each transformation and compares the result. Small helpers reduce a
// track to the times of its frame or to its events without time. The last part merges two expanded
// tracks, then repeats expansion and merge with too little room. Ranges and amounts come from the
// same generator as the track, so an added or moved pick changes everything picked after it.
struct track_gen {
  std::mt19937 g;
  explicit track_gen(unsigned seed) : g(seed) {}
  // std::mt19937 gives the same numbers everywhere, but uniform_int_distribution may map them
  // differently in another standard library, so a seed names the same track only under the same
  // one.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }
  bool chance(int pct) { return pick(0, 99) < pct; }
  int step() {
    // 250 fits a byte but is above the 240 that a fold of rests may reach, so sums near the limit
    // turn up.
    static const int steps[] = {6, 12, 24, 48, 96, 250};
    return steps[pick(0, 5)];
  }

  void chord(evs &v) {
    int n = pick(1, 3);
    // All notes but the last get step 0 and start together; the last one carries the chord's step.
    for (int i = 0; i < n; ++i)
      v.push_back(note(pick(55, 65), i + 1 < n ? 0 : step(), pick(1, 150), pick(1, 127)));
  }

  evs body(int depth) {
    evs v;
    for (int items = pick(1, 10); items > 0; --items) {
      // k is a percentage: 0-35 and 86-99 give chords, half of the items. Where the depth rules
      // out a repeat, 63-67 falls through to the run of equal units further down.
      int k = pick(0, 99);
      if (k < 36) {
        chord(v);
      } else if (k < 41) {
        // A note is silent with gate 0 or with velocity 0; either way it still takes its step.
        v.push_back(chance(50) ? note(60, step(), 0, 64) : note(62, step(), 30, 0));
      } else if (k < 46) {
        v.push_back(timed(0xEB, chance(50) ? 0 : 12, chance(50) ? 7 : 10, pick(0, 3) * 40));
      } else if (k < 49) {
        v.push_back(timed(0xEE, pick(0, 1) * 12, 0, 64));
      } else if (k < 53) {
        v.push_back(ch_ev(pick(1, 3), chance(80) ? 0 : 12));
      } else if (k < 55) {
        v.push_back(timed(0xEC, 0, pick(0, 5)));
      } else if (k < 58) {
        v.push_back(timed(0x98, chance(50) ? 0 : 12, 0, 0));
        // Only the last data event, n == 1, carries the closing 0xF7.
        for (int n = pick(1, 3); n > 0; --n) v.push_back(cont(0x41 + n, n == 1 ? 0xF7 : 0x10));
      } else if (k < 61) {
        v.push_back(comment());
        for (int n = pick(0, 4); n > 0; --n) v.push_back(cont());
      } else if (k < 63) {
        v.push_back(key_sig(pick(0, 31)));
      } else if (k < 68 && depth < 2) {
        // The depth check lets repeats nest two deep. Both marks lie in one measure, because a
        // body never holds a measure end.
        v.push_back(rep_start());
        evs in = body(depth + 1);
        v.insert(v.end(), in.begin(), in.end());
        static const int counts[] = {0, 1, 2, 3, 255};
        v.push_back(rep_end(counts[pick(0, 4)]));
      } else if (k < 75) {
        // One to three notes, played two to nine times in a row, give the repeat compression
        // something to fold.
        evs unit;
        for (int n = pick(1, 3); n > 0; --n) unit.push_back(note(pick(55, 65), pick(1, 2) * 12, 10, 64));
        for (int n = pick(2, 9); n > 0; --n) v.insert(v.end(), unit.begin(), unit.end());
      } else if (k < 80) {
        // The first gate of 60 lasts past its step of 6, so the second note of the same key is
        // tied to it; joined, the gate is 6 + 30 = 36.
        int key = pick(58, 62);
        v.push_back(note(key, 6, 60, 90));
        v.push_back(note(key, 12, 30, 70));
      } else if (k < 82) {
        v.push_back(timed(0xE7, 0, 64, 0));
      } else if (k < 84) {
        v.push_back(timed(0x99, 0, 0, 0));
        v.push_back(cont(1, 2));
      } else if (k < 86) {
        v.push_back(timed(0xDE, chance(50) ? 0 : 12, pick(0, 2), 64));
      } else {
        chord(v);
      }
    }
    return v;
  }

  evs track() {
    evs v;
    std::vector<evs> bodies;     // the measures that are not references
    std::vector<int> index_of;   // their measure indexes
    int m = 0;
    for (int n = pick(2, 12); n > 0; --n) {
      if (!bodies.empty() && chance(15)) {
        // index_of holds only measures with a body, so a reference never points at another
        // reference. m still counts it, as it is a measure of its own.
        v.push_back(same(index_of[static_cast<std::size_t>(pick(0, static_cast<int>(index_of.size()) - 1))]));
        ++m;
        continue;
      }
      // Copies of earlier bodies give the same-measure compression equal measures to find.
      evs b = !bodies.empty() && chance(35) ? bodies[static_cast<std::size_t>(pick(0, static_cast<int>(bodies.size()) - 1))]
                                            : body(0);
      v.insert(v.end(), b.begin(), b.end());
      bodies.push_back(b);
      // Entered before the closing reference is picked, so that reference may name the very
      // measure it closes.
      index_of.push_back(m);
      if (chance(12)) {
        // The run closed by a reference right after it.
        v.push_back(same(index_of[static_cast<std::size_t>(pick(0, static_cast<int>(index_of.size()) - 1))]));
        // The body and its reference are two measures: with m at 4, the next one gets index 6.
        m += 2;
      } else {
        v.push_back(mend());
        ++m;
      }
    }
    if (chance(30)) v.push_back(note(64, 24));  // a last measure without its measure end
    if (chance(20)) v.push_back({0xFF, 0, 0, 0});
    v.push_back(end_ev());
    return v;
  }
};

evs expanded(const evs &v, int scratch = 34) {
  static std::vector<u8> buf;
  buf.assign(static_cast<std::size_t>(TRACK_SIZE), 0);
  // The current track is put back at the end and the scratch track is left empty, so a call does
  // not disturb the track under test.
  int keep = track;
  lay(scratch, v, false);
  int n = trk_ext_sub(scratch, buf.data());
  lay(scratch, {});
  track = keep;
  return buffer_events(buf.data(), n);
}

evs canonical_rests(evs v) {
  // The step is kept so that nothing after the rest moves: {62, 24, 30, 0} becomes {0, 24, 0, 0}.
  for (ev &e : v)
    if (e[0] < 0x80 && (e[2] == 0 || e[3] == 0)) e = {0, e[1], 0, 0};
  return v;
}

void well_formed(const evs &v, const std::string &what) {
  // A failed ASSERT returns from this function only; here it keeps back() from being called on an
  // empty list.
  ASSERT_FALSE(v.empty()) << what;
  EXPECT_EQ(v.back()[0], 0xFE) << what;
  EXPECT_LE(static_cast<int>(v.size()) * 4, TRACK_SIZE) << what;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) EXPECT_NE(v[i][0], 0xFE) << what << " at " << i;
}

// Linear time of every timed control event and of every measure or repeat
// mark, with its position's code.
std::vector<std::pair<long long, int>> frame_times(const evs &v) {
  std::vector<std::pair<long long, int>> out;
  long long t = 0;
  for (const ev &e : v) {
    // Notes are left out because reordering or spreading a chord moves them. The time is noted
    // before the event's own step is added.
    if ((e[0] >= 0x80 && e[0] <= 0xEF) || e[0] >= 0xF8) out.emplace_back(t, e[0]);
    // From 0xF0 on byte 1 is no step, and adding it would shift every later time.
    if (e[0] <= 0xEF) t += e[1];
  }
  return out;
}

// Positions and bytes of every event without time.
std::vector<std::pair<std::size_t, ev>> structure(const evs &v) {
  std::vector<std::pair<std::size_t, ev>> out;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i][0] >= 0xF0) out.emplace_back(i, v[i]);
  return out;
}

// A random line head of the track (never a continuation event).
int line_head(track_gen &g, const evs &v) {
  // The loop ends because the track has at least its end event to find. A range starting on 0xF7
  // would cut data off from its head.
  for (;;) {
    int i = g.pick(0, static_cast<int>(v.size()) - 1);
    if (v[static_cast<std::size_t>(i)][0] != 0xF7) return 4 * i;
  }
}

TEST(TransformProperty, RandomTracks) {
  core_setup();
  for (unsigned seed = 1; seed <= 60; ++seed) {
    track_gen g(seed);
    const evs o = g.track();
    const std::string at = "seed " + std::to_string(seed);
    const int meas = measures_of(o);
    const std::vector<played> plays = played_notes(o);
    const evs ext_o = expanded(o);
    mch[0] = 1;

    auto run = [&](const char *name, auto f) {
      // Each transformation starts from the untouched original; false lays the events as they are,
      // with the end event they already have.
      lay(0, o, false);
      f();
      evs r = events_of(0);
      well_formed(r, at + " " + name);
      return r;
    };
    auto keeps = [&](const evs &r, const char *name) {
      EXPECT_EQ(measures_of(r), meas) << at << " " << name;
      EXPECT_EQ(played_notes(r), plays) << at << " " << name;
    };

    evs r = run("optimise", [] { trk_opt_sub(0, 0, tr_len[0]); });
    keeps(r, "optimise");

    int from = line_head(g, o), to = line_head(g, o);
    // Two equal picks give an empty range, which must also work.
    if (from > to) std::swap(from, to);
    r = run("optimise part", [&] { trk_opt_sub(0, from, to - from); });
    keeps(r, "optimise part");
    EXPECT_TRUE(std::equal(o.begin(), o.begin() + from / 4, r.begin())) << at << " before the range";
    // The optimised part may have become shorter, so the tail is matched from the back: with 30
    // events and to / 4 at 20, the last 10 must be the same.
    EXPECT_TRUE(std::equal(o.begin() + to / 4, o.end(), r.end() - (o.end() - (o.begin() + to / 4))))
        << at << " after the range";

    r = run("repeat compress", [] { repeat_comp(0); });
    keeps(r, "repeat compress");
    EXPECT_EQ(normalised(expanded(r)), normalised(ext_o)) << at << " repeat compress expanded";

    r = run("same compress", [] { same_meas_conv(0); });
    keeps(r, "same compress");
    // Only the wanted side goes through canonical_rests, so the compressed track must expand to
    // rests already in that form.
    EXPECT_EQ(normalised(expanded(r)), canonical_rests(normalised(ext_o))) << at << " same compress expanded";

    // The expansion itself takes the place of the track here, to show that unfolding repeats and
    // references keeps the measures and the played notes.
    r = run("expand", [&] { lay(0, ext_o, false); });
    keeps(r, "expand");

    int res = g.pick(2, 48), rate = g.pick(50, 100);
    r = run("quantise", [&] { quan_apply(0, from, to, res, rate); });
    EXPECT_EQ(measures_of(r), meas) << at << " quantise";
    // The loop below indexes both lists with i, so unequal sizes must end the test here.
    ASSERT_EQ(r.size(), o.size()) << at;
    for (std::size_t i = 0; i < o.size(); ++i) {
      // Only steps may change, and only from from up to but not including to, on codes up to 0xEF.
      bool inside = static_cast<int>(i) * 4 >= from && static_cast<int>(i) * 4 < to && o[i][0] <= 0xEF;
      EXPECT_TRUE(r[i][0] == o[i][0] && r[i][2] == o[i][2] && r[i][3] == o[i][3] && (inside || r[i][1] == o[i][1]))
          << at << " quantise changed event " << i;
    }

    for (char mode : {'U', 'D', 'G', 'S'}) {
      int shift = g.pick(1, 256);
      std::string name = std::string("note setting ") + mode;
      r = run(name.c_str(), [&] {
        if (mode == 'U' || mode == 'D') note_order(from, to, mode == 'D');
        else note_spread(from, to, shift, mode == 'G');
      });
      EXPECT_EQ(structure(r), structure(o)) << at << " " << name;
      // Notes of a chord may swap places and steps, but the control events, measure ends and
      // repeat marks around them must keep their times.
      EXPECT_EQ(frame_times(r), frame_times(o)) << at << " " << name;
    }
    for (int mode = 1; mode <= 5; ++mode) {
      // Modes 4 and 5 also take negative values. From mode 3 on b is picked from a upward, so a of
      // -20 gives b in -20 to 127; the ramps of modes 1 and 2 may go down.
      int a = g.pick(mode <= 3 ? 0 : -127, 127), b = g.pick(mode >= 3 ? a : 0, 127);
      r = run("velocity", [&] { velo_apply(from, to - from, mode, a, b); });
      ASSERT_EQ(r.size(), o.size()) << at;
      for (std::size_t i = 0; i < o.size(); ++i) {
        bool sounds = o[i][0] < 0x80 && o[i][2] && o[i][3];
        bool may = sounds && static_cast<int>(i) * 4 >= from && static_cast<int>(i) * 4 < to;
        EXPECT_EQ(r[i][0], o[i][0]) << at;
        // Modes 1 to 4 may write velocities only; mode 5 shifts step and gate and leaves the
        // velocity.
        if (!may || mode < 5) {
          EXPECT_TRUE(r[i][1] == o[i][1] && r[i][2] == o[i][2]) << at << " velocity " << mode;
        }
        if (!may || mode == 5) {
          EXPECT_EQ(r[i][3], o[i][3]) << at << " velocity " << mode;
        }
        if (may) {
          EXPECT_TRUE(r[i][2] >= 1 && r[i][3] >= 1) << at << " velocity " << mode;
        }
      }
    }

    // Merging with another random track: every sounding note and control
    // event of both, at its time.
    track_gen g2(seed + 1000);
    evs a = ext_o, b = expanded(g2.track());
    std::vector<u8> ab, bb;
    for (const ev &e : a) ab.insert(ab.end(), e.begin(), e.end());
    for (const ev &e : b) bb.insert(bb.end(), e.begin(), e.end());
    int n = trk_mix_sub(ab.data(), static_cast<int>(ab.size()), bb.data(), static_cast<int>(bb.size()));
    ASSERT_GE(n, 0) << at;
    EXPECT_EQ(n % 4, 0);
    auto want = timed_events(a), more = timed_events(b);
    want.insert(want.end(), more.begin(), more.end());
    // Sorted because the two lists were simply joined, while the merge interleaves their events by
    // time.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(timed_events(buffer_events(dat, n)), want) << at << " mix";

    // Too little room: the expansion and the merge refuse, nothing changes.
    int keep = TRACK_SIZE;
    // One event less than the expansion needs.
    TRACK_SIZE = static_cast<int>(ext_o.size()) * 4 - 4;
    lay(0, o, false);
    // Drops earlier messages, so that the text searched for below comes from this call.
    take_output();
    EXPECT_EQ(trk_ext_sub(0, cpbuf), 0) << at;
    EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos) << at;
    EXPECT_EQ(events_of(0), o) << at;
    TRACK_SIZE = n;  // no room for the end event after the merge
    EXPECT_EQ(trk_mix_sub(ab.data(), static_cast<int>(ab.size()), bb.data(), static_cast<int>(bb.size())), -1)
        << at;
    // The size is global and the next seed needs the full one. Only EXPECT checks stand between
    // the change and this line, so a failed check cannot skip it.
    TRACK_SIZE = keep;
  }
}

}  // namespace
