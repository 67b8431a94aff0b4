// The controller visual editor in-process, keys typed into the real key
// buffer: for every kind of data a ramp drawn with a curve command and
// stored each of the three ways (values written back into the events read,
// the entries merged over the measures they touch, new events inserted),
// checked event by event and through the converter; bends at their
// limits, tempo never 0, a merge refused over a repeat, the audition.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/event_fixture.h"
#include "core/config_tables.h"
#include "console/key_buffer.h"
#include "core/work_area.h"
#include "files/song_image.h"
#include "midi/smf_export.h"
#include "special/visual.h"
#include "transform/undo_buffer.h"
#include "support/smf_reader.h"
#include "ui/toolkit_fixture.h"

namespace quil::test {
namespace {

enum : int { C_F2 = 0x6400, C_F3 = 0x6500, C_F4 = 0x6600 };

using events_t = std::vector<ev>;

// One kind of data: how the menu is answered, its events, the values of
// measure 2 and how the converter's output shows it.
struct kind_case {
  const char *name;
  std::vector<int> menu;                      // keys after V
  std::function<events_t(int v, int st)> make;  // an event of the kind (with its data)
  std::function<bool(const ev &)> is;         // an event of the kind
  int a, b, c;                                // values of measure 2's three events
  std::function<bool(const smf_event &)> midi;  // a message the kind's events make
  bool at_end = true;  // new data at the end of the track (else in front of the second event of the kind)
};

int channel_status(const smf_event &e) { return e.status & 0xF0; }
int data1(const smf_event &e) { return e.bytes.size() > 1 && (e.bytes[0] & 0x80) ? e.bytes[1] : -1; }

kind_case control(const char *name, std::vector<int> menu, int ctl, bool at_end = true) {
  return {name,
          menu,
          [ctl](int v, int st) { return events_t{timed(0xEB, st, ctl, v)}; },
          [ctl](const ev &e) { return e[0] == 0xEB && e[2] == ctl; },
          10, 90, 30,
          [ctl](const smf_event &m) { return channel_status(m) == 0xB0 && data1(m) == ctl; },
          at_end};
}

kind_case coded(const char *name, std::vector<int> menu, int code, int b2, std::function<bool(const smf_event &)> midi,
                bool value_in_b2 = false) {
  return {name,
          menu,
          [=](int v, int st) {
            return value_in_b2 ? events_t{timed(code, st, v, 0)} : events_t{timed(code, st, b2, v)};
          },
          [=](const ev &e) { return e[0] == code && (value_in_b2 || code == 0x98 || e[2] == b2); },
          10, 90, 30, midi};
}

const ev EXC1 = {0xF7, 0, 0x41, 0x10}, EXC2 = {0xF7, 0, 0x81, 0xF7};

std::vector<kind_case> kinds() {
  auto sysex = [](const smf_event &m) { return m.status == 0xF0; };
  return {
      {"pitch bend",
       {'P'},
       [](int v, int st) { return events_t{timed(0xEE, st, (v + 8192) & 0x7F, (v + 8192) >> 7)}; },
       [](const ev &e) { return e[0] == 0xEE; },
       -4000, 5000, 4000,
       [](const smf_event &m) { return channel_status(m) == 0xE0; }},
      control("volume", {'V'}, 7),
      control("expression", {'E'}, 11),
      control("modulation", {'M'}, 1),
      control("pan", {'N'}, 10),
      control("a controller by number", {'7', '4', C_RET}, 74),
      control("a controller by name", {'/', 'H', C_RET}, 64),
      control("the kind of the event at the cursor", {'G'}, 91, false),
      coded("channel aftertouch", {'C'}, 0xEA, 0, [](const smf_event &m) { return channel_status(m) == 0xD0; },
            true),
      coded("key aftertouch", {'K', '6', '0', C_RET}, 0xED, 60,
            [](const smf_event &m) { return channel_status(m) == 0xA0; }),
      coded("tempo", {'T'}, 0xE7, 0, [](const smf_event &m) { return m.meta == 0x51; }, true),
      coded("Roland parameter", {'R', '2', '1', C_RET}, 0xDE, 21, sysex),
      coded("user exclusive", {'U', '3', C_RET}, 0x93, 0, sysex),
      {"track exclusive",
       {'X'},
       [](int v, int st) { return events_t{timed(0x98, st, 0, v), EXC1, EXC2}; },
       [](const ev &e) { return e[0] == 0x98; },
       10, 90, 30,
       sysex},
  };
}

// Measure 1 and 3 hold notes only, measure 2 the three events of the kind
// between notes and a rest, measure 4 notes again.
events_t fixture(const kind_case &k) {
  events_t t = {note(60, 48), note(62, 48), note(64, 96), mend()};
  auto add = [&t](const events_t &e) { t.insert(t.end(), e.begin(), e.end()); };
  add(k.make(k.a, 0));
  t.push_back(note(65, 48));
  add(k.make(k.b, 0));
  // A rest, which a merge folds into the note before it.
  t.push_back(note(67, 24));
  t.push_back(ev{0, 24, 0, 0});
  add(k.make(k.c, 0));
  t.push_back(note(69, 96));
  t.push_back(mend());
  add({note(71, 192), mend(), note(72, 96), note(74, 96), mend()});
  return t;
}

// The measures of a track, each with its closing measure end.
std::vector<events_t> measures(const events_t &t) {
  std::vector<events_t> out(1);
  for (const ev &e : t) {
    if (e[0] == 0xFE) break;
    out.back().push_back(e);
    if (e[0] == 0xFD) out.emplace_back();
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

// (time, event) of the events of a measure that k's test picks, with the
// step times left out.
std::vector<std::pair<long, ev>> timed_events(const events_t &m, const std::function<bool(const ev &)> &pick) {
  std::vector<std::pair<long, ev>> out;
  long t = 0;
  for (const ev &e : m) {
    if (pick(e)) out.push_back({t, ev{e[0], 0, e[2], e[3]}});
    if (e[0] <= 0xEF) t += e[1];
  }
  return out;
}

long length(const events_t &m) {
  long t = 0;
  for (const ev &e : m)
    if (e[0] <= 0xEF) t += e[1];
  return t;
}

// The converter's messages of the song store: per chunk, (time, bytes) of
// every message but those skip picks and the chunk ends.
using midi_t = std::vector<std::vector<std::pair<long long, std::string>>>;
midi_t converted(const std::function<bool(const smf_event &)> &skip) {
  // The image is made from a normalised copy; the tracks stay as they are.
  events_t keep0 = track_events(0), keep1 = track_events(1);
  dclr();
  long size = song_image_size(18);
  std::string image(static_cast<std::size_t>(size), '\0');
  song_image_build(reinterpret_cast<u8 *>(image.data()), 18);
  lay(1, keep1, false);
  lay(0, keep0, false);
  u8 *out = nullptr;
  int n = rcpconv(reinterpret_cast<const u8 *>(image.data()), static_cast<int>(size), &out);
  EXPECT_GT(n, 0);
  if (n <= 0) return {};
  std::string bytes(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
  std::free(out);
  smf_file f;
  std::string err;
  EXPECT_TRUE(parse_smf(bytes, &f, &err)) << err;
  midi_t all;
  for (const smf_chunk &c : f.tracks) {
    all.emplace_back();
    for (const smf_event &e : c.events)
      if (!skip(e) && e.meta != 0x2F) all.back().push_back({e.time, hex(e.bytes)});
  }
  return all;
}

// The line from d to e over n entries, as the LINE command draws it.
std::vector<int> line_of(int d, int e, int n) {
  std::vector<int> v;
  for (int j = 0; j < n; ++j) v.push_back(d + j * (e - d) / (n - 1));
  return v;
}

class VisualStore : public ToolkitTest {
 protected:
  void SetUp() override {
    isxwin = 1;
    ToolkitTest::SetUp();
    tbase = 48;
    beat1 = beat2 = 4;
    cnfflag = 0;
    vis_reso = 100;
    home2(512);
    for (int t = 0; t < TRACKS; ++t) trmod[t] = 0;
    mch[0] = 1;
    mch[1] = 2;
    lay(1, {note(48, 192), mend(), note(50, 192), mend(), note(52, 192), mend(), note(53, 192), mend()});
  }
  // Runs the editor on [pos, pos + count); each group of keys is typed
  // once the editor waits for a key, all at once (the fields take keys
  // typed ahead; the curve, once drawn, drops them). Its result.
  int run(int pos, int count, const std::vector<std::vector<int>> &groups, int shift = 0) {
    track = 0;
    int r = -1;
    start([&r, pos, count, shift] { r = vis_edit(pos, count, shift); });
    for (const auto &g : groups) {
      settle();
      for (int k : g) {
        if (k == HOLD_SHIFT) {
          mods(HOST_SHIFT);
        } else if (k == LET_GO) {
          mods(0);
        } else {
          XQuil_queue_key(k);
          XQuil_core_active();
        }
      }
    }
    finish();
    return r;
  }
  // The same with every key on its own.
  int run_keys(int pos, int count, const std::vector<int> &keys) {
    std::vector<std::vector<int>> groups;
    for (int k : keys) {
      if (k == LET_GO && !groups.empty()) groups.back().push_back(k);
      else if (!groups.empty() && groups.back().size() == 1 && groups.back()[0] == HOLD_SHIFT) groups.back().push_back(k);
      else groups.push_back({k});
    }
    return run(pos, count, groups);
  }
  static constexpr int HOLD_SHIFT = -1, LET_GO = -2;
  int m2 = 16;  // position of measure 2
};

std::vector<int> keys(std::vector<int> a, const std::vector<int> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class VisualKinds : public VisualStore, public ::testing::WithParamInterface<kind_case> {};

TEST_P(VisualKinds, StoredTheThreeWays) {
  {
    const kind_case &k = GetParam();
    const events_t base = fixture(k);
    auto not_kind = [&k](const ev &e) { return !k.is(e) && e[0] != 0xF7 && !(e[0] < 0x80 && e[3] == 0); };
    int m2_len = static_cast<int>(measures(base)[1].size()) * 4;

    // In place: the marked entries made a line; only the values change.
    lay(0, base);
    midi_t before = converted(k.midi);
    EXPECT_EQ(run(m2, m2_len, {k.menu, {C_SPACE}, {C_F2}, {C_F3}, {C_RET}}), m2);
    events_t want = base;
    std::vector<ev> mid = k.make((k.a + k.c) / 2, 0);
    std::size_t b_at = std::find_if(want.begin() + 4, want.end(), k.is) - want.begin();
    b_at = std::find_if(want.begin() + static_cast<long>(b_at) + 1, want.end(), k.is) - want.begin();
    want[b_at] = mid[0];
    EXPECT_EQ(track_events(0), [&] {
      events_t w = want;
      w.push_back(end_ev());
      return w;
    }());
    EXPECT_EQ(converted(k.midi), before);

    // Merged: without a mark the steps are made even first, so the events
    // move to 0, 64 and 128 of measure 2; the notes keep their times.
    lay(0, base);
    EXPECT_EQ(run(m2, m2_len, {k.menu, {C_F3}, {C_RET}}), m2);
    auto got = measures(track_events(0));
    auto old = measures(base);
    ASSERT_EQ(got.size(), old.size());
    for (std::size_t i : {0u, 2u, 3u}) EXPECT_EQ(got[i], old[i]) << "measure " << i + 1;
    std::vector<std::pair<long, ev>> curve;
    std::vector<int> values = line_of(k.a, k.c, 3);
    for (int j = 0; j < 3; ++j) curve.push_back({64L * j, k.make(values[static_cast<std::size_t>(j)], 0)[0]});
    EXPECT_EQ(timed_events(got[1], k.is), curve);
    EXPECT_EQ(timed_events(got[1], not_kind), timed_events(old[1], not_kind));
    EXPECT_EQ(length(got[1]), 192);
    EXPECT_EQ(converted(k.midi), before);
    if (k.name == std::string("track exclusive")) {
      // Each new exclusive carries the data of the first one.
      for (std::size_t i = 0; i < got[1].size(); ++i)
        if (got[1][i][0] == 0x98) {
          ASSERT_LT(i + 2, got[1].size());
          EXPECT_EQ(got[1][i + 1], EXC1);
          EXPECT_EQ(got[1][i + 2], EXC2);
        }
    }

    // Inserted: four entries over two measures, from 0 (the lowest value)
    // to the value in effect before, laid out in measures at the track end.
    lay(0, base);
    int low = k.name == std::string("tempo") ? 1 : 0;
    int pos = k.at_end ? static_cast<int>(base.size()) * 4 : m2 + 8;
    int top = k.at_end ? k.c : k.a;
    events_t added;
    std::vector<int> ramp = line_of(low, top, 4);
    for (int j = 0; j < 4; ++j) {
      events_t e = k.make(ramp[static_cast<std::size_t>(j)], 96);
      added.insert(added.end(), e.begin(), e.end());
      if (k.at_end && j % 2 == 1) added.push_back(mend());
    }
    int r = run(pos, 0, {keys(k.menu, {'3', '8', '4', C_RET, '4', C_RET}), {C_CLR}, {C_F3}, {C_RET}});
    EXPECT_EQ(r, pos + static_cast<int>(added.size()) * 4);
    events_t w = base;
    w.insert(w.begin() + pos / 4, added.begin(), added.end());
    w.push_back(end_ev());
    EXPECT_EQ(track_events(0), w);
    if (k.at_end) {
      EXPECT_EQ(converted(k.midi), before);
    }
  }
}

void PrintTo(const kind_case &k, std::ostream *os) { *os << k.name; }

std::string kind_name(const ::testing::TestParamInfo<kind_case> &p) {
  std::string n;
  for (const char *c = p.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Kinds, VisualKinds, ::testing::ValuesIn(kinds()), kind_name);

TEST_F(VisualStore, BendsAtTheirLimits) {
  // Upside down from the limits: -8192 becomes 8191, 8191 becomes -8191;
  // UP at the top and SHIFT+DOWN at the bottom go no further.
  lay(0, {timed(0xEE, 48, 0, 0), timed(0xEE, 48, 0x7F, 0x7F), note(60, 0)});
  int r = run_keys(0, 8, {'P', C_SPACE, C_RIGHT, HOLD_SHIFT, C_F1, LET_GO, C_LEFT, C_UP, C_RIGHT, HOLD_SHIFT, C_DOWN,
                     LET_GO, C_RET});
  EXPECT_EQ(r, 0);
  EXPECT_EQ(track_events(0), (events_t{timed(0xEE, 48, 0x7F, 0x7F), timed(0xEE, 48, 0, 0), note(60, 0), end_ev()}));
  // New data from the bend before, -8192, turned upside down: 8191, the
  // two equal entries joined into one event.
  lay(0, {timed(0xEE, 48, 0, 0)});
  EXPECT_EQ(run(4, 0, {{'P', '4', '8', C_RET, '2', C_RET}, {HOLD_SHIFT, C_F1, LET_GO}, {C_RET}}), 4 + 4);
  EXPECT_EQ(track_events(0), (events_t{timed(0xEE, 48, 0, 0), timed(0xEE, 48, 0x7F, 0x7F), end_ev()}));
}

TEST_F(VisualStore, TempoIsNeverZero) {
  struct {
    const char *name;
    std::vector<int> keys;
  } cases[] = {
      {"digit 0", {'0'}},
      {"CLR", {C_CLR}},
      {"DOWN from 1", {C_CLR, C_DOWN, HOLD_SHIFT, C_DOWN, LET_GO}},
      {"upside down from 127", {'9', C_UP, C_UP, C_SPACE, C_RIGHT, HOLD_SHIFT, C_F1, LET_GO, C_LEFT}},
  };
  for (const auto &c : cases) {
    lay(0, {timed(0xE7, 48, 64, 0), timed(0xE7, 48, 80, 0), note(60, 0)});
    run_keys(0, 8, keys(keys({'T'}, c.keys), {C_RET}));
    EXPECT_EQ(event_at(0, 0), timed(0xE7, 48, 1, 0)) << c.name;
  }
}

TEST_F(VisualStore, AMergeOverARepeatIsRefused) {
  const events_t base = {timed(0xEB, 0, 7, 10), note(60, 48), rep_start(), timed(0xEB, 0, 7, 90), note(62, 48),
                         rep_end(2), note(64, 96), mend(), note(65, 192), mend()};
  lay(0, base);
  track = 0;
  start([] { vis_edit(0, 32, 0); });
  for (int k : std::vector<int>{'V', C_F3, C_RET}) key(k);
  settle();
  EXPECT_EQ(row(1).substr(0, 41), "Cannot mix with repeats or same measures.");
  // The editor stays for ESC; the track is as it was.
  EXPECT_EQ(row(5).substr(45, 16), "VOLUME Edit Mode");
  key(C_ESC);
  finish();
  events_t w = base;
  w.push_back(end_ev());
  EXPECT_EQ(track_events(0), w);
}

int plays = 0;
std::vector<ev> played;  // the events of track 1 of the image laid out

void note_play() {
  ++plays;
  played.clear();
  int pos = SONG_HEADER;
  const u8 *h = data_adr + pos;
  int len = (h[0] & 0xFC) | (h[1] << 8) | ((h[0] & 3) << 16);
  for (int p = pos + TRACK_HEADER; p + 4 <= pos + len; p += 4)
    played.push_back({data_adr[p], data_adr[p + 1], data_adr[p + 2], data_adr[p + 3]});
}

TEST_F(VisualStore, AuditionPlaysTheCurveAndLeavesTheTrack) {
  void (*keep)() = rcd_entry.play_entry;
  rcd_entry.play_entry = note_play;
  lsp_wait = 1;
  const events_t base = {timed(0xEB, 0, 7, 10), note(60, 48), timed(0xEB, 0, 7, 90), note(62, 48),
                         timed(0xEB, 0, 7, 30), note(64, 96), mend()};
  lay(0, base);
  plays = 0;
  // A line over the range, heard, then left with ESC.
  run_keys(0, 28, {'V', C_F3, 'M', C_ESC});
  EXPECT_EQ(plays, 1);
  auto has = [](int v) {
    return std::any_of(played.begin(), played.end(), [v](const ev &e) { return e[0] == 0xEB && e[3] == v; });
  };
  EXPECT_TRUE(has(20));
  EXPECT_FALSE(has(90));
  events_t w = base;
  w.push_back(end_ev());
  EXPECT_EQ(track_events(0), w);
  rcd_entry.play_entry = keep;
}

TEST_F(VisualStore, KindsItCannotShowAreAskedAgain) {
  // Numbers and names of controllers that do not exist, and codes that
  // are no continuous data (key scan, MIDI channel, program, external
  // command), typed or taken from the event at the cursor: the menu
  // stays. 0xEE typed by name is pitch bend.
  struct {
    const char *name;
    ev at;
    std::vector<int> keys;
    const char *prompt;
  } cases[] = {
      {"controller 0", note(60, 48), {'0', C_RET}, "EDIT MODE("},
      {"controller 200", note(60, 48), {'2', '0', '0', C_RET}, "EDIT MODE("},
      {"a controller without a number", note(60, 48), {'/', 'L', C_RET}, "EDIT MODE("},
      {"MIDI channel by name", note(60, 48), {'/', 'M', C_RET}, "EDIT MODE("},
      {"program by name", note(60, 48), {'/', 'G', C_RET}, "EDIT MODE("},
      {"key scan at the cursor", timed(0xE5, 48, 1, 0), {'G'}, "EDIT MODE("},
      {"MIDI channel at the cursor", timed(0xE6, 48, 2, 0), {'G'}, "EDIT MODE("},
      {"program at the cursor", timed(0xEC, 48, 5, 0), {'G'}, "EDIT MODE("},
      {"external command at the cursor", timed(0x99, 48, 0, 0), {'G'}, "EDIT MODE("},
      {"controller 0 at the cursor", timed(0xEB, 48, 0, 5), {'G'}, "EDIT MODE("},
      {"controller 200 at the cursor", timed(0xEB, 48, 200, 5), {'G'}, "EDIT MODE("},
      {"a note at the cursor", note(60, 48), {'G'}, "EDIT MODE("},
      {"pitch bend by name", note(60, 48), {'/', 'P', C_RET}, "PITCH TOTAL ST="},
  };
  for (const auto &c : cases) {
    lay(0, {c.at, note(62, 48)});
    track = 0;
    int r = -1;
    start([&r] { r = vis_edit(0, 0, 0); });
    for (int k : c.keys) key(k);
    settle();
    EXPECT_EQ(row(1).substr(0, std::strlen(c.prompt)), c.prompt) << c.name;
    key(C_ESC);
    finish();
    EXPECT_EQ(r, 0) << c.name;
    EXPECT_EQ(track_events(0), (events_t{c.at, note(62, 48), end_ev()})) << c.name;
  }
}

TEST_F(VisualStore, TotalAndCountOutsideTheirRangeAreAskedAgain) {
  // Eight measures of 192 ticks at most; a count of 0, of more entries
  // than ticks, or a divisor of 0 is asked again.
  lay(0, {note(60, 48)});
  track = 0;
  int r = -1;
  start([&r] { r = vis_edit(4, 0, 0); });
  key('V');
  type("1537");
  key(C_RET);
  settle();
  EXPECT_EQ(row(1).substr(0, 16), "VOLUME TOTAL ST=");
  type("8");
  key(C_RET);
  for (const char *count : {"0", "9", "/0"}) {
    type(count);
    key(C_RET);
    settle();
    EXPECT_EQ(row(1).substr(25, 6), "COUNT=") << count;
  }
  type("/2");
  key(C_RET);
  settle();
  EXPECT_EQ(row(26).substr(42, 43), "STEP=   1/   4    STEP TIME=   2   PARA=100");
  key(C_ESC);
  finish();
  EXPECT_EQ(r, 4);
  EXPECT_EQ(track_events(0), (events_t{note(60, 48), end_ev()}));
}

TEST_F(VisualStore, LongStepsAreCarriedByRests) {
  // Two entries of 500 ticks: more than one event holds, carried by
  // rests; at the end of the track laid out in measures of 192.
  const ev C0 = timed(0xEB, 0, 7, 0);
  auto c = [&](int st) { return ev{C0[0], static_cast<u8>(st), C0[2], 0}; };
  auto rest = [&](int st) { return ev{0, static_cast<u8>(st), 0, 0}; };
  struct {
    const char *name;
    events_t track;
    int pos;
    events_t added;
  } cases[] = {
      {"in front of a note", {note(60, 48)}, 0, {c(240), rest(240), rest(20), c(240), rest(240), rest(20)}},
      {"at the end", {note(60, 192), mend()}, 8,
       {c(192), mend(), rest(192), mend(), rest(116), c(76), mend(), rest(192), mend(), rest(192), mend(), rest(40)}},
  };
  for (const auto &k : cases) {
    lay(0, k.track);
    // Volume 0 from the start: CLR on both entries.
    int r = run(k.pos, 0, {{'V', '1', '0', '0', '0', C_RET, '2', C_RET}, {C_CLR}, {C_RIGHT}, {C_CLR}, {C_RET}});
    events_t want = k.track;
    want.insert(want.begin() + k.pos / 4, k.added.begin(), k.added.end());
    want.push_back(end_ev());
    EXPECT_EQ(track_events(0), want) << k.name;
    EXPECT_EQ(r, k.pos + static_cast<int>(k.added.size()) * 4) << k.name;
  }
}

TEST_F(VisualStore, AMergeWithoutRoomLeavesTheTrackAndAMergeKeepsTheUndoCopy) {
  // Re-sliced into 2-tick entries and made a line: about 96 volumes
  // where there were three.
  const events_t base = {note(60, 48), mend(), timed(0xEB, 0, 7, 10), note(62, 96), timed(0xEB, 0, 7, 90),
                         note(64, 96), mend(), note(65, 192), mend()};
  lay(0, base);
  int keep = TRACK_SIZE;
  TRACK_SIZE = tr_len[0] + 64;
  track = 0;
  start([] { vis_edit(8, 20, 0); });
  for (int k : std::vector<int>{'V', 'X', C_RET, C_F3, C_RET}) key(k);
  settle();
  EXPECT_EQ(row(1).substr(0, 23), "Track buffer exhausted.");
  key(C_ESC);
  finish();
  TRACK_SIZE = keep;
  events_t w = base;
  w.push_back(end_ev());
  EXPECT_EQ(track_events(0), w);
  // With room the merge is stored, and UNDO gives the track before it.
  EXPECT_EQ(run(8, 20, {{'V'}, {'X', C_RET}, {C_F3}, {C_RET}}), 8);
  EXPECT_GT(tr_len[0], static_cast<int>(w.size()) * 4 + 64);
  undobuf(1);
  EXPECT_EQ(track_events(0), w);
}

TEST_F(VisualStore, TrackExclusivesNeedDataToCopy) {
  // No track exclusive in the track: nothing for the new ones to carry,
  // so nothing is stored and the editor stays.
  lay(0, {note(60, 48)});
  track = 0;
  start([] { vis_edit(0, 0, 0); });
  for (int k : std::vector<int>{'X', C_RET, C_RET, C_RET}) key(k);
  settle();
  EXPECT_EQ(row(1).substr(0, 18), "No exclusive data.");
  EXPECT_EQ(row(5).substr(45, 18), "Tr.Exclu Edit Mode");
  key(C_ESC);
  finish();
  EXPECT_EQ(track_events(0), (events_t{note(60, 48), end_ev()}));
}

TEST_F(VisualStore, NewDataWithShiftIsMergedOverWhatFollows) {
  // A line 0 ... 100 of two entries over 96 ticks from the first note:
  // RETURN puts it in front of the note, SHIFT+RETURN merges it with the
  // note and the volume after it, which keeps its place at 96.
  const events_t base = {note(60, 96), timed(0xEB, 0, 7, 50), note(62, 96), mend()};
  struct {
    const char *name;
    std::vector<int> store;
    int result;
    events_t want;
  } cases[] = {
      {"inserted", {C_RET}, 8,
       {timed(0xEB, 48, 7, 0), timed(0xEB, 48, 7, 100), note(60, 96), timed(0xEB, 0, 7, 50), note(62, 96), mend()}},
      {"merged", {HOLD_SHIFT, C_RET}, 0,
       {note(60, 0), timed(0xEB, 48, 7, 0), timed(0xEB, 48, 7, 100), timed(0xEB, 0, 7, 50), note(62, 96), mend()}},
  };
  for (const auto &c : cases) {
    lay(0, base);
    int r = run(0, 0, {{'V', C_RET, '2', C_RET}, {C_CLR}, {C_F3}, c.store});
    mods(0);
    EXPECT_EQ(r, c.result) << c.name;
    events_t w = c.want;
    w.push_back(end_ev());
    EXPECT_EQ(track_events(0), w) << c.name;
  }
}

}  // namespace
}  // namespace quil::test
