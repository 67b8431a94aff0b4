// Measures: numbering, measure starts and lengths, the measure table, the
// renumbering of measure ends and same-measure chains.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/event_fixture.h"
#include "core/event_model.h"

using namespace quil;
using namespace quil::test;

namespace {

struct measure_case {
  const char *name;
  std::vector<ev> events;  // the end event follows
  std::vector<int> meas;   // meas_no of every event, the end event included
};

const std::vector<measure_case> measure_cases = {
    {"plain measure ends", {note(60, 48), mend(), note(62, 48), mend()}, {1, 1, 2, 2, 3}},
    {"same measure after a measure end",
     {note(60, 48), mend(), same(0), note(62, 48), mend()},
     {1, 1, 2, 3, 3, 4}},
    {"same measure right after ordinary events",
     {note(60, 48), mend(), note(62, 48), same(0), note(64, 48), mend()},
     {1, 1, 2, 3, 4, 4, 5}},
    {"two same measures in a row",
     {note(60, 48), mend(), same(0), same(0), note(62, 48), mend()},
     {1, 1, 2, 3, 4, 4, 5}},
    {"same measure as the first event", {same(0), note(60, 48), mend()}, {1, 2, 2, 3}},
    {"same measure before the end event", {note(60, 48), mend(), same(0)}, {1, 1, 2, 3}},
    {"same measure right after a comment chain",
     {note(60, 48), comment(), cont(), same(0), note(62, 48)},
     {1, 1, 1, 2, 3, 3}},
    {"stray 0xFF ends its measure", {note(60, 48), timed(0xFF, 0), note(62, 48), mend()},
     {1, 1, 2, 2, 3}},
    {"no measure end at all", {note(60, 48), note(62, 48)}, {1, 1, 1}},
    {"empty track", {}, {1}},
};

class Measures : public ::testing::TestWithParam<measure_case> {
 protected:
  void SetUp() override { core_setup(); }
};

TEST_P(Measures, NumbersStartsAndTable) {
  const measure_case &c = GetParam();
  lay(3, c.events);
  int len = tr_len[3];
  ASSERT_EQ(static_cast<int>(c.meas.size()) * 4, len);

  std::vector<int> got;
  for (int p = 0; p < len; p += 4) got.push_back(meas_no(p));
  EXPECT_EQ(got, c.meas);

  // meas_add gives the first position of each measure (the last measure may
  // be the end event alone); there is nothing after the last measure.
  int last = c.meas.back();
  EXPECT_EQ(meas_add(0), 0);
  EXPECT_EQ(meas_add(1), 0);
  for (int m = 2; m <= last; ++m) {
    int first = -1;
    for (int i = 0; i < static_cast<int>(c.meas.size()); ++i) {
      if (c.meas[i] == m) {
        first = 4 * i;
        break;
      }
    }
    EXPECT_EQ(meas_add(m), first) << "measure " << m;
  }
  EXPECT_EQ(meas_add(last + 1), -1);

  // The table holds every measure start and the track length after them.
  int table[MEASURE_TABLE];
  std::fill(table, table + MEASURE_TABLE, -7);
  int k = add_set(3, table);
  EXPECT_EQ(k, last);  // one boundary for each measure, the end event's included
  EXPECT_EQ(table[0], 0);
  for (int i = 1; i < k; ++i) EXPECT_EQ(table[i], meas_add(i + 1)) << "entry " << i;
  EXPECT_EQ(table[k], len);
  for (int i = k + 1; i < MEASURE_TABLE; ++i) ASSERT_EQ(table[i], 0) << "entry " << i;
  EXPECT_EQ(buf_meas(trk[3], len), k);

  // meas_len runs to the boundary that closes the measure (included), or to
  // the end event (not included).
  for (int m = 1; m <= last; ++m) {
    int p = meas_add(m);
    int q = p;
    while (trk[3][q] != 0xFE && trk[3][q] <= 0xFB) q += 4;
    int expect = trk[3][q] == 0xFE ? q - p : q + 4 - p;
    EXPECT_EQ(meas_len(p), expect) << "measure " << m;
  }

  // trk_cluc stores each measure end's own number.
  trk_cluc();
  EXPECT_EQ(tr_len[3], len);
  for (int p = 0; p < len; p += 4) {
    if (trk[3][p] == 0xFD) {
      EXPECT_EQ(trk[3][p + 2] * 256 + trk[3][p + 3], meas_no(p)) << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Arrangements, Measures, ::testing::ValuesIn(measure_cases),
                         [](const auto &info) {
                           std::string n = info.param.name;
                           for (char &ch : n) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return n;
                         });

TEST(Measures, EmptyTrackEdges) {
  core_setup();
  track = 5;
  EXPECT_EQ(tr_len[5], 4);
  EXPECT_EQ(meas_no(0), 1);
  EXPECT_EQ(meas_add(2), -1);
  EXPECT_EQ(meas_len(0), 0);
  // Positions past the track read nothing outside it.
  EXPECT_EQ(meas_no(4000), 2);
  EXPECT_EQ(meas_len(4000), 0);
}

TEST(Measures, TableLargerThanDefault) {
  core_setup();
  // 3000 one-note measures: the default table stops at 2048 entries, a table
  // sized for the track holds them all.
  std::vector<ev> events;
  for (int i = 0; i < 3000; ++i) {
    events.push_back(note(60, 48));
    events.push_back(mend());
  }
  lay(0, events);
  std::vector<int> small(MEASURE_TABLE, -7);
  EXPECT_EQ(add_set(0, small.data()), 3001);
  EXPECT_EQ(small[2047], 2047 * 8);
  std::vector<int> big(tr_len[0] / 4 + 1, -7);
  EXPECT_EQ(add_set(0, big.data(), static_cast<int>(big.size())), 3001);
  EXPECT_EQ(big[2999], 2999 * 8);
  EXPECT_EQ(big[3000], 3000 * 8);  // the end event
  EXPECT_EQ(big[3001], tr_len[0]);
  EXPECT_EQ(big[3002], 0);
  EXPECT_EQ(meas_add(3000), 2999 * 8);
}

TEST(Measures, WorkBufferMeasures) {
  core_setup();
  // dat_add counts only boundary events, with no look-ahead for same-measure
  // events.
  const std::vector<ev> events = {note(60, 48), mend(), note(62, 48), same(0), note(64, 48),
                                  mend(), end_ev()};
  for (std::size_t i = 0; i < events.size(); ++i) std::memcpy(dat + 4 * i, events[i].data(), 4);
  int len = static_cast<int>(events.size()) * 4;
  EXPECT_EQ(dat_add(len, 1), 0);
  EXPECT_EQ(dat_add(len, 2), 8);
  EXPECT_EQ(dat_add(len, 3), 16);
  EXPECT_EQ(dat_add(len, 4), 24);
  EXPECT_EQ(dat_add(len, 5), -1);
  EXPECT_EQ(buf_meas(dat, len), 5);
  // The look-ahead for a same-measure event stays inside the length.
  EXPECT_EQ(buf_meas(dat, 12), 1);
  EXPECT_EQ(buf_meas(dat, 16), 3);
}

TEST(TrkCluc, ChannelsMeasureNumbersAndRepairs) {
  core_setup();
  mch[2] = 3;
  lay(2, {timed(0xEC, 0, 10, 99), note(60, 48), timed(0xE6, 0, 20), timed(0xEC, 0, 11, 0),
          mend(), same(0), timed(0xE6, 0, 0), timed(0xEC, 0, 12, 5), note(60, 48), mend(),
          end_ev(), note(61, 48), mend()});
  trk_cluc();
  EXPECT_EQ(event_at(2, 0), timed(0xEC, 0, 10, 3));    // the track's own channel
  EXPECT_EQ(event_at(2, 12), timed(0xEC, 0, 11, 20));  // after MIDI CH. 20
  EXPECT_EQ(event_at(2, 16), (ev{0xFD, 0, 0, 1}));
  EXPECT_EQ(event_at(2, 28), timed(0xEC, 0, 12, 0));   // channel off
  EXPECT_EQ(event_at(2, 36), (ev{0xFD, 0, 0, 3}));
  EXPECT_EQ(tr_len[2], 44);  // cut after the first end event
  EXPECT_EQ(channele_no(16), 20);
  EXPECT_EQ(channele_no(4), 3);
}

TEST(TrkCluc, EndEventRestoredAndHighMeasureNumbers) {
  core_setup();
  // No end event: the last event becomes one.
  lay(1, {note(60, 48), mend(), note(62, 48)}, false);
  trk_cluc();
  EXPECT_EQ(tr_len[1], 12);
  EXPECT_EQ(event_at(1, 8)[0], 0xFE);
  EXPECT_EQ(event_at(1, 4), (ev{0xFD, 0, 0, 1}));

  // Measure numbers above 255 use both bytes.
  std::vector<ev> events;
  for (int i = 0; i < 300; ++i) events.push_back(mend());
  lay(1, events);
  trk_cluc();
  EXPECT_EQ(event_at(1, 299 * 4), (ev{0xFD, 0, 1, 300 - 256}));
  EXPECT_EQ(meas_no(299 * 4), 300);

  // An empty length still leaves one end event.
  tr_len[1] = 0;
  trk_cluc();
  EXPECT_EQ(tr_len[1], 4);
  EXPECT_EQ(trk[1][0], 0xFE);
}

TEST(SameTarget, ChainsResolveAndLoopsEnd) {
  core_setup();
  // Measure 1 holds a note; 2 refers to 1; 3 to 2 (and so to 1); 4 to itself;
  // 5 and 6 to each other; 7 to a measure the track does not have.
  lay(0, {note(60, 48), mend(), same(0), same(1), same(3), same(5), same(4), same(900)});
  int table[MEASURE_TABLE];
  int k = add_set(0, table);
  int measures = k < MEASURE_TABLE ? k : MEASURE_TABLE;
  EXPECT_EQ(same_target(0, 8, table, measures), 0);
  EXPECT_EQ(same_target(0, 12, table, measures), 0);
  EXPECT_EQ(same_target(0, 16, table, measures), -1);  // references itself
  EXPECT_EQ(same_target(0, 20, table, measures), -1);  // 5 -> 4 -> 5 ...
  EXPECT_EQ(same_target(0, 24, table, measures), -1);
  EXPECT_EQ(same_target(0, 28, table, measures), -1);  // no measure 901
  EXPECT_EQ(same_target(0, 0, table, measures), -1);   // not a same-measure event
}

}  // namespace
