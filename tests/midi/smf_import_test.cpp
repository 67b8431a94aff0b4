// The rules by which a Standard MIDI File becomes an RCP image, each shown on
// a small file built here.
#include <atomic>
#include <functional>
#include <thread>

#include "midi/smf_export.h"
#include "smf_import_fixture.h"
#include "support/smf_reader.h"

namespace quil::itest {
namespace {

// Steps from the start of the track to each event.
std::vector<long> times_of(const std::vector<event> &ev) {
  std::vector<long> out;
  long t = 0;
  for (const auto &e : ev) {
    out.push_back(t);
    // Codes from 0xF0 up carry no step in their second byte. In a 0xFC reference that byte is part
    // of a measure number, and adding it would shift every later time.
    if (e[0] <= 0xEF) t += e[1];
  }
  return out;
}

// Song times of the measure ends as the track plays.
std::vector<long> bar_ends(const rcp_track &tr) {
  // Expanding first matters, because a repeated measure is stored as a 0xFC reference without a
  // 0xFD of its own. expand() puts one there and brings back the steps of the measure, so the
  // times come out as played.
  auto ev = expand(tr);
  auto at = times_of(ev);
  std::vector<long> ends;
  for (size_t i = 0; i < ev.size(); ++i)
    if (ev[i][0] == 0xFD) ends.push_back(at[i]);
  return ends;
}

// Counts the events as stored. References are not followed, so what a repeated measure contains is
// counted once.
int count_code(const rcp_track &tr, int code) {
  int n = 0;
  for (const auto &e : tr.ev) n += e[0] == code;
  return n;
}

TEST(SmfImportHeader, NewSongDefaultsAndEmptyTracks) {
  mtrk t;
  t.note(0, 0, 60, 96).end();
  rcp_song s = import(smf(1, 96, {t}));
  ASSERT_GT(s.size, 0) << s.log;
  EXPECT_EQ(std::string(s.image.begin(), s.image.begin() + 30), "RED-IZ98V2.0(C)RERU DI ROVAR\r\n");
  EXPECT_EQ(s.title(), std::string(64, ' '));
  EXPECT_EQ(s.tbase(), 96);
  EXPECT_EQ(s.tempo(), 120);
  EXPECT_EQ(s.image[0x1C2], 4);
  EXPECT_EQ(s.image[0x1C3], 4);
  EXPECT_EQ(s.image[0x1E6], 18);
  EXPECT_EQ(std::string(s.image.begin() + 0x206, s.image.begin() + 0x214), "Hand Clap     ");
  EXPECT_EQ(s.image[0x406 + 24], 0xF7);  // empty user exclusive
  ASSERT_EQ(s.tracks.size(), 18u);
  EXPECT_EQ(s.tracks[0].channel(), 0);
  // A note event is key, step to the next event, gate and velocity. The step is 96 because the
  // track ends where the note does.
  EXPECT_EQ(s.tracks[0].ev.front(), (event{60, 96, 96, 100}));
  EXPECT_EQ(s.tracks[0].ev.back(), (event{0xFE, 0, 0, 0}));
  // One chunk still gives 18 tracks. The other 17 have channel 0xFF, their own number counted from
  // 1, a blank memo and nothing but an end event.
  for (int t = 1; t < 18; ++t) {
    EXPECT_EQ(s.tracks[t].channel(), 0xFF);
    EXPECT_EQ(s.tracks[t].head[2], t + 1);
    EXPECT_EQ(s.tracks[t].memo(), std::string(36, ' '));
    EXPECT_EQ(s.tracks[t].ev, (std::vector<event>{{0xFE, 0, 0, 0}}));
  }
  // 1414 bytes of header and the sizes written in the track heads must add up to the returned
  // size, with no gap or surplus.
  int sum = 1414;
  for (const auto &tr : s.tracks) sum += tr.size();
  EXPECT_EQ(sum, s.size);
}

TEST(SmfImportHeader, PrefixOf128BytesIsPassedOver) {
  mtrk t;
  t.meta(0, 0x03, "Song").note(0, 2, 64, 240).end();
  std::string bare = smf(1, 480, {t});
  rcp_song a = import(bare), b = import(std::string(128, 'x') + bare);
  ASSERT_GT(a.size, 0);
  ASSERT_EQ(a.size, b.size);
  // Only the first a.size bytes are compared, since import() fills the buffer with 0xAA beforehand
  // and the rest is not part of the image.
  EXPECT_TRUE(std::equal(a.image.begin(), a.image.begin() + a.size, b.image.begin()));
}

// Each row is one track, compared through notes_of(). Its notes are equal when start, gate, key
// and channel agree, and the velocity is not compared.
TEST(SmfImportNotes, GateIsTheTimeToTheMatchingNoteOff) {
  struct row {
    const char *what;
    mtrk track;
    std::vector<timed_note> want;
  };
  std::vector<row> rows;
  rows.push_back({"note-off", mtrk().note(0, 0, 60, 100).end(), {{0, 100, 60, 100, 0}}});
  rows.push_back({"note-on with velocity 0",
                  mtrk().on(0, 0, 60).msg(50, {0x90, 60, 0}).end(), {{0, 50, 60, 100, 0}}});
  // The messages after the first have no status byte and go on under 0x90. Key 60 sounds from 0 to
  // 10 + 30 = 40, and key 62 from 10 to 45, which is a gate of 35.
  rows.push_back({"running status",
                  mtrk().msg(0, {0x90, 60, 90}).msg(10, {62, 80}).msg(30, {60, 0}).msg(5, {62, 0}).end(),
                  {{0, 40, 60, 90, 0}, {10, 35, 62, 80, 0}}});
  rows.push_back({"other channel and key do not end it",
                  mtrk().on(0, 0, 60).off(10, 1, 60).off(0, 0, 61).off(20, 0, 60).end(),
                  {{0, 30, 60, 100, 0}}});
  // Without a note-off the gate is 1, however long the track goes on. A note of no length gets the
  // same minimum, as a gate of 0 would make the event a rest.
  rows.push_back({"no note-off", mtrk().on(0, 0, 60).end(200), {{0, 1, 60, 100, 0}}});
  rows.push_back({"note-off at the same tick", mtrk().on(0, 0, 60).off(0, 0, 60).end(10),
                  {{0, 1, 60, 100, 0}}});
  // The note-off at 30 ends both notes, the one from 0 and the one from 10. The second note-off,
  // at 60, finds nothing sounding and does not lengthen the result.
  rows.push_back({"a repeated key ends at the first note-off",
                  mtrk().on(0, 0, 60).on(10, 0, 60).off(20, 0, 60).off(30, 0, 60).end(),
                  {{0, 30, 60, 100, 0}}});
  for (auto &r : rows) {
    rcp_song s = import(smf(1, 480, {r.track}));
    ASSERT_GT(s.size, 0) << r.what << s.log;
    EXPECT_EQ(notes_of(s.tracks[0]), r.want) << r.what;
  }
}

TEST(SmfImportNotes, LongNoteIsContinuedByNotesOfTheSamePitch) {
  mtrk t;
  t.note(0, 0, 60, 600).end();
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  const auto &ev = s.tracks[0].ev;
  ASSERT_GE(ev.size(), 3u);
  EXPECT_EQ(ev[0][0], 60);
  // The gate is a single byte, so 600 steps cannot fit in one event, and the first piece carries
  // the largest value.
  EXPECT_EQ(ev[0][2], 255);
  int pieces = 0;
  for (const auto &e : ev) pieces += e[0] == 60 && e[2] && e[3];
  EXPECT_GE(pieces, 2);
  EXPECT_EQ(notes_of(s.tracks[0]), (std::vector<timed_note>{{0, 600, 60, 100, 0}}));
  // Each piece starts before the one before it ends: they sound as one note.
  auto pieces_of = notes_of(s.tracks[0], false);
  // The comparison is strict because notes_of() joins two pieces only when the earlier one ends
  // after the later one starts. Pieces that merely touch would be read back as separate notes.
  for (size_t i = 1; i < pieces_of.size(); ++i)
    EXPECT_GT(pieces_of[i - 1].start + pieces_of[i - 1].gate, pieces_of[i].start);
}

// Two notes of one key where the second starts while the first sounds: the
// second is absorbed into the first (its gate reaching the second's end),
// unless a program change or a repeat stands between them, or more than 1024
// events do.
TEST(SmfImportNotes, ASecondNoteOfTheKeyIsAbsorbedWhileTheFirstSounds) {
  // Adds n control changes with delta 0, so the distance in events grows while the time stays at
  // step 20.
  auto controllers = [](mtrk &t, int n) {
    for (int i = 0; i < n; ++i) t.msg(0, {0xB0, 1, i & 127});
  };
  struct {
    const char *what;
    std::function<void(mtrk &)> between;  // events at step 20, before the second note
    std::vector<timed_note> want;         // the sounding notes as written
  } rows[] = {
      {"nothing between", [](mtrk &) {}, {{0, 30, 60, 100, 0}}},
      {"a program change", [](mtrk &t) { t.msg(0, {0xC0, 5}); }, {{0, 30, 60, 100, 0}, {20, 10, 60, 100, 0}}},
      {"1000 controllers", [&](mtrk &t) { controllers(t, 1000); }, {{0, 30, 60, 100, 0}}},
      {"1100 controllers", [&](mtrk &t) { controllers(t, 1100); }, {{0, 30, 60, 100, 0}, {20, 10, 60, 100, 0}}},
  };
  for (auto &r : rows) {
    mtrk t;
    // This controller carries the 20 steps, so whatever the row puts between the notes can use
    // delta 0. The second note starts at 20 and the first note-off comes at 30, which gives the
    // gates 30 and 10.
    t.on(0, 0, 60).msg(20, {0xB0, 7, 100});
    r.between(t);
    t.on(0, 0, 60).off(10, 0, 60).off(30, 0, 60).end();
    rcp_song s = import(smf(1, 48, {t}));
    ASSERT_GT(s.size, 0) << r.what << s.log;
    // The notes are read without joining. Joined, the overlapping pair {0, 30} and {20, 10} would
    // become one note and all four rows would look the same.
    EXPECT_EQ(notes_of(s.tracks[0], false), r.want) << r.what;
  }
}

TEST(SmfImportNotes, LongNotesAcrossMeasuresOnTwoChannels) {
  mtrk t;
  // Key 64 runs from 100 to 2100, key 48 on the other channel ends at 2600 and key 60 at 2900, so
  // all three cross the measure end at 1920 and need continuing.
  t.on(0, 0, 60).on(0, 3, 48).on(100, 0, 64).off(2000, 0, 64).off(500, 3, 48).off(300, 0, 60).end();
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  auto got = notes_of(s.tracks[0]);
  std::vector<timed_note> want = {{0, 2900, 60, 100, 0}, {0, 2600, 48, 100, 3}, {100, 2000, 64, 100, 0}};
  // Notes that start together may be stored in either order. The three keys differ, so sorting
  // both lists by key makes the comparison independent of it.
  std::sort(got.begin(), got.end(), [](auto &a, auto &b) { return a.key > b.key; });
  std::sort(want.begin(), want.end(), [](auto &a, auto &b) { return a.key > b.key; });
  EXPECT_EQ(got, want);
}

TEST(SmfImportTime, StepsStayWithin240AndMeasuresEndOnTime) {
  mtrk t;
  // The deltas count from the end of the note before: 0 + 10 + 1000 = 1010, then 1020 + 3000 =
  // 4020, and the end comes at 4030 + 7 = 4037.
  t.note(0, 0, 60, 10).note(1000, 0, 62, 10).note(3000, 0, 64, 10).end(7);
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  const auto &tr = s.tracks[0];
  auto at = times_of(tr.ev);
  for (size_t i = 0; i < tr.ev.size(); ++i) {
    // 240 is the longest step of one event, so the gap of 3000 has to be spread over several
    // rests.
    if (tr.ev[i][0] <= 0xEF) {
      EXPECT_LE(tr.ev[i][1], 240);
    }
    if (tr.ev[i][0] == 0xFD) {
      EXPECT_EQ(at[i] % 1920, 0) << "measure end at " << at[i];
    }
  }
  EXPECT_EQ(count_code(tr, 0xFD), 2);  // at 1920 and 3840; the song ends at 4037
  EXPECT_EQ(steps_of(tr), 4037);
  EXPECT_EQ(notes_of(tr), (std::vector<timed_note>{
                              {0, 10, 60, 100, 0}, {1010, 10, 62, 100, 0}, {4020, 10, 64, 100, 0}}));
}

TEST(SmfImportTime, DivisionAbove480IsScaledWithoutDrift) {
  mtrk t;
  // Each note starts 333 ticks after the one before, an odd number that does not halve evenly.
  // Neighbouring notes have different keys, so none can be joined or absorbed.
  for (int i = 0; i < 400; ++i) t.note(i ? 333 - 100 : 0, 0, 60 + i % 12, 100);
  t.end();
  rcp_song s = import(smf(1, 960, {t}));
  ASSERT_GT(s.size, 0);
  EXPECT_EQ(s.tbase(), 480);
  auto got = notes_of(s.tracks[0]);
  ASSERT_EQ(got.size(), 400u);
  for (int i = 0; i < 400; ++i) {
    // The start is scaled from the whole time and rounded down once: note 1 is at 166, note 2 at
    // 333, note 399 at 66433. Rounding each gap to 166 would put the last one at 66234, 199 steps
    // early.
    EXPECT_EQ(got[i].start, 333L * i * 480 / 960) << i;
    EXPECT_EQ(got[i].gate, 50);
  }
}

TEST(SmfImportTime, TimeSignaturesSetBeatAndMeasureLengthsForEveryTrack) {
  mtrk conductor, part;
  // The last argument is the power of two of the denominator. At 480 per quarter note, 3/4 is 1440
  // steps, 5/8 is 1200 and 1/64 is 30, and the deltas place each change exactly on a measure end.
  conductor.timesig(0, 3, 2).timesig(3 * 1440, 5, 3).timesig(2 * 1200, 1, 6).end(300);
  for (int i = 0; i < 14; ++i) part.note(0, 1, 60 + i, 480);
  part.end();
  rcp_song s = import(smf(1, 480, {conductor, part}));
  ASSERT_GT(s.size, 0);
  EXPECT_EQ(s.image[0x1C2], 3);  // the first signature is the song's beat
  EXPECT_EQ(s.image[0x1C3], 4);
  // 3/4 for three measures, 5/8 for two, then 1/64 (30 steps).
  std::vector<long> want = {1440, 2880, 4320, 5520, 6720};
  for (long t = 6750; t <= 7020; t += 30) want.push_back(t);
  EXPECT_EQ(bar_ends(s.tracks[0]), want);
  // The second track follows, and drops its trailing measure ends.
  while (want.back() >= 14 * 480) want.pop_back();
  // The 14 notes end at 6720, so the measure end at that step goes too, leaving 1440, 2880, 4320
  // and 5520.
  EXPECT_EQ(bar_ends(s.tracks[1]), want);
}

TEST(SmfImportTime, LaterTracksTakeTheFirstTracksMeasureLengths) {
  mtrk conductor, part;
  // A measure of 2/4 is 960 steps, and the 5/4 that follows is 2400, so the ends fall at 960 and
  // 3360. The part has no signature of its own, and its first two notes each sound across one of
  // these ends.
  conductor.timesig(0, 2, 2).timesig(960, 5, 2).end(2400 + 1200);
  part.note(0, 0, 60, 3000).note(0, 0, 62, 400).note(0, 0, 64, 10).end();
  rcp_song s = import(smf(1, 480, {conductor, part}));
  ASSERT_GT(s.size, 0);
  EXPECT_EQ(bar_ends(s.tracks[1]), (std::vector<long>{960, 3360}));
  EXPECT_EQ(notes_of(s.tracks[1]), (std::vector<timed_note>{
                                       {0, 3000, 60, 100, 0}, {3000, 400, 62, 100, 0}, {3400, 10, 64, 100, 0}}));
}

TEST(SmfImportTime, MeasureShorterThanItsTimeSoFarEndsAtOnce) {
  // 4/4, then 2/4 at step 1000 of the first measure: that measure ends at
  // 1000 and 2/4 measures follow.
  mtrk t;
  t.timesig(0, 4, 2).note(0, 0, 60, 1000).timesig(0, 2, 2).note(0, 0, 62, 1920).end();
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  // From 1000 on the measures are 960 steps long, giving 1960 and 2920. The last end falls where
  // the track itself ends and is still written, since this is the first track.
  EXPECT_EQ(bar_ends(s.tracks[0]), (std::vector<long>{1000, 1960, 2920}));
  EXPECT_EQ(notes_of(s.tracks[0]), (std::vector<timed_note>{{0, 1000, 60, 100, 0}, {1000, 1920, 62, 100, 0}}));
}

TEST(SmfImportTempo, TempoEventsAreRelativeToTheSongTempo) {
  struct row {
    unsigned long first;
    int song;
    std::vector<int> rates;
  };
  // A rate is the tempo per minute times 64 over the song tempo, rounded down and limited to 255.
  // For the second row that is 300 * 64 / 255 = 75, 240 * 64 / 255 = 60 and 60 * 64 / 255 = 15. In
  // the third the first tempo is cut to 3 per minute, and 240 * 64 / 3 = 5120 goes to the limit.
  const row rows[] = {
      {500000, 120, {64, 128, 32}},  // 120, then 240 and 60
      {200000, 255, {75, 60, 15}},   // 300 per minute is limited to 255
      {16777215, 3, {64, 255, 255}},
  };
  for (const auto &r : rows) {
    mtrk t;
    t.tempo(0, r.first).tempo(480, 250000).tempo(480, 1000000).tempo(480, 0).end();
    rcp_song s = import(smf(1, 480, {t}));
    ASSERT_GT(s.size, 0);
    EXPECT_EQ(s.tempo(), r.song);
    std::vector<int> rates;
    for (const auto &e : s.tracks[0].ev)
      if (e[0] == 0xE7) rates.push_back(e[2]);
    EXPECT_EQ(rates, r.rates) << r.first;  // a tempo of 0 microseconds is passed over
  }
}

TEST(SmfImportTempo, OnlyTheFirstTracksFirstTempoSetsTheSongTempo) {
  mtrk a, b;
  a.note(0, 0, 60, 10).end();
  b.tempo(0, 600000).end();
  rcp_song s = import(smf(1, 480, {a, b}));
  ASSERT_GT(s.size, 0);
  EXPECT_EQ(s.tempo(), 120);
  // 600000 microseconds is 100 per minute, so the second track slows the default 120 with a rate
  // of 53.
  EXPECT_EQ(s.tracks[1].ev.front(), (event{0xE7, 0, 100 * 64 / 120, 0}));
}

TEST(SmfImportExclusive, RolandDataSetsBecomeDeviceBaseAndParameterEvents) {
  mtrk t;
  t.sysex(0, 0xF0, bytes({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}))
      // Same device, three data bytes running over the end of the low byte.
      .sysex(10, 0xF0, bytes({0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x7E, 1, 2, 3, 0x00, 0xF7}))
      // Too short: dropped.
      .sysex(10, 0xF0, bytes({0x41, 0x10, 0x42, 0x12, 0x40, 0xF7}))
      .end();
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  // Device and model go into 0xDF, the upper two address bytes into 0xDD, and the lowest one with
  // each data byte into 0xDE. The second message repeats neither device nor model. Its data go to
  // 7E and 7F, and the third byte needs a new base, 40 02, with offset 00. The checksum is not
  // stored.
  std::vector<event> want = {{0xDF, 0, 0x10, 0x42}, {0xDD, 0, 0x40, 0x00}, {0xDE, 10, 0x7F, 0x00},
                             {0xDD, 0, 0x40, 0x01}, {0xDE, 0, 0x7E, 1},     {0xDE, 0, 0x7F, 2},
                             {0xDD, 0, 0x40, 0x02}, {0xDE, 10, 0x00, 3},    {0xFD, 0, 0, 0},
                             {0xFE, 0, 0, 0}};
  // The first track keeps the time to its end of track as a rest.
  auto ev = s.tracks[0].ev;
  // An event with code 0 and gate 0 is a rest. How the remaining time is split into rests is not
  // the matter here, and steps_of() below checks the total.
  ev.erase(std::remove_if(ev.begin(), ev.end(), [](const event &e) { return e[0] == 0 && !e[2]; }),
           ev.end());
  want.erase(want.end() - 2);  // no measure end: the track is shorter than one measure
  EXPECT_EQ(ev, want);
  EXPECT_EQ(steps_of(s.tracks[0]), 20);
}

TEST(SmfImportExclusive, OtherMessagesBecomeChannelExclusives) {
  mtrk t;
  t.sysex(0, 0xF0, bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7}))
      // Sent in two packets: the second continues the first.
      .sysex(5, 0xF0, bytes({0x43, 0x10, 0x4C}))
      .sysex(0, 0xF7, bytes({0x00, 0x00, 0x7E, 0x00, 0xF7}))
      // A Roland data set without its end byte is an ordinary message.
      .sysex(5, 0xF0, bytes({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0x00}))
      .end();
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  // 0x98 opens each message and holds the step to the next one, and the bytes follow two to a 0xF7
  // event with step 0. The first message has five bytes, so 0xF7 fills the last pair. The two
  // packets make eight bytes in four full pairs. The third keeps all ten of its bytes, with no end
  // byte added.
  std::vector<event> want = {
      {0x98, 5, 0, 0},       {0xF7, 0, 0x7E, 0x7F}, {0xF7, 0, 0x09, 0x01}, {0xF7, 0, 0xF7, 0xF7},
      {0x98, 5, 0, 0},       {0xF7, 0, 0x43, 0x10}, {0xF7, 0, 0x4C, 0x00}, {0xF7, 0, 0x00, 0x7E},
      {0xF7, 0, 0x00, 0xF7}, {0x98, 0, 0, 0},       {0xF7, 0, 0x41, 0x10}, {0xF7, 0, 0x42, 0x12},
      {0xF7, 0, 0x40, 0x00}, {0xF7, 0, 0x7F, 0x00}, {0xF7, 0, 0x41, 0x00}, {0xFE, 0, 0, 0}};
  EXPECT_EQ(s.tracks[0].ev, want);
}

