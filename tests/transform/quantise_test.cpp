// Quantising note starts onto a grid.
#include "transform/quantise.h"
#include "transform/transform_fixture.h"

using namespace quil;
using namespace quil::test;

namespace {

// Lays a short track, quantises a range of it and compares the steps. A note start moves when the
// step before it changes, and the last step at that time takes up the difference, so what follows
// keeps its time. The range is counted in events here and passed on in bytes, to being an end and
// not a length.
struct quan_case {
  const char *name;
  int res, rate;
  evs in, want;
  int from = 0, to = -1;  // in events; -1: the end of the track
};

TEST(Quantise, Cases) {
  core_setup();
  const ev vol = timed(0xEB, 0, 7, 100);
  // At resolution 48 a start at 10 goes to 0 and one at 30 to 48; rate 50 moves the 10 only to 5.
  // A start at 1 with resolution 2 is exactly half way and goes back. With from at 1 the 62 stays
  // at 10, as the step before it is outside the range, and the 64 at 20 is drawn toward 0 but
  // stops at 10.
  const quan_case cases[] = {
      {"10 after a line: 10 earlier, the next event keeps its time", 48, 100,
       {note(60, 10), note(62, 38), note(64, 48)}, {note(60, 0), note(62, 48), note(64, 48)}},
      {"30 after a line: 18 later", 48, 100, {note(60, 30), note(62, 18), note(64, 48)},
       {note(60, 48), note(62, 0), note(64, 48)}},
      {"rate 50 moves half way", 48, 50, {note(60, 10), note(62, 38)}, {note(60, 5), note(62, 43)}},
      {"on the line nothing moves", 24, 100, {note(60, 24), note(62, 24)}, {note(60, 24), note(62, 24)}},
      {"resolution 2 always moves back", 2, 100, {note(60, 1), note(62, 1), note(64, 2)},
       {note(60, 0), note(62, 2), note(64, 2)}},
      {"a chord moves as one", 48, 100, {note(60, 10), note(62, 0), note(64, 38)},
       {note(60, 0), note(62, 0), note(64, 48)}},
      {"a control event counts but is never moved past", 48, 100, {vol, note(60, 10), note(62, 38)},
       {vol, note(60, 0), note(62, 48)}},
      {"a measure end keeps its time", 48, 100, {note(60, 10), note(62, 0), mend(), note(64, 48)},
       {note(60, 0), note(62, 10), mend(), note(64, 48)}},
      {"before the range nothing changes", 48, 100, {note(60, 10), note(62, 10), note(64, 38)},
       {note(60, 10), note(62, 0), note(64, 48)}, 1},
      {"the event after the range keeps its time", 48, 100, {note(60, 10), note(62, 0), note(64, 38)},
       {note(60, 0), note(62, 10), note(64, 38)}, 0, 2},
  };
  for (const auto &k : cases) {
    lay(0, k.in);
    int to = k.to < 0 ? tr_len[0] : 4 * k.to;
    quan_apply(0, 4 * k.from, to, k.res, k.rate);
    EXPECT_EQ(events_of(0), with_end(k.want)) << k.name;
  }
}

}  // namespace
