// The entry lists of the controller visual editor: a range read into
// entries, the value before a position, the curve commands, the step
// commands and the semitone steps of pitch bend.
#include <vector>

#include "core/event_fixture.h"
#include "special/visual_data.h"

namespace quil::test {
namespace {

using ints = std::vector<int>;

// Steps must be at least as long as values, since both are indexed by the count taken from values.
vis_list list_of(const ints &values, const ints &steps) {
  vis_list l;
  l.n = static_cast<int>(values.size());
  for (int i = 0; i < l.n; ++i) {
    l.values[i] = values[static_cast<std::size_t>(i)];
    l.steps[i] = steps[static_cast<std::size_t>(i)];
  }
  // The slot VIS_PREV gets a copy of the first entry, or 0 for an empty list, so a curve case that
  // looks at it finds a known value.
  l.values[VIS_PREV] = l.n ? l.values[0] : 0;
  return l;
}

// Just the first n slots are copied, so nothing past the count takes part in a comparison.
ints values_of(const vis_list &l) { return ints(l.values, l.values + l.n); }
ints steps_of(const vis_list &l) { return ints(l.steps, l.steps + l.n); }

// The first field is a controller number, VIS_PITCH or an event code such as 0xE7. The second is 0
// unless the code needs a key, an address or a number, as in {0xED, 60} further down.
const vis_kind VOLUME{7, 0}, PITCH{VIS_PITCH, 0}, TEMPO{0xE7, 0};

class VisualLists : public ::testing::Test {
 protected:
  // A time base of 48 in 4/4 makes a measure of 192 ticks; the limit of eight measures, 1,536
  // ticks, rests on these values.
  void SetUp() override {
    core_setup();
    tbase = 48;
    beat1 = beat2 = 4;
  }
};

TEST_F(VisualLists, ReadingARange) {
  struct {
    const char *name;
    std::vector<ev> events;
    vis_kind kind;
    vis_read_result result;
    // An entry's step is its event's own step plus those of the events after it, up to the next
    // one of the kind: 10 + 10 = 20 where another controller lies between. A step that would grow
    // too long opens a new entry with the same value and carry 1: 0 + 240 stays one entry, 100 +
    // 200 becomes two.
    ints values, steps, carry;
  } cases[] = {
      {"three volumes of 48 ticks",
       {timed(0xEB, 48, 7, 10), timed(0xEB, 48, 7, 20), timed(0xEB, 48, 7, 30)}, VOLUME, VIS_READ_OK,
       {10, 20, 30}, {48, 48, 48}, {0, 0, 0}},
      {"a long note after 100 ticks opens an entry of its own",
       {timed(0xEB, 100, 7, 64), note(60, 200), timed(0xEB, 10, 7, 70)}, VOLUME, VIS_READ_OK,
       {64, 64, 70}, {100, 200, 10}, {0, 1, 0}},
      {"events before the first of the kind add nothing",
       {note(60, 96), timed(0xEB, 0, 10, 5), timed(0xEB, 24, 7, 1), note(62, 24)}, VOLUME, VIS_READ_FEW,
       {1}, {48}, {0}},
      {"other controllers are passed over",
       {timed(0xEB, 10, 7, 1), timed(0xEB, 10, 11, 99), timed(0xEB, 10, 7, 2)}, VOLUME, VIS_READ_OK,
       {1, 2}, {20, 10}, {0, 0}},
      {"bend values around the centre",
       {timed(0xEE, 24, 0, 0), timed(0xEE, 24, 0x7F, 0x7F), timed(0xEE, 24, 0, 64)}, PITCH, VIS_READ_OK,
       {-8192, 8191, 0}, {24, 24, 24}, {0, 0, 0}},
      {"tempo takes its first value byte", {timed(0xE7, 30, 80, 5), timed(0xE7, 30, 120, 5)}, TEMPO,
       VIS_READ_OK, {80, 120}, {30, 30}, {0, 0}},
      {"one entry is too few", {timed(0xEB, 96, 7, 1), note(60, 96)}, VOLUME, VIS_READ_FEW, {1}, {192}, {0}},
      {"more than eight measures",
       {timed(0xEB, 0, 7, 1), note(60, 240), note(60, 240), note(60, 240), note(60, 240), note(60, 240),
        note(60, 240), note(60, 240), timed(0xEB, 0, 7, 1)},
       VOLUME, VIS_READ_MANY, {1, 1, 1, 1, 1, 1, 1, 1}, {240, 240, 240, 240, 240, 240, 240, 0},
       {0, 1, 1, 1, 1, 1, 1, 0}},
      {"no event of the kind", {note(60, 96), note(60, 96)}, VOLUME, VIS_READ_NONE, {}, {}, {}},
  };
  for (const auto &c : cases) {
    lay(0, c.events);
    vis_list l;
    vis_read r;
    // Positions count bytes, four to an event, so the range ends at the number of events times 4.
    // This call fills l and r, which the checks below read.
    EXPECT_EQ(vis_a_in(0, static_cast<int>(c.events.size()) * 4, l, c.kind, r), c.result) << c.name;
    EXPECT_EQ(values_of(l), c.values) << c.name;
    EXPECT_EQ(steps_of(l), c.steps) << c.name;
    EXPECT_EQ(ints(r.carry, r.carry + l.n), c.carry) << c.name;
  }
  // 1,536 ticks fit eight measures of 192; 1,537 do not.
  lay(0, {timed(0xEB, 240, 7, 1), note(60, 240), note(60, 240), note(60, 240), note(60, 240), note(60, 240),
          note(60, 96), note(60, 1)});
  vis_list l;
  vis_read r;
  // Six steps of 240 and one of 96 make 1,536 ticks and the last note adds one more. Ending the
  // range at 28 instead of 32 leaves that note out.
  EXPECT_EQ(vis_a_in(0, 32, l, VOLUME, r), VIS_READ_MANY);
  EXPECT_EQ(vis_a_in(0, 28, l, VOLUME, r), VIS_READ_OK);
  lay(0, {note(60, 96), note(62, 96)});
  vis_a_in(0, 8, l, VOLUME, r);
  // The length of the range, 96 + 96, is set even though it holds no volume.
  EXPECT_EQ(r.range_st, 192);
}

TEST_F(VisualLists, MoreThanTheEntriesHoldStopsTheReading) {
  // Each one-tick volume needs an entry of its own, so the last one finds no slot left.
  std::vector<ev> many(VIS_MAX + 1, timed(0xEB, 1, 7, 5));
  lay(0, many);
  vis_list l;
  vis_read r;
  EXPECT_EQ(vis_a_in(0, static_cast<int>(many.size()) * 4, l, VOLUME, r), VIS_READ_MANY);
  // The count is only bounded here: how many entries remain after the stop is not fixed by this
  // test.
  EXPECT_LE(l.n, VIS_MAX);
}

TEST_F(VisualLists, TheValueBeforeAPosition) {
  struct {
    const char *name;
    std::vector<ev> events;
    // The search runs backwards from the event before pos; one that starts at pos itself does not
    // count. With pos 20 it meets the reference at 16 first and looks through the measure that
    // same() names, counted from 0, before going on to earlier events.
    int pos;
    vis_kind kind;
    int value;
  } cases[] = {
      {"the last earlier volume", {timed(0xEB, 0, 7, 40), timed(0xEB, 0, 7, 41), note(60, 48)}, 8, VOLUME, 41},
      {"the default volume", {timed(0xEB, 0, 11, 40), note(60, 48)}, 8, VOLUME, 100},
      {"the default expression", {note(60, 48)}, 4, {11, 0}, 127},
      {"the default pan", {note(60, 48)}, 4, {10, 0}, 64},
      {"the default tempo", {note(60, 48)}, 4, TEMPO, 64},
      {"a later event does not count", {note(60, 48), timed(0xEB, 0, 7, 3)}, 4, VOLUME, 100},
      // Measure 2 repeats measure 1, which holds the volume 77.
      {"into the measure a reference stands for",
       {timed(0xEB, 0, 7, 20), timed(0xEB, 0, 7, 77), note(60, 48), mend(), same(0), note(62, 48)}, 20, VOLUME, 77},
      {"past the reference when its measure has none",
       {timed(0xEB, 0, 7, 20), mend(), note(60, 48), mend(), same(1), note(62, 48)}, 20, VOLUME, 20},
      {"the key of key aftertouch must match", {timed(0xED, 0, 60, 9), timed(0xED, 0, 61, 8), note(60, 4)}, 8,
       {0xED, 60}, 9},
  };
  for (const auto &c : cases) {
    lay(0, c.events);
    EXPECT_EQ(vis_start_value(c.pos, c.kind), c.value) << c.name;
  }
}

// The answers to the question for a wave count. With 4, the square case gets two waves of four
// entries each; a negative answer cancels the command.
int ask_four(int) { return 4; }
int ask_cancel(int) { return -1; }

TEST_F(VisualLists, CurveCommands) {
  struct {
    const char *name;
    ints values, steps;
    // The cursor and sub are the two ends of the marked range, in either order; sub is -1 without
    // a mark, and then the whole list is used. Adding 16 to the command stands for SHIFT: 17
    // reverses the entries, while a plain 1 changes nothing.
    int cursor, sub, command;
    vis_kind kind;
    ints want_values, want_steps;
    bool changed;
  } cases[] = {
      {"a line over a marked range", {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 100}, ints(11, 3), 10, 0, 2, VOLUME,
       {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, ints(11, 3), true},
      {"without a mark the steps are made even", {0, 9, 30}, {10, 1, 1}, 0, -1, 2, VOLUME, {0, 15, 30}, {4, 4, 4},
       true},
      {"square with a wave count of 2", {0, 127, 5, 6, 7, 8, 9, 10}, ints(8, 2), 0, 7, 9 + 16, VOLUME,
       {127, 127, 0, 0, 127, 127, 0, 0}, ints(8, 2), true},
      {"upside down", {0, 27, 127}, {1, 1, 1}, 0, 2, 0 + 16, VOLUME, {127, 100, 0}, {1, 1, 1}, true},
      {"upside down keeps bends within their range", {-8192, 0, 8191}, {1, 1, 1}, 0, 2, 16, PITCH,
       {8191, 0, -8191}, {1, 1, 1}, true},
      {"left to right, steps too", {1, 2, 3}, {5, 6, 7}, 0, 2, 1 + 16, VOLUME, {3, 2, 1}, {7, 6, 5}, true},
      {"F2 without SHIFT is no curve", {1, 2, 3}, {5, 6, 7}, 0, 2, 1, VOLUME, {1, 2, 3}, {5, 6, 7}, false},
      {"the table curve ends on the last value", {0, 0, 0, 0, 100}, ints(5, 1), 0, 4, 5, VOLUME,
       {0, 75, 94, 99, 100}, ints(5, 1), true},
      {"the falling table curve", {100, 0, 0, 0, 0}, ints(5, 1), 0, 4, 5, VOLUME, {100, 99, 94, 76, 0},
       ints(5, 1), true},
      {"the quarter wave leaves both ends", {0, 0, 0, 0, 100}, ints(5, 1), 0, 4, 4, VOLUME, {0, 38, 71, 93, 100},
       ints(5, 1), true},
      {"equal ends make the quarter wave a line", {7, 1, 99, 7}, ints(4, 1), 0, 3, 4, VOLUME, {7, 7, 7, 7},
       ints(4, 1), true},
      {"a sine arc stays in range", {0, 0, 0, 0, 127}, ints(5, 1), 0, 4, 6, VOLUME, {0, 90, 127, 90, 0},
       ints(5, 1), true},
      {"a sine wave below 0 turns positive", {0, 0, 0, 0, 127}, ints(5, 1), 0, 4, 7, VOLUME, {63, 127, 63, 1, 63},
       ints(5, 1), true},
      {"a triangle", {0, 0, 0, 100}, ints(4, 1), 0, 3, 8, VOLUME, {100, 50, 0, 50}, ints(4, 1), true},
      {"a cancelled wave count changes nothing", {0, 127, 0}, ints(3, 1), 0, 2, 7 + 16, VOLUME, {0, 127, 0},
       ints(3, 1), false},
      {"one entry is no range", {5, 9}, {1, 1}, 1, 1, 2, VOLUME, {5, 9}, {1, 1}, false},
  };
  for (const auto &c : cases) {
    vis_list l = list_of(c.values, c.steps);
    // The callback is chosen by the text of the case's name, so renaming the cancelled case would
    // change what it tests.
    bool cancel = std::string(c.name).find("cancelled") != std::string::npos;
    // The list is edited in place; where false is expected, the checks below also prove that
    // values and steps were left alone.
    EXPECT_EQ(vis_wave(l, c.cursor, c.sub, c.command, c.kind, cancel ? ask_cancel : ask_four), c.changed) << c.name;
    EXPECT_EQ(values_of(l), c.want_values) << c.name;
    EXPECT_EQ(steps_of(l), c.want_steps) << c.name;
  }
}

TEST_F(VisualLists, RandomValuesStayWithinTheRange) {
  for (int round = 0; round < 50; ++round) {
    vis_list l = list_of({10, 0, 0, 0, 0, 0, 0, 12, 11}, ints(9, 1));
    // No callback is passed, so this command has to work without asking for a wave count. The
    // bounds below are the lowest and highest values in the list, 0 and 12, not its end values 10
    // and 11.
    ASSERT_TRUE(vis_wave(l, 0, 8, 2 + 16, VOLUME, nullptr));
    for (int v : values_of(l)) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 12);
    }
  }
}

TEST_F(VisualLists, StepCommands) {
  vis_list l = list_of({64, 64, 64}, {100, 100, 100});
  // Equal neighbours are joined only while the sum still fits one step: 100 + 100 gives 200, but a
  // third 100 would make 300 and stays apart.
  vis_lnk(l);
  EXPECT_EQ(steps_of(l), (ints{200, 100}));

  l = list_of({1, 2}, {5, 2});
  // A step of 5 cut by 2 leaves 2, 2 and a remainder of 1, each with the old value; the step of 2
  // stays whole.
  vis_cut(l, 2);
  EXPECT_EQ(values_of(l), (ints{1, 1, 1, 2}));
  EXPECT_EQ(steps_of(l), (ints{2, 2, 1, 2}));

  l = list_of({1, 2, 3}, {10, 10, 10});
  vis_rescale(l, 20);
  // Scaling each 10 by itself would give 6 and a total of 18. The steps are the differences
  // between the running ends 6, 13 and 20, so the total is exact.
  EXPECT_EQ(steps_of(l), (ints{6, 7, 7}));

  struct {
    const char *name;
    int at, ticks;
    bool done;
    // Removing 25 ticks from the start drops two entries of 10 and takes 5 off the third. Asking
    // for 99 from the second entry takes the 20 that are there; a removal that would empty the
    // list is refused and changes nothing.
    ints steps;
  } removals[] = {
      {"whole entries, then the next shortened", 0, 25, true, {5}},
      {"from the second entry to the end", 1, 99, true, {10}},
      {"every entry is refused", 0, 30, false, {10, 10, 10}},
      {"no tick is refused", 0, 0, false, {10, 10, 10}},
  };
  for (const auto &r : removals) {
    // The removal edits the list, so each case starts from a new one.
    l = list_of({1, 2, 3}, {10, 10, 10});
    EXPECT_EQ(vis_remove_ticks(l, r.at, r.ticks), r.done) << r.name;
    EXPECT_EQ(steps_of(l), r.steps) << r.name;
  }
}

TEST_F(VisualLists, WritingBackSkipsTheEntriesOfLongSteps) {
  // The note of 200 ticks opens entry 1, which no event holds.
  lay(0, {timed(0xEB, 100, 7, 64), note(60, 200), timed(0xEB, 10, 7, 70)});
  vis_list l, read;
  vis_read r;
  ASSERT_EQ(vis_a_in(0, 12, l, VOLUME, r), VIS_READ_OK);
  // The list as read is kept for comparison: writing in place needs the same steps, and an entry
  // with carry 1 needs the value of the entry before it.
  read = l;
  l.values[0] = l.values[1] = 5;
  l.values[2] = 6;
  EXPECT_TRUE(vis_in_place(l, read, r));
  // Entry 1 is passed over by its carry, so the 6 of entry 2 lands in the second volume and the
  // note keeps its bytes.
  vis_a_out(0, 12, l, VOLUME, r);
  EXPECT_EQ(track_events(0), (std::vector<ev>{timed(0xEB, 100, 7, 5), note(60, 200), timed(0xEB, 10, 7, 6), end_ev()}));
  // That entry apart from the one before it, or other steps, need a merge.
  l.values[1] = 9;
  EXPECT_FALSE(vis_in_place(l, read, r));
  // Equal values again, so the next refusal comes from the changed step alone.
  l.values[1] = 5;
  l.steps[2] = 11;
  EXPECT_FALSE(vis_in_place(l, read, r));
}

TEST_F(VisualLists, BendStepsKeepWholeSemitones) {
  ints up;
  // Each step starts from the last result. A semitone is 8192 / 12, about 682.67, and its
  // multiples are rounded up, so the third is exactly 2048, where adding 683 each time would give
  // 2049.
  for (int v = 0, i = 0; i < 4; ++i) up.push_back(v = vis_bend_up(v));
  EXPECT_EQ(up, (ints{683, 1366, 2048, 2731}));
  EXPECT_EQ(vis_bend_down(0), -683);
  // The next semitone above 8000 is 8192, one more than a bend can hold, so it stops at 8191;
  // downwards -8192 is still in range.
  EXPECT_EQ(vis_bend_up(8000), 8191);
  EXPECT_EQ(vis_bend_down(-8000), -8192);
}

TEST_F(VisualLists, ValuesOfEachKind) {
  struct {
    const char *name;
    vis_kind kind;
    int value;
    // Values are limited before they are packed: 9000 becomes 8191, and 8191 + 8192 = 16383 fills
    // both seven-bit halves, low half first. Tempo and channel aftertouch hold the value in the
    // third byte; the other kinds here except pitch put their number there and the value in the
    // fourth.
    ev made;
  } cases[] = {
      {"pitch at the top", PITCH, 9000, timed(0xEE, 7, 0x7F, 0x7F)},
      {"pitch at the bottom", PITCH, -9000, timed(0xEE, 7, 0, 0)},
      {"volume", VOLUME, 300, timed(0xEB, 7, 7, 127)},
      {"tempo is never 0", TEMPO, 0, timed(0xE7, 7, 1, 0)},
      {"channel aftertouch", {0xEA, 0}, 50, timed(0xEA, 7, 50, 0)},
      {"key aftertouch on its key", {0xED, 61}, 50, timed(0xED, 7, 61, 50)},
      {"Roland parameter at its address", {0xDE, 0x15}, -3, timed(0xDE, 7, 0x15, 0)},
      {"user exclusive", {0x93, 2}, 70, timed(0x93, 7, 2, 70)},
  };
  for (const auto &c : cases) {
    u8 e[4];
    vis_event(c.kind, c.value, 7, e);
    EXPECT_EQ((ev{e[0], e[1], e[2], e[3]}), c.made) << c.name;
  }
  // Both kinds share the code 0xED, so only the key in the third byte can tell them apart.
  u8 other[4] = {0xED, 0, 60, 5};
  EXPECT_FALSE(vis_match({0xED, 61}, other));
  EXPECT_TRUE(vis_match({0xED, 60}, other));
}

}  // namespace
}  // namespace quil::test
