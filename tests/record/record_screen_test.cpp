// Real-time recording through the real program: the panel opened from
// RECORD's track list, its settings keys, takes played into the MIDI input
// and what they leave in the saved song.
#include "record/record_fixture.h"

namespace quil::test {
namespace {

const events EMPTY = {};

std::string status_row(const std::string &ch, const std::string &out, const std::string &met, const std::string &sync) {
  std::string s = "  RECORDING CH.:" + ch + "   OUT MODE:" + out + "   METORO:" + met + " SYNC:" + sync;
  return s + std::string(82 - s.size(), ' ') + "[ESC] to exit";
}

TEST(RecordPanel, TextsAndNoRecordingTrack) {
  rec_run m(song_of({}), {}, {});
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(0, 1), "Recording track is not specified.");
  EXPECT_EQ(m.row(0, 2), " REALTIME RECORDING");
  EXPECT_EQ(m.row(0, 4), status_row(" 1", "THRU", "ON  ", "INT"));
  EXPECT_EQ(m.row(0, 5), "  RECORD MEAS:   1- 999   TEMPO:120   BEAT: 4 / 4       Used Buffer:  0%");
  EXPECT_EQ(m.row(0, 6), "  Waiting for Recording ...");
}

struct key_case {
  const char *name;
  std::vector<std::string> steps;  // the last one's screen is looked at
  int row;
  std::string want;
};

void PrintTo(const key_case &c, std::ostream *os) { *os << c.name; }

class RecordKeys : public ::testing::TestWithParam<key_case> {};

TEST_P(RecordKeys, SettingAndBounds) {
  const key_case &c = GetParam();
  std::vector<std::string> steps = c.steps;
  steps.back() += "!";
  rec_run m(song_of({}), {{0, 'R'}}, steps);
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(1, c.row), c.want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RecordKeys,
    ::testing::Values(
        key_case{"channel", {"key c", "type 16", "key RET"}, 4, status_row("16", "THRU", "ON  ", "INT")},
        key_case{"channel upper case", {"key C", "type 3", "key RET"}, 4, status_row(" 3", "THRU", "ON  ", "INT")},
        // 0 and 17 are asked again; ESC keeps the channel.
        key_case{"channel 0 asked again", {"key c", "type 0", "key RET"}, 1, "RECORDING MIDI CH.="},
        key_case{"channel 17 asked again", {"key c", "type 17", "key RET"}, 1, "RECORDING MIDI CH.="},
        key_case{"channel ESC", {"key c", "type 17", "key RET", "type 5", "key ESC"}, 4,
                 status_row(" 1", "THRU", "ON  ", "INT")},
        key_case{"out mode", {"key o"}, 4, status_row(" 1", "OFF ", "ON  ", "INT")},
        key_case{"out mode twice", {"key O", "key o"}, 4, status_row(" 1", "THRU", "ON  ", "INT")},
        key_case{"metronome", {"key m"}, 4, status_row(" 1", "THRU", "OFF ", "INT")},
        key_case{"metronome twice", {"key M", "key m"}, 4, status_row(" 1", "THRU", "ON  ", "INT")},
        key_case{"sync", {"key y"}, 4, status_row(" 1", "THRU", "ON  ", "EXT")},
        key_case{"sync twice", {"key Y", "key y"}, 4, status_row(" 1", "THRU", "ON  ", "INT")},
        key_case{"range", {"key s", "type 5", "key RET", "type 7", "key RET"}, 5,
                 "  RECORD MEAS:   5-   7   TEMPO:120   BEAT: 4 / 4       Used Buffer:  0%"},
        key_case{"range upper case, one measure", {"key S", "type 999", "key RET", "type 999", "key RET"}, 5,
                 "  RECORD MEAS: 999- 999   TEMPO:120   BEAT: 4 / 4       Used Buffer:  0%"},
        key_case{"start 0 asked again", {"key s", "type 0", "key RET"}, 1, "RECORDING START MEAS NO.="},
        // The fields hold three digits: 1000 cannot be typed.
        key_case{"three digits", {"key s", "type 1000", "key RET", "type 1000", "key RET"}, 5,
                 "  RECORD MEAS: 100- 100   TEMPO:120   BEAT: 4 / 4       Used Buffer:  0%"},
        key_case{"end below start asked again", {"key s", "type 5", "key RET", "type 4", "key RET"}, 1,
                 "RECORDING START MEAS NO.=5    END MEAS NO.="},
        key_case{"range after bad values",
                 {"key s", "type 0", "key RET", "type 2", "key RET", "type 1", "key RET", "type 3", "key RET"}, 5,
                 "  RECORD MEAS:   2-   3   TEMPO:120   BEAT: 4 / 4       Used Buffer:  0%"},
        key_case{"ESC at the end keeps the range", {"key s", "type 5", "key RET", "key ESC"}, 5,
                 "  RECORD MEAS:   1- 999   TEMPO:120   BEAT: 4 / 4       Used Buffer:  0%"},
        key_case{"ESC at the start keeps the range", {"key s", "type 5", "key ESC"}, 5,
                 "  RECORD MEAS:   1- 999   TEMPO:120   BEAT: 4 / 4       Used Buffer:  0%"},
        key_case{"filter left", {"key f", "key ESC"}, 6, "  Waiting for Recording ..."},
        key_case{"filter left, upper case", {"key F", "key ESC"}, 4, status_row(" 1", "THRU", "ON  ", "INT")}));

TEST(RecordPanel, FilterScreenAndItsTransposition) {
  // F opens the recording filter over the panel; a key shift of +12 set
  // there moves the notes of the next take.
  rec_run m(song_of({}), {{0, 'R'}},
            {"key f!", "key UP", "key UP", "key RET", "type 12", "key RET!", "key ESC!", "midiin 90 3c 64",
             "midiin 80 3c 00", "key ESC", "key a"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  bool shown = false;
  for (const std::string &row : m.at(1)) shown = shown || row.find(" RECORD FILTER") != std::string::npos;
  EXPECT_TRUE(shown);
  bool set = false;
  for (const std::string &row : m.at(2)) set = set || row.find("KEY SHIFT   : 12 : ON") != std::string::npos;
  EXPECT_TRUE(set);
  EXPECT_EQ(m.row(3, 2), " REALTIME RECORDING");
  EXPECT_EQ(m.row(3, 6), "  Waiting for Recording ...");
  events n = notes_of(m.saved(0));
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0][0], 72);
}

TEST(RecordPanel, NoMetronomeWithoutAnEmptyTrack) {
  rcp_builder b(36, 36);
  for (int t = 0; t < 36; ++t) b.track(t).channel(t % 16).events.clear(), b.track(t).ev(60, 48, 40, 90).end();
  rec_run m(b, {}, {"key m!"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(0, 4), status_row(" 1", "THRU", "OFF ", "INT"));
  EXPECT_EQ(m.row(1, 4), status_row(" 1", "THRU", "OFF ", "INT"));
}

// A note held for a second at tempo 120 and time base 48 (96 steps), the
// take started by its note-on and ended with ESC.
const std::vector<std::string> HELD_NOTE = {"midiin 90 3c 64", "sleep 1000", "midiin 80 3c 00", "key ESC!", "key a!"};

TEST(RecordTake, HeldNoteIntoAnEmptySong) {
  rec_run m(song_of({}), {{0, 'R'}}, HELD_NOTE);
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(1, 6).substr(0, 37), "  COUNTER START     MEAS/STEP =    1/");
  std::string result = m.row(1, 7);
  ASSERT_GE(result.size(), 86u) << result;
  EXPECT_EQ(result.substr(0, 32), "  Recording finished.  Total ST=");
  int total = std::stoi(result.substr(32, 9));
  EXPECT_GE(total, 90);
  EXPECT_LE(total, 110);
  EXPECT_EQ(result.substr(41), "  Now Converting ... Finished  Press any key.");
  EXPECT_EQ(m.row(2, 6), "  Waiting for Recording ...");  // a key goes back to waiting
  events e = m.saved(0);
  ASSERT_EQ(e.size(), 3u) << m.r.out;
  // The note-on that started the take stands at its start; the measure is
  // filled up to its end.
  EXPECT_EQ(e[0][0], 60);
  EXPECT_EQ(e[0][1], 192);
  EXPECT_GE(e[0][2], 90);
  EXPECT_LE(e[0][2], 102);
  EXPECT_EQ(e[0][3], 100);
  EXPECT_EQ(e[1], (std::vector<int>{0xFD, 0, 0, 0}));
  EXPECT_EQ(e[2], (std::vector<int>{0xFE, 0, 0, 0}));
  // Settings of the track as they were: its channel, no key shift, muted for
  // recording.
  rcp_builder plain = song_of({});
  std::string head = plain.track(0).head.substr(2, 42);
  head[5] = 4;  // the mode byte of Rec
  EXPECT_EQ(m.saved_head(0), head);
}

struct echo_case {
  const char *name;
  std::vector<std::string> before;
  std::vector<std::string> want;
};

void PrintTo(const echo_case &c, std::ostream *os) { *os << c.name; }

class RecordEcho : public ::testing::TestWithParam<echo_case> {};

TEST_P(RecordEcho, ThruAndOff) {
  const echo_case &c = GetParam();
  std::vector<std::string> steps = c.before;
  steps.insert(steps.end(), {"midiin 90 3c 64", "midiin 80 3c 00", "key ESC", "key a"});
  rec_run m(song_of({}), {{0, 'R'}}, steps);
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.notes_sent(0), c.want) << c.name;
  EXPECT_EQ(notes_of(m.saved(0)).size(), 1u);  // recorded either way
}