// Joins the text of the comment whose 0xF6 event is at index at. Each event holds two characters,
// and the 0xF7 events directly after it continue the text until another code comes.
std::string comment_text(const rcp_track &tr, size_t at) {
  std::string s;
  s += static_cast<char>(tr.ev[at][2]);
  s += static_cast<char>(tr.ev[at][3]);
  for (size_t i = at + 1; i < tr.ev.size() && tr.ev[i][0] == 0xF7; ++i) {
    s += static_cast<char>(tr.ev[i][2]);
    s += static_cast<char>(tr.ev[i][3]);
  }
  return s;
}

// Searches for 0xF6 alone, because 0xF7 continues channel exclusives as well as comments.
std::vector<std::string> comments(const rcp_track &tr) {
  std::vector<std::string> out;
  for (size_t i = 0; i < tr.ev.size(); ++i)
    if (tr.ev[i][0] == 0xF6) out.push_back(comment_text(tr, i));
  return out;
}

TEST(SmfImportText, TitleMemosAndComments) {
  mtrk first, second, third;
  first.meta(0, 0x03, "My Song").meta(0, 0x01, "by\rsomeone").meta(0, 0x02, "(c) 2026 somebody else")
      .note(0, 0, 60, 10).end();
  // The text comes before the name and takes the memo, so the name is not used at all. Being at
  // time 0, the text is not repeated as a comment.
  second.meta(0, 0x01, "Piano part").meta(0, 0x03, "ignored name").meta(100, 0x05, "la").end();
  // A first text after time 0 but within the first measure: memo and comment.
  third.note(0, 1, 50, 10).meta(50, 0x01, "Strings").note(2000, 1, 52, 10).meta(0, 0x01, "late").end();
  rcp_song s = import(smf(1, 480, {first, second, third}));
  ASSERT_GT(s.size, 0);
  EXPECT_EQ(s.title(), "My Song" + std::string(57, ' '));
  EXPECT_EQ(s.tracks[0].memo(), std::string(36, ' '));
  EXPECT_EQ(comments(s.tracks[0]),
            (std::vector<std::string>{"by someone          ", "(c) 2026 somebody el", "se                  "}));
  EXPECT_EQ(s.tracks[1].memo(), "Piano part" + std::string(26, ' '));
  EXPECT_EQ(comments(s.tracks[1]), (std::vector<std::string>{"la" + std::string(18, ' ')}));
  EXPECT_EQ(s.tracks[2].memo(), "Strings" + std::string(29, ' '));
  EXPECT_EQ(comments(s.tracks[2]),
            (std::vector<std::string>{"Strings" + std::string(13, ' '), "late" + std::string(16, ' ')}));
}

