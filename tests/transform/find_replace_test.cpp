// Finding, replacing and deleting by pattern on tracks built in the test:
// each row is a pattern, a track and the track it must become.
#include <string>
#include <vector>

#include "console/key_buffer.h"
#include "core/event_fixture.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "transform/find_replace.h"

using namespace quil;
using namespace quil::test;

namespace {

// The events as text; measure ends without the numbers renumbering gives them.
std::string show(const std::vector<ev> &v) {
  std::string s;
  char buf[32];
  for (const ev &e : v) {
    // Bytes 2 and 3 of a measure end are shown as 0, so rows can write mend() whatever number the
    // measure gets. Byte 1 is still compared.
    bool end = e[0] == 0xFD;
    // The longest line, with three values of 255, takes 17 characters and the closing zero, so 32
    // bytes are enough.
    std::snprintf(buf, sizeof buf, "%02X %d %d %d | ", e[0], e[1], end ? 0 : e[2], end ? 0 : e[3]);
    s += buf;
  }
  return s;
}

// The last message shown.
std::string s_msg;
// Keeps the text as a string of its own, so a test can compare it after the call that showed it
// has returned.
void take_msg(const char *text) { s_msg = text; }
void drop_msg() { s_msg.clear(); }
// Lives as long as the program, so the address given to message_sink_install stays valid between
// tests.
const message_sink s_sink = {take_msg, drop_msg};

// Common start of the tests that use the default track size. The message is cleared after the sink
// is installed, so a text found later comes from the test itself.
void setup() {
  core_setup();
  message_sink_install(&s_sink);
  s_msg.clear();
  // cmdflag is global, and a program number flag left over from another test would change how
  // patterns are read.
  cmdflag = 0;
}

// A rest is an event of code 0 that carries only its step; gate and velocity are 0 as well.
ev rest(int st) { return {0, static_cast<u8>(st), 0, 0}; }
// Takes a bend from -8192 to 8191 and stores it as 14 bits around 8192, the low seven in byte 2
// and the high seven in byte 3. A bend of 100 is 8292 = 64 * 128 + 100, so the bytes are 100 and
// 64.
ev pitch(int v) {
  int b = v + 8192;
  return {0xEE, 0, static_cast<u8>(b & 127), static_cast<u8>(b >> 7)};
}

// One row of the table: the text is applied to track, which must become want.
struct rep_case {
  const char *name;
  int kind;
  const char *text;
  std::vector<ev> track;
  std::vector<ev> want;  // without the end event
  // The number of events matched, not of lines changed: a comment removed with its data lines
  // counts 1, and so does a note that gains a copy. A text that can't be read gives -1.
  int result;
  u32 flags = 0;         // cmdflag
};

const int R = REP_REPLACE, D = REP_DELETE;

// A text has up to four comma-separated fields, code, ST, GT and VEL, each with a test, a colon
// and a replacement, and "|" starts the next pattern. So ",,,:%50" tests nothing and halves the
// velocity: 127 * 50 / 100 = 63, the fraction dropped. Operators run left to right: "+10*2" on 20
// gives (20 + 10) * 2 = 60. "@1" and "@0" read the values from before the change, which is how
// ",:@1,:@0" swaps 48 and 40 instead of copying one over the other.
const std::vector<rep_case> &cases() {
  // With CMD_PROG_MIN_1 set, a typed program number is one above the stored byte: "/G5" deletes
  // the program stored as 4 and ":10" stores 9, while ":+1" is a difference and isn't lowered. In
  // the row with same(0), the reference also closes the measure before it. When that measure loses
  // both notes, a measure end takes its place; without it there would be one measure fewer, and
  // later measures would no longer match the numbers that references use.
  static const std::vector<rep_case> c = {
      // The code field.
      {"pitch class in every octave", R, "C*:D4", {note(48, 48), note(72, 48), note(64, 48)},
       {note(62, 48), note(62, 48), note(64, 48)}, 2},
      {"lower-case names", R, "c4:d4", {note(60, 48)}, {note(62, 48)}, 1},
      {"cursor marker removed", R, "C4$<:D4", {note(60, 48)}, {note(62, 48)}, 1},
      {"negated note stays among notes", D, "!C4", {note(60, 48), note(62, 48), timed(0xEB, 0, 7, 100)},
       {note(60, 48), timed(0xEB, 0, 7, 100)}, 1},
      {"below a note", D, "C4>", {note(59, 48), note(60, 48), timed(0xEB, 0, 7, 100)},
       {note(60, 48), timed(0xEB, 0, 7, 100)}, 1},
      {"negated below takes control events, never a measure end", D, "!C4>",
       {note(59, 48), note(60, 48), note(62, 48), timed(0xEB, 0, 7, 100), mend()}, {note(59, 48), mend()}, 3},
      {"note range in either order", D, "E4_C4", {note(59, 9), note(60, 9), note(62, 9), note(64, 9), note(65, 9)},
       {note(59, 9), note(65, 9)}, 3},
      {"outside a note range", D, "!C4_C5", {note(59, 48), note(60, 48), timed(0xEB, 0, 7, 1), mend()},
       {note(60, 48), mend()}, 2},
      {"transpose a note", R, "C4:+12", {note(60, 48), note(62, 48)}, {note(72, 48), note(62, 48)}, 1},
      {"note kept in range", R, "C4:+100", {note(60, 48)}, {note(127, 48)}, 1},
      {"absolute note", R, "C4:^C5", {note(60, 48)}, {note(72, 48)}, 1},
      {"a code number replaces notes only", R, "/ALL:60", {note(62, 48), timed(0xEB, 0, 7, 100), key_sig(1)},
       {note(60, 48), timed(0xEB, 0, 7, 100), key_sig(1)}, 3},
      // Kinds of events.
      {"volume deleted, rests keep the time", D, "@/V",
       {note(60, 48), timed(0xEB, 12, 7, 100), timed(0xEB, 0, 7, 90), timed(0xEB, 0, 10, 64), note(62, 48)},
       {note(60, 48), rest(12), timed(0xEB, 0, 10, 64), note(62, 48)}, 2},
      {"comment removed whole", D, "/CM", {note(60, 48), comment(), cont(), cont(), note(62, 48)},
       {note(60, 48), note(62, 48)}, 1},
      {"control events", D, "/S", {note(60, 48), timed(0xEB, 0, 7, 1), timed(0xE7, 0, 64, 0), comment(), cont(), key_sig(1)},
       {note(60, 48), comment(), cont(), key_sig(1)}, 2},
      {"negated empty test: control lines", D, "!",
       {note(60, 48), key_sig(1), comment(), cont(), rep_start(), note(62, 48), rep_end(2), timed(0xEB, 0, 7, 1)},
       {note(60, 48), comment(), cont(), rep_start(), note(62, 48), rep_end(2)}, 2},
      {"user exclusive range", D, "/U2_5", {timed(0x91, 0), timed(0x92, 0), timed(0x95, 0), timed(0x96, 0)},
       {timed(0x91, 0), timed(0x96, 0)}, 2},
      {"controller range", D, "/L10_20",
       {timed(0xEB, 0, 7, 1), timed(0xEB, 0, 10, 1), timed(0xEB, 0, 20, 1), timed(0xEB, 0, 21, 1)},
       {timed(0xEB, 0, 7, 1), timed(0xEB, 0, 21, 1)}, 2},
      {"controller number after the name", D, "/L74", {timed(0xEB, 0, 74, 1), timed(0xEB, 0, 0, 1)},
       {timed(0xEB, 0, 0, 1)}, 1},
      {"program number", D, "/G5", {timed(0xEC, 0, 4, 1), timed(0xEC, 0, 5, 1)}, {timed(0xEC, 0, 4, 1)}, 1},
      {"program number shown from 1", D, "/G5", {timed(0xEC, 0, 4, 1), timed(0xEC, 0, 5, 1)},
       {timed(0xEC, 0, 5, 1)}, 1, CMD_PROG_MIN_1},
      {"program test in the VEL column", D, "/G,,,5", {timed(0xEC, 0, 4, 1), timed(0xEC, 0, 5, 1)},
       {timed(0xEC, 0, 4, 1)}, 1},
      {"program replacement shown from 1", R, "/G,,:10", {timed(0xEC, 0, 4, 1)}, {timed(0xEC, 0, 9, 1)}, 1,
       CMD_PROG_MIN_1},
      {"relative program change not lowered", R, "/G,,:+1", {timed(0xEC, 0, 4, 1)}, {timed(0xEC, 0, 5, 1)}, 1,
       CMD_PROG_MIN_1},
      {"bend in the VEL column, limited", R, "/P,,,:+100", {pitch(0), pitch(8100), pitch(-8192)},
       {pitch(100), pitch(8191), pitch(-8092)}, 3},
      {"bend test", D, "/P,,0>", {pitch(-5), pitch(0), pitch(3)}, {pitch(0), pitch(3)}, 1},
      {"control kind changed", R, "/V:/N", {timed(0xEB, 0, 7, 100)}, {timed(0xEB, 0, 10, 100)}, 1},
      {"aftertouch into a control", R, "/C:/V", {timed(0xEA, 0, 50, 0)}, {timed(0xEB, 0, 7, 50)}, 1},
      {"control into aftertouch", R, "/V:/C", {timed(0xEB, 0, 7, 90)}, {timed(0xEA, 0, 90, 0)}, 1},
      {"user exclusive into a control", R, "/U1:/V", {timed(0x91, 0, 5, 6)}, {timed(0xEB, 0, 7, 6)}, 1},
      {"tempo rate stays 1 or more", R, "/T,,:-200", {timed(0xE7, 0, 64, 0)}, {timed(0xE7, 0, 1, 0)}, 1},
      {"channel stays a channel", R, "/M,,:+40", {timed(0xE6, 0, 1, 0)}, {timed(0xE6, 0, 32, 0)}, 1},
      {"control value 0-127", R, "/V,,,:+100", {timed(0xEB, 0, 7, 100)}, {timed(0xEB, 0, 7, 127)}, 1},
      {"structure events keep b1", R, "!,:10", {timed(0xEB, 48, 7, 1), key_sig(3), note(60, 48)},
       {timed(0xEB, 10, 7, 1), key_sig(3), note(60, 48)}, 2},
      // Steps, gates and velocities.
      {"gate added, limited", R, ",,:+10", {note(60, 48, 100), note(62, 48, 250), timed(0xEB, 0, 7, 100)},
       {note(60, 48, 110), note(62, 48, 255), timed(0xEB, 0, 7, 100)}, 2},
      {"velocity halved", R, ",,,:%50", {note(60, 48, 10, 64), note(62, 48, 10, 127)},
       {note(60, 48, 10, 32), note(62, 48, 10, 63)}, 2},
      {"percent 0 counts as 1", R, ",,,:%0", {note(60, 48, 10, 127), note(62, 48, 10, 64)},
       {note(60, 48, 10, 1), note(62, 48, 10, 0)}, 2},
      {"operators left to right", R, ",,,:+10*2", {note(60, 48, 10, 20)}, {note(60, 48, 10, 60)}, 1},
      {"divisor 0 counts as 1", R, ",,,:/0", {note(60, 48, 10, 20)}, {note(60, 48, 10, 20)}, 1},
      {"arithmetic saturates", R, ",,,:*99999999*99999999*99999999", {note(60, 48, 10, 20)},
       {note(60, 48, 10, 127)}, 1},
      {"fields swapped", R, ",:@1,:@0", {note(60, 48, 40, 64)}, {note(60, 40, 48, 64)}, 1},
      {"step range without lower end", D, ",_24", {note(60, 12), note(62, 24), note(64, 48)}, {note(64, 48)}, 2},
      {"chords matched by their step and kept chords", R, ",48:24",
       {note(60, 0), note(64, 0), note(67, 48), note(69, 48)}, {note(60, 0), note(64, 0), note(67, 24), note(69, 24)},
       4},
      {"first notes of chords", D, ",+1", {note(60, 0), note(64, 0), note(67, 48), note(69, 48)},
       {note(64, 0), note(67, 48)}, 2},
      {"last notes of chords", D, ",-2", {note(60, 0), note(64, 0), note(67, 48), note(69, 48)},
       {note(60, 0), note(64, 0)}, 2},
      {"an accidental is no chord count", D, "E-4", {note(63, 48), note(64, 48)}, {note(64, 48)}, 1},
      {"tied notes", D, ",,&", {note(60, 24, 48), note(60, 24, 20), note(62, 24, 20)},
       {note(60, 24, 20), note(62, 24, 20)}, 1},
      {"untied notes", D, ",,!&", {note(60, 24, 48), note(60, 24, 20), note(62, 24, 20)}, {note(60, 24, 48)}, 2},
      // Long steps and copies.
      {"long step: rest after it", R, "C4,48:300", {note(60, 48, 40, 64), note(62, 48)},
       {note(60, 240, 40, 64), rest(60), note(62, 48)}, 1},
      {"long step of an exclusive: rests after its data", R, "/X,:300",
       {timed(0x98, 48), cont(1, 2), note(60, 48)}, {timed(0x98, 240), cont(1, 2), rest(60), note(60, 48)}, 1},
      {"copy keeps the event at ST 0", R, "%C4:E4", {note(60, 48), note(62, 48)},
       {note(60, 0), note(64, 48), note(62, 48)}, 1},
      {"no copy of a line with data", R, "%/X,:10", {timed(0x98, 48), cont(1, 2)}, {timed(0x98, 10), cont(1, 2)}, 1},
      // Several patterns, measures, failures.
      {"patterns one after the other", R, "C4|D4:E4", {note(60, 48), note(62, 48)}, {note(60, 48), note(64, 48)}, 2},
      {"emptied measure before a reference stays", D, "C4",
       {note(62, 48), mend(), note(60, 48), note(60, 48), same(0), note(64, 48), mend()},
       {note(62, 48), mend(), mend(), same(0), note(64, 48), mend()}, 2},
      {"empty delete text does nothing", D, "", {note(60, 48)}, {note(60, 48)}, 0},
      {"GT replacement with /ALL", R, "/ALL,,:5", {note(60, 48)}, {note(60, 48)}, -1},
      {"VEL replacement with /ALL", R, "/ALL,,,:5", {note(60, 48)}, {note(60, 48)}, -1},
      {"unreadable note", R, "X4", {note(60, 48)}, {note(60, 48)}, -1},
      {"unreadable replacement note", R, "C4:H9", {note(60, 48)}, {note(60, 48)}, -1},
      {"code numbers are notes", R, "200", {note(60, 48)}, {note(60, 48)}, -1},
      {"unknown kind", D, "/Q", {note(60, 48)}, {note(60, 48)}, -1},
      {"kind change into another family", R, "/V:/G", {timed(0xEB, 0, 7, 1)}, {timed(0xEB, 0, 7, 1)}, -1},
      {"every pattern read before a change", R, "C4:D4|X9", {note(60, 48)}, {note(60, 48)}, -1},
  };
  return c;
}

TEST(FindReplace, PatternTable) {
  setup();
  for (const rep_case &c : cases()) {
    // Set before the call, because the flag decides how program numbers in the text are read.
    cmdflag = c.flags;
    lay(0, c.track);
    s_msg.clear();
    // The range is the whole track, end event included, and no pattern in the table may remove
    // that last event.
    int r = replace_text(c.text, 0, tr_len[0], c.kind, 0);
    EXPECT_EQ(r, c.result) << c.name;
    std::vector<ev> want = c.want;
    want.push_back(end_ev());
    EXPECT_EQ(show(track_events(0)), show(want)) << c.name;
    // In the refused rows want equals track, so the comparison above has already shown that
    // nothing changed. What is left to check is that the user is told.
    if (c.result < 0) {
      EXPECT_EQ(s_msg, "Invalid syntax.") << c.name;
    }
  }
  cmdflag = 0;
}

TEST(FindReplace, RangeLimitsTheChange) {
  setup();
  lay(0, {note(60, 48), note(60, 48), note(60, 48), note(60, 48)});
  // Lines 2 and 3 only; the second pattern sees the range as the first left it.
  EXPECT_EQ(replace_text("%C4:D4|D4:E4", 4, 8, REP_REPLACE, 0), 4);
  // The first pattern turns each of the two C4s into a C4 at ST 0 and a D4, so the range grows
  // from 8 to 16 bytes. The second finds both D4s in it, and 2 + 2 matches give 4. The first and
  // last C4 lie outside and stay.
  EXPECT_EQ(show(track_events(0)),
            show({note(60, 48), note(60, 0), note(64, 48), note(60, 0), note(64, 48), note(60, 48), end_ev()}));
}

// "+1_3" adds a random number from 1 to 3 to the velocity of 50, drawn anew for each note. With 40
// even draws, the chance that one of the three values never comes up is below one in a million.
TEST(FindReplace, RandomOperandStaysInItsRange) {
  setup();
  std::vector<ev> t(40, note(60, 48, 10, 50));
  lay(0, t);
  ASSERT_EQ(replace_text(",,,:+1_3", 0, tr_len[0], REP_REPLACE, 0), 40);
  bool seen[4] = {};
  for (int p = 0; p < 160; p += 4) {
    int v = trk[0][p + 3];
    ASSERT_GE(v, 51);
    ASSERT_LE(v, 53);
    // The two asserts above keep the index between 1 and 3; entry 0 is never set.
    seen[v - 50] = true;
  }
  EXPECT_TRUE(seen[1] && seen[2] && seen[3]);
}

// A find returns the byte position of the match, or -1. With several patterns the nearest match
// wins, whatever their order: "E4|C4" from 0 stops at the C4 at 16, not at the E4 at 20. Searching
// back from 8, inside the comment's data, gives the comment's head at 4.
TEST(FindReplace, FindForwardsAndBackwards) {
  setup();
  // Heads at 0, 4 (comment with data to 12), 16, 20, 24, 28 (end).
  lay(0, {note(62, 48), comment(), cont(), cont(), note(60, 48), note(64, 48), note(60, 48)});
  struct row {
    const char *text;
    int start, back, want;
  } rows[] = {
      {"C4", 0, 0, 16},      {"C4", 20, 0, 24},  {"C4", 28, 0, -1},  {"C4", 20, 1, 16},
      {"C4", 28, 1, 24},     {"C4|E4", 20, 0, 20}, {"E4|C4", 0, 0, 16}, {"C4|D4", 12, 1, 0},
      {"/CM", 0, 0, 4},      {"/CM", 8, 1, 4},   {"!", 0, 0, -1},     {"/V", 0, 0, -1},
  };
  for (const row &r : rows) {
    // The length runs away from start: backwards it covers the bytes before start, forwards those
    // up to the end of the track.
    int len = r.back ? r.start : tr_len[0] - r.start;
    EXPECT_EQ(replace_text(r.text, r.start, len, REP_FIND, r.back), r.want) << r.text << " from " << r.start;
  }
  // A find never changes the track.
  EXPECT_EQ(tr_len[0], 32);
}

// The steps put the eight events at ticks 0, 0, 0, 24, 36, 48, 72 and 84. A tie is decided by
// comparing a note's gate with the time until the same pitch starts again, so events in between
// count through their steps only.
TEST(FindReplace, TieAndChordCounts) {
  setup();
  lay(0, {note(60, 0, 20), note(64, 0, 0), note(67, 24, 30), note(60, 12, 40), timed(0xEB, 12, 7, 1), note(60, 24, 20),
          note(62, 12, 48), same(0)});
  struct row {
    int pos, tie, back, fwd;
  } rows[] = {
      // C4 at 0: ST 0 < GT 20, the same note starts 36 ticks later: no tie.
      {0, 0, 1, 3},
      // E4 has GT 0: not sounding, not counted.
      {4, 0, 2, 2},
      {8, 0, 2, 2},
      // C4 at 12: GT 40, the next C4 after 24 ticks: tied.
      {12, 1, 1, 2},
      {16, 0, 1, 1},
      {20, 0, 1, 2},
      // D4 still sounds at the same-measure event.
      {24, 1, 1, 2},
  };
  for (const row &r : rows) {
    EXPECT_EQ(tai_check(0, r.pos), r.tie) << r.pos;
    // The last argument picks the direction, 0 for the back column and 1 for the fwd column.
    EXPECT_EQ(chd_check(0, r.pos, 0), r.back) << r.pos;
    EXPECT_EQ(chd_check(0, r.pos, 1), r.fwd) << r.pos;
  }
  // A note still sounding at the end event counts as tied; the same note
  // number without a gate starts nothing.
  lay(0, {note(60, 12, 48)});
  EXPECT_EQ(tai_check(0, 0), 1);
  // The second C4 starts at tick 12 while the first still sounds, but it has no gate and is passed
  // over. The gate of 30 then runs out before the end event at tick 48.
  lay(0, {note(60, 12, 30), note(60, 12, 0), note(62, 24)});
  EXPECT_EQ(tai_check(0, 0), 0);
}

// The saved undo copy is taken once per command, before the first change.
int s_undo_calls = 0;
// Passed to replace_text as its last argument, it stands in for saving the undo copy and only
// counts the calls.
void count_undo() { ++s_undo_calls; }

TEST(FindReplace, UndoSavedOnceBeforeTheFirstChange) {
  setup();
  lay(0, {note(60, 48), note(62, 48)});
  s_undo_calls = 0;
  // C4 has no replacement, so it is matched and counted but not changed, and E4:F4 finds nothing.
  // One match is returned and the callback must not run.
  EXPECT_EQ(replace_text("C4|E4:F4", 0, tr_len[0], REP_REPLACE, 0, count_undo), 1);
  EXPECT_EQ(s_undo_calls, 0);  // matches only: nothing changed
  // The first pattern changes one note and the second then matches both D4s, 1 + 2 = 3. Both
  // patterns change the track, yet the callback runs once, or the saved copy would already hold
  // the first change.
  EXPECT_EQ(replace_text("C4:D4|D4:E4", 0, tr_len[0], REP_REPLACE, 0, count_undo), 3);
  EXPECT_EQ(s_undo_calls, 1);
  EXPECT_EQ(show(track_events(0)), show({note(64, 48), note(64, 48), end_ev()}));
}

// A long track of C4 notes: ESC is looked for between blocks of lines.
std::vector<ev> many_notes(int n) { return std::vector<ev>(static_cast<std::size_t>(n), note(60, 12)); }

// The key is queued ahead of time, since replace_text doesn't return to the test until its pass is
// over.
void queue_esc() { XQuil_queue_key(0x011B); }

TEST(FindReplace, EscapeInThePassKeepsTheTrack) {
  setup();
  // Keys left by another test could stop the pass too early, so the queue is emptied first.
  XQuil_key_reset();
  lay(0, many_notes(200));
  queue_esc();
  // Nothing of the stopped pass may remain: the result is 0 and all 200 notes are still C4,
  // including those gone over before ESC was noticed.
  EXPECT_EQ(replace_text("C4:D4", 0, tr_len[0], REP_REPLACE, 0), 0);
  EXPECT_EQ(rep_last.status, REP_STOPPED);
  EXPECT_EQ(s_msg, "Terminated.");
  EXPECT_EQ(show(track_events(0)), show([] {
              auto v = many_notes(200);
              v.push_back(end_ev());
              return v;
            }()));
  // ESC while the second pattern goes over the track: the first one's
  // changes stay, the second one's are not made.
  lay(0, many_notes(200));
  // The undo callback serves as a hook here. It runs once the first pattern has something to
  // change, so the key is waiting when the second pattern starts over the track.
  auto esc_after_first = [] { queue_esc(); };
  // The 200 are the first pattern's matches. Its D4s stay, and none has become E4.
  EXPECT_EQ(replace_text("C4:D4|D4:E4", 0, tr_len[0], REP_REPLACE, 0, esc_after_first), 200);
  EXPECT_EQ(rep_last.status, REP_STOPPED);
  for (int p = 0; p < 800; p += 4) ASSERT_EQ(trk[0][p], 62) << p;
  // A find stopped by ESC reports where it was.
  lay(0, many_notes(200));
  queue_esc();
  // There is no E4 in the track, so the find can't end early with a match and runs on until it
  // looks for the key.
  EXPECT_EQ(replace_text("E4", 0, tr_len[0], REP_FIND, 0), -1);
  EXPECT_EQ(rep_last.status, REP_STOPPED);
  // ESC is noticed at the 64th line, which starts at byte 63 * 4 = 252.
  EXPECT_EQ(rep_last.reached, 63 * 4);
  // Leaves no key behind for the tests that follow.
  XQuil_key_reset();
}

// 12 * 25 = 300 is over the 240 one event can hold, so 200 notes would become 400 events, or 1,600
// bytes, in a track of 976. The whole replacement is refused and the length stays at 201 * 4 =
// 804.
TEST(FindReplace, ResultThatDoesNotFitKeepsTheTrack) {
  core_setup(1, 70000);  // tracks of 976 bytes
  // This test calls core_setup itself to get small tracks, so it must also install the sink that
  // setup() would have installed.
  message_sink_install(&s_sink);
  lay(0, many_notes(200));
  // Each note grows into a note and a rest.
  EXPECT_EQ(replace_text(",:*25", 0, tr_len[0], REP_REPLACE, 0), 0);
  EXPECT_EQ(rep_last.status, REP_FULL);
  EXPECT_EQ(s_msg, "Track buffer exhausted.");
  EXPECT_EQ(tr_len[0], 804);
  for (int p = 0; p < 800; p += 4) ASSERT_EQ(event_at(0, p), note(60, 12)) << p;
}

TEST(FindReplace, LongestStepBecomesRests) {
  setup();
  lay(0, {note(60, 48, 40), note(62, 48)});
  // 48 * 99999 is far over the limit, so the step is cut to 65,535 before it is split.
  ASSERT_EQ(replace_text("C4,:*99999", 0, tr_len[0], REP_REPLACE, 0), 1);
  // 65535 ticks: the note's 240 and 273 rests of 240, then one of 15.
  std::vector<ev> v = track_events(0);
  // 65,535 is 273 * 240 + 15. The note and 272 rests carry 240 each and one more rest carries 15;
  // with the D4 and the end event that makes 276 events.
  ASSERT_EQ(v.size(), 1u + 273 + 1 + 1);
  long total = 0;
  // Stops before the last two events, the D4 and the end event, whose bytes aren't part of the
  // long step.
  for (std::size_t i = 0; i + 2 < v.size(); ++i) total += v[i][1];
  EXPECT_EQ(total, 65535);
  EXPECT_EQ(v[0], note(60, 240, 40));
  EXPECT_EQ(v[273], rest(15));
}

}  // namespace