INSTANTIATE_TEST_SUITE_P(Modes, RecordEcho,
                         ::testing::Values(echo_case{"thru", {}, {"90 3C 64", "80 3C 00"}},
                                           echo_case{"off", {"key o"}, {}}));

TEST(RecordTake, TwoTracksOnTwoChannels) {
  rec_run m(song_of({{0, 0, EMPTY}, {1, 1, EMPTY}}), {{0, 'R'}, {1, 'R'}},
            {"midiin 90 3c 64", "midiin 91 40 50", "midiin 90 3e 64", "midiin 80 3c 00 81 40 00 80 3e 00",
             "key ESC", "key a"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  events one = notes_of(m.saved(0)), two = notes_of(m.saved(1));
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0][0], 60);
  EXPECT_EQ(one[1][0], 62);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0][0], 64);
  EXPECT_EQ(two[0][2], 80);
}

TEST(RecordTake, PortBChannelAndChannelOff) {
  // Several recording tracks: B1 takes what comes on channel 1, a track
  // whose channel is off takes nothing.
  rec_run m(song_of({{0, 16, EMPTY}, {1, 0xFF, EMPTY}}), {{0, 'R'}, {1, 'R'}},
            {"midiin 90 3c 64", "midiin 80 3c 00", "key ESC", "key a"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  events one = notes_of(m.saved(0));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0][0], 60);
  EXPECT_EQ(m.saved(1), (events{{0xFE, 0, 0, 0}}));
}