TEST(SmfImportText, LongTextsAreCutWithoutHalfCharacters) {
  // 35 ASCII characters and a two-byte character: the memo keeps 35 bytes.
  std::string memo = std::string(35, 'a') + "\x93\xFA" + "b";
  // The title has 64 bytes, so the two-byte character would be split after its first byte. Its
  // second byte, 0x40, is also an ASCII character, so a cut cannot be judged from the value of
  // that byte alone.
  std::string title = std::string(63, 't') + "\xE0\x40";
  mtrk a, b;
  a.meta(0, 0x03, title).end();
  b.meta(0, 0x03, memo).end();
  rcp_song s = import(smf(1, 480, {a, b}));
  ASSERT_GT(s.size, 0);
  EXPECT_EQ(s.title(), std::string(63, 't') + " ");
  EXPECT_EQ(s.tracks[1].memo(), std::string(35, 'a') + " ");
}

TEST(SmfImportMeasures, RepeatedMeasuresBecomeSameMeasureReferences) {
  mtrk t;
  auto bar = [&](int key) {
    // Every bar after the first begins with the 80 ticks left over from the one before: 400 + 80 +
    // 400 + 80 + 880 + 80 = 1920. An empty t.data marks the first bar, which must start at 0.
    t.note(t.data.empty() ? 0 : 80, 0, key, 400).note(80, 0, key + 4, 400).note(80, 0, key + 7, 880);
  };
  bar(60);  // measure 1
  bar(60);  // measure 2 = 1
  bar(62);  // measure 3
  bar(60);  // measure 4 = 1
  bar(62);  // measure 5 = 3
  bar(64);  // measure 6, the last, closed by the end of the track
  t.end();
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  const auto &tr = s.tracks[0];
  std::vector<event> refs;
  size_t first_bar = 0;
  while (tr.ev[first_bar][0] != 0xFD) ++first_bar;
  for (const auto &e : tr.ev)
    if (e[0] == 0xFC) refs.push_back(e);
  // Offsets count from the start of the track, its 44-byte head included. first_bar + 1 events
  // make up measure 1 with its end mark, and the last 4 bytes are the reference that stands for
  // measure 2.
  int third = 44 + 4 * (first_bar + 1) + 4;  // measure 3 follows measure 1 and one reference
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0], (event{0xFC, 0, 44, 0}));
  // Measure 4 names measure 1 and not measure 2, which is itself only a reference. expand() copies
  // nothing from a measure that begins with a reference.
  EXPECT_EQ(refs[1], (event{0xFC, 0, 44, 0}));
  // Measures count from 0, so measure 3 is 2. The offset is a multiple of 4, which leaves the two
  // low bits of its low byte free for the upper part of the measure number.
  EXPECT_EQ(refs[2], (event{0xFC, 2, third & 0xFC, third >> 8}));
  std::vector<timed_note> want;
  int keys[] = {60, 60, 62, 60, 62, 64};
  for (int m = 0; m < 6; ++m) {
    want.push_back({1920L * m, 400, keys[m], 100, 0});
    want.push_back({1920L * m + 480, 400, keys[m] + 4, 100, 0});
    want.push_back({1920L * m + 960, 880, keys[m] + 7, 100, 0});
  }
  EXPECT_EQ(notes_of(tr), want);
}

