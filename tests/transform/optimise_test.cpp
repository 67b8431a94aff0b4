// Optimising: tied notes joined, channel events and repeated controller
// values removed, rests folded, only inside the range asked for.
#include "transform/track_optimise.h"
#include "transform/transform_fixture.h"

using namespace quil;
using namespace quil::test;

namespace {

// Runs the track optimiser over small tracks and compares every event that is left. Each case lays
// its track, sets the channel in effect at the start and optimises a range given in events, which
// the test turns into bytes. When an event with time is removed, its step goes to an event before
// it, so what follows keeps its time. The last test calls the first pass alone to check the range
// end it returns.
struct opt_case {
  const char *name;
  evs in;
  int from, len;  // in events; len -1: to the end of the track
  evs want;
};

TEST(Optimise, Cases) {
  core_setup();
  // The exclusive is a timed head followed by its data, which holds no time. A rest after x1 must
  // therefore reach back to exc: 12 + 12 = 24.
  const ev exc = timed(0x98, 12, 0, 0), x1 = cont(0x41, 0xF7);
  const ev vol = timed(0xEB, 12, 7, 100);
  // In the first case the later 60 starts 12 + 12 = 24 after the first, whose gate of 40 still
  // sounds: the joined gate is 24 + 30 = 54, and the removed step of 24 goes to the 64, 12 + 24 =
  // 36. A gate of 20 has ended by then. 12 + 250 = 262 does not fit a byte, so that pair stays.
  // For folds, 200 + 30 = 230 is allowed, but 20 more would pass 240.
  const opt_case cases[] = {
      {"a tied note takes over the later one",
       {note(60, 12, 40), note(64, 12, 10), note(60, 24, 30)}, 0, -1,
       {note(60, 12, 54), note(64, 36, 10)}},
      {"a note already ended is not joined",
       {note(60, 12, 20), note(64, 12, 10), note(60, 24, 30)}, 0, -1,
       {note(60, 12, 20), note(64, 12, 10), note(60, 24, 30)}},
      {"a note on another channel is not joined",
       {note(60, 12, 40), ch_ev(2, 12), note(60, 24, 30)}, 0, -1,
       {note(60, 12, 40), ch_ev(2, 12), note(60, 24, 30)}},
      {"the joined gate would pass 255",
       {note(60, 12, 250), note(60, 12, 250)}, 0, -1,
       {note(60, 12, 250), note(60, 12, 250)}},
      {"a measure end stops the scan",
       {note(60, 12, 40), mend(), note(60, 24, 30)}, 0, -1,
       {note(60, 12, 40), mend(), note(60, 24, 30)}},
      {"a partner after the range stays",
       {note(60, 12, 40), note(60, 24, 30)}, 0, 1,
       {note(60, 12, 40), note(60, 24, 30)}},
      {"the channel in effect is not set again",
       {note(60, 12), ch_ev(1, 12), note(62, 12)}, 0, -1,
       {note(60, 24), note(62, 12)}},
      {"two channel events in a row leave the first with the second's channel",
       {note(60, 12), ch_ev(2, 0), ch_ev(3, 12), note(62, 12)}, 0, -1,
       {note(60, 12), ch_ev(3, 12), note(62, 12)}},
      {"after a measure end the channel is not known",
       {note(60, 12), mend(), ch_ev(1, 0), note(62, 12)}, 0, -1,
       {note(60, 12), mend(), ch_ev(1, 0), note(62, 12)}},
      {"a repeat is entered again with the channel its body left",
       {rep_start(), ch_ev(1, 0), note(60, 12), ch_ev(2, 0), note(62, 12), rep_end(2)}, 0, -1,
       {rep_start(), ch_ev(1, 0), note(60, 12), ch_ev(2, 0), note(62, 12), rep_end(2)}},
      {"a first measure played again by a reference keeps its channel event",
       {ch_ev(1, 0), note(60, 12), mend(), ch_ev(2, 0), note(62, 12), mend(), same(0)}, 0, -1,
       {ch_ev(1, 0), note(60, 12), mend(), ch_ev(2, 0), note(62, 12), mend(), same(0)}},
      {"the channel is followed from the track start into the range",
       {ch_ev(2, 0), note(60, 12), note(62, 12), ch_ev(2, 0), note(64, 12)}, 2, -1,
       {ch_ev(2, 0), note(60, 12), note(62, 12), note(64, 12)}},
      {"rests fold into the event before them",
       {note(60, 12), rest(12), rest(24), timed(0xEB, 0, 7, 100), rest(12)}, 0, -1,
       {note(60, 48), timed(0xEB, 12, 7, 100)}},
      {"a fold never makes a step above 240",
       {note(60, 200), rest(30), rest(20)}, 0, -1,
       {note(60, 230), rest(20)}},
      {"a silent chord note goes",
       {note(60, 12), comment(), {62, 0, 0, 64}, note(64, 12)}, 0, -1,
       {note(60, 12), comment(), note(64, 12)}},
      {"a repeated controller value goes, another one stays",
       {note(60, 12), vol, vol, timed(0xEB, 12, 7, 90)}, 0, -1,
       {note(60, 12), timed(0xEB, 24, 7, 100), timed(0xEB, 12, 7, 90)}},
      {"a rest after an exclusive's data folds into its head",
       {note(60, 12), exc, x1, rest(12), note(62, 12)}, 0, -1,
       {note(60, 12), timed(0x98, 24, 0, 0), x1, note(62, 12)}},
      {"an external command takes no time when played: no rest folds into it",
       {note(60, 12), timed(0x99, 0, 0, 0), rest(24), note(62, 12)}, 0, -1,
       {note(60, 12), timed(0x99, 0, 0, 0), rest(24), note(62, 12)}},
      {"a silent note that is a measure of its own stays",
       {note(60, 12), mend(), {62, 0, 0, 64}, same(0), note(64, 12)}, 0, -1,
       {note(60, 12), mend(), {62, 0, 0, 64}, same(0), note(64, 12)}},
      {"a note played with a velocity above 127 is not joined",
       {note(60, 12, 40), note(60, 12, 30, 200), note(62, 12)}, 0, -1,
       {note(60, 12, 40), note(60, 12, 30, 200), note(62, 12)}},
      {"the range's first event stays",
       {note(60, 12), {62, 0, 0, 64}, note(64, 12)}, 1, -1,
       {note(60, 12), {62, 0, 0, 64}, note(64, 12)}},
      {"outside the range nothing changes",
       {note(60, 12), rest(12), note(62, 12), rest(12), note(64, 12), rest(12)}, 2, 2,
       {note(60, 12), rest(12), note(62, 24), note(64, 12), rest(12)}},
  };
  for (const auto &k : cases) {
    lay(0, k.in);
    // Channel 1 is in effect before the first event, which is why a ch_ev(1, 12) after one note
    // sets nothing new and can go.
    mch[0] = 1;
    // A negative len takes all that follows the first from events, the end event included.
    int len = k.len < 0 ? tr_len[0] - 4 * k.from : 4 * k.len;
    trk_opt_sub(0, 4 * k.from, len);
    EXPECT_EQ(events_of(0), with_end(k.want)) << k.name;
  }
}

TEST(Optimise, FirstPassGivesTheNewEndOfTheRange) {
  core_setup();
  lay(0, {note(60, 12), rest(12), rest(12), note(62, 12), rest(12)});
  mch[0] = 1;
  // 16 bytes are the first four events. The two rests fold into the 60, 12 + 12 + 12 = 36, which
  // leaves two events, or 8 bytes. The rest at offset 16 lies outside the range and stays.
  EXPECT_EQ(tai_compres(0, 0, 16), 8);  // the range's four events became two
  EXPECT_EQ(events_of(0), with_end({note(60, 36), note(62, 12), rest(12)}));
}

}  // namespace