struct merge_case {
  const char *name;
  char mode;
  events measure2;  // what measure 2 holds afterwards
};

void PrintTo(const merge_case &c, std::ostream *os) { *os << c.name; }

class RecordMerge : public ::testing::TestWithParam<merge_case> {};

// A take into measure 2 of three: a short note at its start.
TEST_P(RecordMerge, MeasuresOutsideTheTakeKept) {
  const merge_case &c = GetParam();
  events old = {{60, 192, 100, 90}, {0xFD, 0, 0, 0}, {62, 96, 50, 90}, {67, 96, 50, 90}, {0xFD, 0, 0, 0},
                {64, 192, 100, 90}, {0xFD, 0, 0, 0}};
  rec_run m(song_of({{0, 0, old}}), {{0, c.mode}},
            {"key s", "type 2", "key RET", "type 2", "key RET", "midiin 90 48 64 80 48 00", "key ESC", "key a"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  events want = {old[0], old[1]};
  want.insert(want.end(), c.measure2.begin(), c.measure2.end());
  want.insert(want.end(), {{0xFD, 0, 0, 0}, {64, 192, 100, 90}, {0xFD, 0, 0, 0}, {0xFE, 0, 0, 0}});
  EXPECT_EQ(m.saved(0), want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RecordMerge,
    ::testing::Values(merge_case{"replace", 'R', {{72, 192, 1, 100}}},
                      merge_case{"mix", 'X', {{62, 0, 50, 90}, {72, 96, 1, 100}, {67, 96, 50, 90}}}));

TEST(RecordTake, ExternalSyncGivesExactGates) {
  // Time base 60: a clock is 2.5 steps, so five clocks are 12 steps and ten
  // are 25.
  rcp_builder b = song_of({});
  b.timebase(60);
  std::string five = "midiin f8 f8 f8 f8 f8";
  rec_run m(b, {{0, 'R'}},
            {"key y", "midiin fa", "midiin 90 3c 64", five, "midiin 80 3c 00 90 3e 64", five, "midiin 80 3e 00",
             five, five, "key ESC", "key a"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  events e = m.saved(0);
  events want = {{60, 12, 12, 100}, {62, 228, 13, 100}, {0xFD, 0, 0, 0}, {0xFE, 0, 0, 0}};
  EXPECT_EQ(e, want);
}

TEST(RecordTake, HostileInputLeavesTheValidMessages) {
  std::vector<int> longer = {0xF0};
  longer.insert(longer.end(), 40000, 0x01);  // no F7: the next status ends it
  rec_run m(song_of({}), {{0, 'R'}},
            {"midiin f1 05", "midiin f2 10 20 f3 01 f6 f4 f5", "midiin 90 3c 64", midi_bytes(longer),
             "midiin 80 3c 00", "midiin 90 3e b0 07 64", "midiin 90 40 64 f8 80 40 fe 00",
             "midiin f0 41 10 42 12 40 00 7f 00 41 f7", "midiin f0 7e 7f 09 01 f7", "midiin 25", "key ESC", "key a"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  events e = m.saved(0);
  events n = notes_of(e);
  ASSERT_EQ(n.size(), 2u) << m.r.out;
  EXPECT_EQ(n[0][0], 60);
  EXPECT_EQ(n[1][0], 64);
  auto has = [&](std::vector<int> v) {
    for (const auto &x : e)
      if (x[0] == v[0] && x[2] == v[1] && x[3] == v[2]) return true;
    return false;
  };
  EXPECT_TRUE(has({0xEB, 7, 100}));   // the controller after the broken note-on
  EXPECT_TRUE(has({0xDE, 0x7F, 0}));  // the Roland data set
  EXPECT_TRUE(has({0x98, 0, 0}));     // the other exclusive
  EXPECT_TRUE(has({0xF7, 0x7E, 0x7F}));
  for (const auto &x : e) EXPECT_NE(x[0], 0xE6);  // no channel events
}

struct metronome_case {
  const char *name;
  std::vector<std::string> before;  // keys before the start
  int clicks;                       // note-ons of the metronome heard
};

void PrintTo(const metronome_case &c, std::ostream *os) { *os << c.name; }

class RecordMetronome : public ::testing::TestWithParam<metronome_case> {};

// Tempo 240, two eighths a measure: the count-in's two measures and the one
// measure taken last 0.75 s. The metronome plays in the first empty track on
// the channel of the configuration (16), its first beat accented; it is in
// the play alone, never in the song.
TEST_P(RecordMetronome, CountInAndTake) {
  const metronome_case &c = GetParam();
  rcp_builder b = song_of({});
  b.tempo(240).beat(2, 8);
  std::vector<std::string> steps = {"key s", "type 1", "key RET", "type 1", "key RET"};
  steps.insert(steps.end(), c.before.begin(), c.before.end());
  steps.insert(steps.end(), {"key RET", "sleep 1300", "key a"});
  rec_run m(b, {{1, 'R'}}, steps);
  ASSERT_TRUE(m.clean()) << m.r.out;
  std::vector<std::string> ons;
  for (const std::string &n : m.notes_sent(15))
    if (n.substr(0, 2) == "9F" && n.substr(6, 2) != "00") ons.push_back(n);
  ASSERT_EQ(static_cast<int>(ons.size()), c.clicks) << m.r.out;
  for (std::size_t i = 0; i < ons.size(); ++i) EXPECT_EQ(ons[i], i % 2 ? "9F 40 75" : "9F 40 7F") << i;
  EXPECT_EQ(m.saved(0), (events{{0xFE, 0, 0, 0}}));
  // Nothing played: the measure taken is an empty one.
  EXPECT_EQ(m.saved(1), (events{{0, 48, 0, 0}, {0xFD, 0, 0, 0}, {0xFE, 0, 0, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Switch, RecordMetronome,
                         ::testing::Values(metronome_case{"on", {}, 6}, metronome_case{"off", {"key m"}, 0}));

TEST(RecordTake, FullBufferEndsTheTake) {
  // Tracks of 32 KB leave a capture buffer of about 64 KB: the third
  // exclusive of 22,000 bytes does not fit. No track records, so the
  // message of the full buffer stays on the message line.
  std::vector<int> x = {0xF0};
  x.insert(x.end(), 22000, 0x11);
  x.push_back(0xF7);
  std::string three = midi_bytes(x) + "\n" + midi_bytes(x) + "\n" + midi_bytes(x);
  rec_run m(song_of({}), {}, {"midiin 90 3c 64", three, "!", "key a"}, {}, {"-M32"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(1, 1), "Recording buffer is exhausted.");
  EXPECT_EQ(m.row(1, 7).substr(0, 21), "  Recording finished.");
}

TEST(RecordPanel, TimeBaseZeroRefused) {
  rcp_builder b = song_of({});
  b.timebase(0);
  rec_run m(b, {{0, 'R'}}, {});
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(0, 1), "Cannot record a song whose measure length is 0.");
  EXPECT_EQ(m.row(0, 2).find("REALTIME"), std::string::npos);
}

TEST(RecordTake, CountInRecordsNothing) {
  // Tempo 80, one beat a measure: the count-in lasts 1.5 seconds (96 steps).
  rcp_builder b = song_of({});
  b.tempo(80).beat(1, 4);
  rec_run m(b, {{0, 'R'}},
            {"key RET!", "midiin 90 3c 64 80 3c 00", "sleep 2000", "midiin 90 3e 64", "midiin 80 3e 00", "key ESC!",
             "key a"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(1, 6).substr(0, 25), "  START             COUNT");
  std::string result = m.row(2, 7);
  ASSERT_GE(result.size(), 41u);
  int total = std::stoi(result.substr(32, 9));
  EXPECT_LT(total, 96);  // the count-in's 96 steps are not counted
  events n = notes_of(m.saved(0));
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0][0], 62);
}

TEST(RecordTake, EscapeInTheCountInLeaves) {
  // Tempo 40, one beat a measure: the count-in lasts three seconds; ESC in
  // it stops the song and leaves the panel and the list for the menu.
  events old = {{60, 48, 40, 90}, {0xFD, 0, 0, 0}};
  rcp_builder b = song_of({{0, 0, old}});
  b.tempo(40).beat(1, 4);
  rec_run m(b, {{0, 'R'}}, {"key RET!", "midiin 90 3c 64", "key ESC", "key T", "line Menu!"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(1, 6).substr(0, 25), "  START             COUNT");
  EXPECT_EQ(m.row(2, 2).find("REALTIME"), std::string::npos);
  EXPECT_EQ(m.at(2).at(3).substr(28, 5), "Menu ");  // the menu's TITLE took the keys
  old.push_back({0xFE, 0, 0, 0});
  EXPECT_EQ(m.saved(0), old);
}

TEST(RecordPanel, InputFlushedWhenWaitingStarts) {
  // Bytes played before the panel opens start nothing.
  rec_run m(song_of({}), {{0, 'R'}}, {"!"}, {"midiin 90 3c 64"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(0, 6), "  Waiting for Recording ...");
  EXPECT_EQ(m.row(1, 6), "  Waiting for Recording ...");
}

TEST(RecordTake, EndMeasureEndsTheTake) {
  // Tempo 240, one beat a measure: two measures last half a second; the
  // end measure counts.
  rcp_builder b = song_of({});
  b.tempo(240).beat(1, 4);
  rec_run m(b, {{0, 'R'}},
            {"key s", "type 1", "key RET", "type 2", "key RET", "midiin 90 3c 64", "sleep 1500!", "key a"});
  ASSERT_TRUE(m.clean()) << m.r.out;
  EXPECT_EQ(m.row(1, 7).substr(0, 41), "  Recording finished.  Total ST=       96");
  events e = m.saved(0);
  int ends = 0;
  for (const auto &v : e) ends += v[0] == 0xFD;
  EXPECT_EQ(ends, 2);
  events n = notes_of(e);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0][1], 96);  // held to the end of the take
}

}  // namespace
}  // namespace quil::test