TEST(SmfImportChannels, PortsAndChannelChanges) {
  // More than 18 chunks make the importer use all 36 tracks. Tracks 2 to 5 are replaced below,
  // each by one special case.
  std::vector<mtrk> tracks(20);
  for (int i = 0; i < 20; ++i) tracks[i].note(0, i % 16, 60, 10).end();
  // Port 1 adds 16 to the channel, so the first note is on 20 and the second, after the change
  // back to port 0, on 4. The zero byte needs the counted constructor, as a string made from a
  // literal would end before it.
  tracks[1] = mtrk().meta(0, 0x21, "\x01").note(0, 4, 60, 10).meta(0, 0x21, std::string(1, '\0'))
                  .note(0, 4, 62, 10).end();
  // Here the name beginning with PartB is what puts the track on port B, for there is no port
  // event.
  tracks[2] = mtrk().meta(0, 0x03, "PartB strings").note(0, 2, 60, 10).end();
  tracks[3] = mtrk().note(0, 5, 60, 10).note(0, 6, 62, 10).note(0, 5, 64, 10).end();
  tracks[4] = mtrk().meta(0, 0x20, "\x09").note(0, 0, 60, 10).end();
  rcp_song s = import(smf(1, 480, tracks));
  ASSERT_GT(s.size, 0);
  EXPECT_EQ(s.image[0x1E6], 36);
  ASSERT_EQ(s.tracks.size(), 36u);
  EXPECT_EQ(s.tracks[0].channel(), 0);
  EXPECT_EQ(s.tracks[16].channel(), 0);       // the 17th chunk: port A
  EXPECT_EQ(s.tracks[17].channel(), 16 + 1);  // from the 18th chunk: port B
  EXPECT_EQ(s.tracks[19].channel(), 16 + 3);
  EXPECT_EQ(s.tracks[1].channel(), 16 + 4);
  EXPECT_EQ(notes_of(s.tracks[1]), (std::vector<timed_note>{{0, 10, 60, 100, 20}, {10, 10, 62, 100, 4}}));
  EXPECT_EQ(s.tracks[2].channel(), 16 + 2);
  EXPECT_EQ(notes_of(s.tracks[3]), (std::vector<timed_note>{
                                       {0, 10, 60, 100, 5}, {10, 10, 62, 100, 6}, {20, 10, 64, 100, 5}}));
  // Channels 5, 6, 5 need two changes, since the track head already gives the first. A 0xE6 event
  // holds the channel plus 1, which notes_of() takes off again.
  EXPECT_EQ(count_code(s.tracks[3], 0xE6), 2);
  // A channel prefix writes a channel change; the notes go back to their own.
  EXPECT_EQ(s.tracks[4].ev.front(), (event{0xE6, 0, 10, 0}));
  EXPECT_EQ(notes_of(s.tracks[4]), (std::vector<timed_note>{{0, 10, 60, 100, 0}}));
  for (int t = 20; t < 36; ++t) EXPECT_EQ(s.tracks[t].channel(), 0xFF);
}

TEST(SmfImportChannels, RunningStatusEventsGetTheirChannelBack) {
  // A long note on channel 2 switches the track to channel 2 while it is
  // continued; the running-status notes of channel 1 must switch back.
  mtrk t;
  // The status 0x90 is sent once and holds up to the closing note-off of key 40. The three keys go
  // off together at 900, so their gates are 900, 600 and 300.
  t.on(0, 1, 40).msg(0, {0x90, 60, 100}).msg(300, {62, 100}).msg(300, {64, 100}).msg(300, {60, 0})
      .msg(0, {62, 0}).msg(0, {64, 0}).off(0, 1, 40).end();
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  auto got = notes_of(s.tracks[0]);
  std::sort(got.begin(), got.end(), [](auto &a, auto &b) { return a.key < b.key; });
  EXPECT_EQ(got, (std::vector<timed_note>{
                     {0, 900, 40, 100, 1}, {0, 900, 60, 100, 0}, {300, 600, 62, 100, 0}, {600, 300, 64, 100, 0}}));
}

TEST(SmfImportFormat0, EachChannelBecomesItsOwnTrack) {
  mtrk t;
  t.meta(0, 0x03, "Zero").tempo(0, 400000).note(0, 0, 60, 100).note(0, 9, 36, 50).note(50, 0, 62, 100)
      .msg(0, {0xB9, 7, 100}).note(0, 9, 38, 50).end(100);
  rcp_song s = import(smf(0, 480, {t}));
  ASSERT_GT(s.size, 0) << s.log;
  ASSERT_EQ(s.tracks.size(), 18u);
  EXPECT_EQ(s.image[0x1E6], 18);
  EXPECT_EQ(s.title().substr(0, 5), "Zero ");
  EXPECT_EQ(s.tempo(), 150);
  // The tracks share one clock: key 36 on channel 9 fills 100 to 150, and key 62 starts 50 ticks
  // later, at 200. Each track has to keep the time spent by the others as its own steps.
  EXPECT_EQ(notes_of(s.tracks[0]), (std::vector<timed_note>{{0, 100, 60, 100, 0}, {200, 100, 62, 100, 0}}));
  EXPECT_EQ(notes_of(s.tracks[9]), (std::vector<timed_note>{{100, 50, 36, 100, 9}, {300, 50, 38, 100, 9}}));
  EXPECT_EQ(s.tracks[9].channel(), 9);
  // The tempo is written to the first track alone, while the controller goes to the track of its
  // channel.
  EXPECT_EQ(count_code(s.tracks[0], 0xE7), 1);
  EXPECT_EQ(count_code(s.tracks[9], 0xE7), 0);
  EXPECT_EQ(count_code(s.tracks[9], 0xEB), 1);
  // A channel without events still has its track and number, unlike the unused tracks of a format
  // 1 file, which get 0xFF.
  for (int k = 1; k < 16; ++k) {
    if (k == 9) continue;
    EXPECT_EQ(s.tracks[k].channel(), k);
    EXPECT_EQ(s.tracks[k].ev, (std::vector<event>{{0xFE, 0, 0, 0}})) << k;
  }
  EXPECT_EQ(s.tracks[16].channel(), 0xFF);
  EXPECT_EQ(s.tracks[17].channel(), 0xFF);
}

TEST(SmfImportEvents, ChannelMessagesMapToControlEvents) {
  mtrk t;
  // The messages are one tick apart, so each event has step 1 except the last, which shares its
  // tick with the end of the track. Messages with one data byte leave the fourth byte at 0.
  t.msg(0, {0xA0, 60, 33}).msg(1, {0xB0, 7, 99}).msg(1, {0xC0, 5}).msg(1, {0xD0, 44})
      .msg(1, {0xE0, 0x11, 0x40}).end();
  rcp_song s = import(smf(1, 480, {t}));
  ASSERT_GT(s.size, 0);
  EXPECT_EQ(s.tracks[0].ev, (std::vector<event>{{0xED, 1, 60, 33},
                                                {0xEB, 1, 7, 99},
                                                {0xEC, 1, 5, 0},
                                                {0xEA, 1, 44, 0},
                                                {0xEE, 0, 0x11, 0x40},
                                                {0xFE, 0, 0, 0}}));
}

}  // namespace
}  // namespace quil::itest

namespace quil::itest {
namespace {

// Imports share no state: two files imported at the same time on several
// threads give what each gives alone.
TEST(SmfImportThreads, ImportsAtTheSameTimeDoNotMeet) {
  mtrk a, b, c;
  for (int i = 0; i < 300; ++i) a.note(i % 7, i % 16, 40 + i % 40, 30 + i % 400);
  a.end();
  b.meta(0, 0x03, "Second").timesig(0, 3, 2);
  for (int i = 0; i < 200; ++i) b.note(13, 1, 60 + i % 12, 700).sysex(0, 0xF0, std::string(40, 'x') + "\xF7");
  b.end();
  c.note(0, 2, 30, 5000).end();
  // The two files differ in time base, track count and track order, so state carried from one
  // import into the other would be likely to change the result.
  const std::string files[2] = {smf(1, 96, {a, b}), smf(1, 960, {c, b, a})};
  std::vector<unsigned char> alone[2];
  for (int k = 0; k < 2; ++k) {
    std::vector<unsigned char> image(RCP_IMAGE_SIZE);
    int n = itor(reinterpret_cast<const u8 *>(files[k].data()), static_cast<int>(files[k].size()), image.data());
    ASSERT_GT(n, 0);
    alone[k].assign(image.begin(), image.begin() + n);
  }
  // The threads only count mismatches, and the check is made once they have all been joined.
  std::atomic<int> differ{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      std::vector<unsigned char> image(RCP_IMAGE_SIZE);
      for (int i = 0; i < 10; ++i) {
        // Even threads begin with the first file and odd ones with the second, then each
        // alternates, so both files are in work at once.
        const std::string &f = files[(t + i) % 2];
        int n = itor(reinterpret_cast<const u8 *>(f.data()), static_cast<int>(f.size()), image.data());
        // The buffer is used again for the next file, so only the n bytes just written are
        // compared.
        if (n <= 0 || std::vector<unsigned char>(image.begin(), image.begin() + n) != alone[(t + i) % 2]) ++differ;
      }
    });
  for (auto &th : threads) th.join();
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace quil::itest

namespace quil::itest {
namespace {

// Trailing rests and measure ends of the tracks after the first are dropped
// only as far as the last note has ended.
TEST(SmfImportTrackEnd, TheEndNeverCutsTheLastNote) {
  const event FD{0xFD, 0, 0, 0}, FE{0xFE, 0, 0, 0};
  // A measure is 192 steps here. A note of 200 needs a rest of 8 after the measure end, or the
  // track would stop before its gate runs out. When the track goes on to 400, the measure in which
  // the note ends is kept whole, up to 384, and the 16 steps after it are dropped. A note of 100
  // or 192 ends within its own step, so even the measure end goes.
  struct {
    const char *name;
    unsigned long length, end;  // the note's length and the track's end, at time base 48
    std::vector<event> want;    // track 2
  } cases[] = {
      {"note past the measure", 200, 200, {{60, 192, 200, 100}, FD, {0, 8, 0, 0}, FE}},
      {"and silence after it", 200, 400, {{60, 192, 200, 100}, FD, {0, 192, 0, 0}, FD, FE}},
      {"note within the measure", 100, 400, {{60, 192, 100, 100}, FE}},
      {"note up to the measure end", 192, 192, {{60, 192, 192, 100}, FE}},
  };
  for (const auto &c : cases) {
    mtrk first, second;
    // The first track is there so that the one under test is a later track, as the first keeps its
    // trailing time.
    first.note(0, 0, 48, 10).end();
    second.note(0, 1, 60, c.length).end(c.end - c.length);
    rcp_song s = import(smf(1, 48, {first, second}));
    ASSERT_GT(s.size, 0) << c.name;
    EXPECT_EQ(s.tracks[1].ev, c.want) << c.name;
    EXPECT_EQ(notes_of(s.tracks[1]), (std::vector<timed_note>{{0, static_cast<long>(c.length), 60, 100, 1}}))
        << c.name;
    // Exported, the note ends at its own time.
    u8 *out = nullptr;
    // rcpconv() hands over the exported file in a buffer of its own, which the caller releases
    // with free().
    int n = rcpconv(s.image.data(), s.size, &out);
    ASSERT_GT(n, 0);
    test::smf_file f;
    std::string err;
    ASSERT_TRUE(test::parse_smf(std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(n)), &f, &err));
    std::free(out);
    // Stays -1 if the export has no note-off for the key, and the comparison then fails. Only
    // status 0x81 counts, not a note-on with velocity 0.
    long long off = -1;
    for (const auto &e : f.tracks.at(2).events)
      if (e.status == 0x81 && e.bytes.at(1) == 60) off = e.time;
    EXPECT_EQ(off, static_cast<long long>(c.length)) << c.name;
  }
}

}  // namespace
}  // namespace quil::itest
