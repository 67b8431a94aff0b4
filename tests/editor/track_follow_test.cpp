// Playing from the editor and following the player, through the real
// program: what a listener hears from P, M, N, EDIT SOUND and XF5, and the
// highlighted line moving with the song while it plays.
#include <algorithm>
#include <map>
#include <sstream>

#include "editor/track_editor_fixture.h"

namespace quil::test {
namespace {

// The window rows wholly highlighted (columns 1-37) in each "reversed" line
// of a run, in order.
std::vector<std::vector<int>> highlights(const std::string &out) {
  std::vector<std::vector<int>> all;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("reversed:", 0) != 0) continue;
    std::vector<int> rows;
    std::istringstream items(line.substr(9));
    std::string item;
    while (items >> item) {
      std::size_t colon = item.find(':');
      int r = std::stoi(item.substr(0, colon)) - 6;
      if (r >= 0 && r < 24 && item.substr(colon + 1) == "1-37") rows.push_back(r);
    }
    all.push_back(rows);
  }
  return all;
}

// The highlighted rows while following, each change once: samples without
// a highlight left out, and a chord's highlight caught half drawn (a part of
// the sample before or after it).
std::vector<std::vector<int>> moves(const std::string &out) {
  auto part_of = [](const std::vector<int> &a, const std::vector<int> &b) {
    return a.size() < b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end());
  };
  std::vector<std::vector<int>> h;
  for (const auto &rows : highlights(out))
    if (!rows.empty()) h.push_back(rows);
  std::vector<std::vector<int>> seq;
  for (std::size_t i = 0; i < h.size(); ++i) {
    if ((i > 0 && part_of(h[i], h[i - 1])) || (i + 1 < h.size() && part_of(h[i], h[i + 1]))) continue;
    if (seq.empty() || seq.back() != h[i]) seq.push_back(h[i]);
  }
  return seq;
}

// "key ... \n" then n samples of the highlight, ms apart.
std::string sampled(const std::string &keys, int n, int ms) {
  std::string s = keys;
  for (int i = 0; i < n; ++i) s += "sleep " + std::to_string(ms) + "\nreversed\n";
  return s;
}

struct heard {
  std::vector<std::string> ons;  // "port status note"
  std::vector<long long> us;     // from the first note-on
  std::vector<std::string> all;  // every message after the last initial exclusive
};

// What a listener heard of the play: the messages after the set-up's
// initial exclusive, the note-ons among them.
heard listened(const run_result &r) {
  heard h;
  std::istringstream in(r.out);
  std::string line;
  long long first = -1;
  while (std::getline(in, line)) {
    int port = 0;
    long long us = 0;
    std::string hex;
    if (!midi_line(line, &port, &us, &hex)) continue;
    if (hex.rfind("F0 41 10 42 12 40 00 7F", 0) == 0) {
      h = heard{};
      first = -1;
      continue;
    }
    h.all.push_back(std::to_string(port) + " " + hex);
    if (hex.size() != 8 || hex[0] != '9' || hex.substr(6) == "00") continue;
    if (first < 0) first = us;
    h.ons.push_back(std::to_string(port) + " " + hex.substr(0, 5));
    h.us.push_back(us - first);
  }
  return h;
}

using strings = std::vector<std::string>;

// Measure 1: 60, 62; measure 2 inside a repeat played twice: 64, 65;
// measure 3: the chord 67 71; measure 4 the same as measure 1. Window rows:
// 0 60, 1 62, 2 measure end, 3 repeat start, 4 64, 5 65, 6 measure end, 7
// repeat end, 8 67, 9 71, 10 measure end, 11 same measure, 12 end.
events repeat_and_reference() {
  return {{60, 24, 20, 64}, {62, 24, 20, 64}, {0xFD, 0, 0, 0}, {0xF9, 0, 0, 0}, {64, 24, 20, 64},
          {65, 24, 20, 64}, {0xFD, 0, 0, 0}, {0xF8, 2, 0, 0}, {67, 0, 20, 64}, {71, 24, 20, 64},
          {0xFD, 0, 0, 0}, {0xFC, 0, 0, 0}};
}

TEST(TrackFollow, TheHighlightFollowsTheSongThroughARepeatAndAReference) {
  song s({{0, repeat_and_reference()}});
  // At 120 a line of 24 steps lasts a quarter of a second; the song about
  // 2.3 s.
  std::string after = sampled("key p\nidle\nkey KANA\n", 100, 25);
  // The song has ended: the editor reads keys again, its cursor where it was.
  after += "sleep 1000\nreversed\nkey DOWN\nidle\nreversed\n";
  auto m = edit(s.path, {}, after);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // The chord is highlighted whole.
  std::vector<std::vector<int>> want = {{0}, {1}, {4}, {5}, {4}, {5}, {8, 9}, {0}, {1}};
  EXPECT_EQ(moves(m.r.out), want) << m.r.out;
  auto h = highlights(m.r.out);
  ASSERT_GE(h.size(), 2u);
  EXPECT_EQ(h[h.size() - 2], std::vector<int>{});
  EXPECT_NE(m.r.out.find("reversed: 7:12-19"), std::string::npos) << "the cursor moved down a line";
}

// Thirty notes: the window keeps the playing line on row 12 once it gets
// there, and is left where it followed to.
TEST(TrackFollow, TheWindowKeepsThePlayingLineOnRowTwelve) {
  events e;
  for (int i = 0; i < 30; ++i) e.push_back({40 + i, 8, 6, 64});
  song s({{0, e}});
  std::string after = sampled("key p\nidle\nkey KANA\n", 100, 25);
  after += "sleep 800\nscreen\n";
  auto m = edit(s.path, {}, after);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  // Downwards one line at a time until row 12, then there while the window
  // scrolls under it.
  auto seq = moves(m.r.out);
  ASSERT_GE(seq.size(), 8u) << m.r.out;
  for (std::size_t i = 0; i < seq.size(); ++i) {
    ASSERT_EQ(seq[i].size(), 1u);
    if (i > 0) {
      EXPECT_GT(seq[i][0], seq[i - 1][0]);
    }
  }
  EXPECT_EQ(seq.back(), std::vector<int>{12});
  int at_twelve = 0;
  for (const auto &rows : highlights(m.r.out)) at_twelve += rows == std::vector<int>{12};
  EXPECT_GT(at_twelve, 10);  // the last 17 notes, about 1.4 seconds
  // The last note on row 12: the window scrolled 17 lines.
  EXPECT_EQ(line(m.at(0), 12), note_line(0, 30, "A 4", 69, 8, 6, 64));
  EXPECT_EQ(line(m.at(0), 0), note_line(0, 18, "A 3", 57, 8, 6, 64));
}

// Track 1: program 10, volume 90 and half speed in measure 1 (note 60),
// measure 2 note 62, measure 3 notes 64 and 66, measure 4 note 67; track 2
// (channel 2): pan 40, then notes 48, 50, 52, 53, one a measure.
std::vector<std::pair<int, events>> two_tracks() {
  return {{0,
           {{0xEC, 0, 10, 0}, {0xEB, 0, 7, 90}, {0xE7, 0, 32, 0}, {60, 48, 20, 100}, {0xFD, 0, 0, 0},
            {62, 48, 20, 100}, {0xFD, 0, 0, 0}, {64, 24, 20, 100}, {66, 24, 20, 100}, {0xFD, 0, 0, 0},
            {67, 48, 20, 100}, {0xFD, 0, 0, 0}}},
          {1,
           {{0xEB, 0, 10, 40}, {48, 48, 20, 100}, {0xFD, 0, 0, 0}, {50, 48, 20, 100}, {0xFD, 0, 0, 0},
            {52, 48, 20, 100}, {0xFD, 0, 0, 0}, {53, 48, 20, 100}, {0xFD, 0, 0, 0}}}};
}

TEST(TrackFollow, PFromAMeasureInTheMiddleSendsItsSetUpThenItsNotes) {
  song s(two_tracks());
  // CTRL + N twice: the first line of measure 3; the highlight shows it
  // while the set-up plays and then moves on.
  auto m = edit(s.path, {"key CTRL+n", "key CTRL+n"}, sampled("key p\nidle\nkey KANA\n", 70, 40) + "midi\n");
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  heard h = listened(m.r);
  auto sent = [&](const std::string &msg) {
    for (std::size_t i = 0; i < h.all.size(); ++i) {
      if (h.all[i] == msg) return i;
    }
    return h.all.size();
  };
  std::size_t first_note = sent("0 90 40 64");
  EXPECT_LT(sent("0 C0 0A"), first_note) << m.r.out;
  EXPECT_LT(sent("0 B0 07 5A"), first_note) << m.r.out;
  EXPECT_LT(sent("0 B1 0A 28"), first_note) << m.r.out;
  ASSERT_EQ(h.ons, (strings{"0 90 40", "0 91 34", "0 90 42", "0 90 43", "0 91 35"})) << m.r.out;
  // Half speed: 24 steps at time base 48 take half a second, 48 a second.
  EXPECT_NEAR(static_cast<double>(h.us[2]), 5e5, 3e4);
  EXPECT_NEAR(static_cast<double>(h.us[3]), 1e6, 3e4);
  EXPECT_NEAR(static_cast<double>(h.us[4]), 1e6, 3e4);
  // Window rows: 7 is measure 3's first line (64), 8 is 66, 10 is 67.
  auto seq = moves(m.r.out);
  ASSERT_FALSE(seq.empty()) << m.r.out;
  EXPECT_EQ(seq.front(), std::vector<int>{7});
  EXPECT_EQ(seq.back(), std::vector<int>{10});
}

// The parts of a run's output between its screens.
std::vector<std::string> parts(const std::string &out) {
  std::vector<std::string> p(1);
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "----") p.emplace_back();
    else p.back() += line + "\n";
  }
  return p;
}

// The song at tempo 120: half a second a measure.
std::vector<std::pair<int, events>> two_tracks_at_120() {
  auto t = two_tracks();
  t[0].second.erase(t[0].second.begin() + 2);  // no tempo change
  return t;
}

// Each case from the top of the track, in one run: its keys, the time its
// play takes, what it sounds.
TEST(TrackFollow, MeasureTrackAndNoteKeys) {
  song s(two_tracks_at_120());
  // Lines: 0 program, 1 volume, 2 60, 3 end, 4 62, 5 end, 6 64, 7 66, 8 end, 9 67.
  struct {
    const char *name;
    const char *keys;
    int ms;
    strings ons;
  } cases[] = {
      {"M: the measure alone", "key DOWN DOWN DOWN DOWN\nkey m", 700, {"0 90 3E"}},
      // XF1 as a PC keyboard gives it: CTRL + ALT + 1, which is not CTRL + XF1.
      {"XF1 as M", "key DOWN DOWN DOWN DOWN\nkey CTRL+OPT1+1", 700, {"0 90 3E"}},
      {"SHIFT + M: the track from the measure", "key DOWN DOWN DOWN DOWN\nkey SHIFT+m", 1700,
       {"0 90 3E", "0 90 40", "0 90 42", "0 90 43"}},
      {"CTRL + M: the track from a measure asked for", "key CTRL+m\nidle\ntype 3\nkey RET", 1200,
       {"0 90 40", "0 90 42", "0 90 43"}},
      {"N on a note line: that note", "key DOWN DOWN DOWN DOWN\nkey n", 500, {"0 90 3E"}},
      {"N on a measure end: nothing", "key DOWN DOWN DOWN\nkey n", 300, {}},
      {"P: the song from the cursor's measure", "key DOWN DOWN DOWN DOWN DOWN DOWN\nkey p", 1200,
       {"0 90 40", "0 91 34", "0 90 42", "0 90 43", "0 91 35"}},
      {"XF2 as P", "key DOWN DOWN DOWN DOWN DOWN DOWN\nkey CTRL+OPT1+2", 1200,
       {"0 90 40", "0 91 34", "0 90 42", "0 90 43", "0 91 35"}},
  };
  std::string script;
  for (const auto &c : cases)
    script += std::string("key F1\nidle\nmidi\n") + c.keys + "\nidle\nsleep " + std::to_string(c.ms) + "\nmidi\nscreen\n";
  auto m = edit(s.path, {}, script);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  auto p = parts(m.r.out);
  ASSERT_GE(p.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    run_result r{0, p[i]};
    EXPECT_EQ(listened(r).ons, cases[i].ons) << cases[i].name << "\n" << p[i];
  }
}

// One run, each case from the top of the track: line 0 is a measure end
// at first, then the note entered before it.
TEST(TrackFollow, EditSoundSoundsANoteEntered) {
  song s({{0, {{0xFD, 0, 0, 0}, {62, 48, 20, 100}}}});
  struct {
    const char *name;
    const char *keys;
    strings ons;
  } cases[] = {
      {"EDIT: silent", "key DOWN RET\ntype G4\nkey RET", {}},
      {"EDIT SOUND, RETURN on a note line", "key : DOWN RET\ntype G4\nkey RET", {"0 90 43"}},
      {"EDIT SOUND, a letter on a measure end", "type a\nkey RET", {"0 90 45"}},
      {"EDIT SOUND, a letter on a note", "type e\nkey RET", {"0 90 40"}},
      {"EDIT SOUND, cancelled", "key RET ESC", {}},
  };
  std::string script;
  for (const auto &c : cases)
    script += std::string("key F1\nidle\nmidi\n") + c.keys + "\nidle\nsleep 400\nmidi\nscreen\n";
  auto m = edit(s.path, {}, script);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  auto p = parts(m.r.out);
  ASSERT_GE(p.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    run_result r{0, p[i]};
    EXPECT_EQ(listened(r).ons, cases[i].ons) << cases[i].name << "\n" << p[i];
  }
  EXPECT_EQ(line(m.at(4), 0), note_line(1, 1, "E 4", 64, 48, 46, 64));  // the note the letter changed
}

// Stopping from the editor while following: following ends at once, and
// every note heard is ended.
TEST(TrackFollow, StopKeysEndFollowingAndLeaveNoNoteSounding) {
  events e;
  for (int i = 0; i < 8; ++i) e.push_back({60 + i, 48, 96, 64});  // each note outlasts its step
  song s({{0, e}});
  for (const char *stop : {"XF5", "ESC"}) {
    SCOPED_TRACE(stop);
    std::string after = "key p\nidle\nkey KANA\nsleep 1200\nreversed\nkey " + std::string(stop) +
                        "\nidle\nreversed\n";
    // ESC only ends following; XF5 to stop the song then.
    if (std::string(stop) == "ESC") after += "key XF5\nidle\n";
    after += "sleep 300\nmidi\n";
    auto m = edit(s.path, {}, after);
    ASSERT_EQ(m.r.status, 0) << m.r.out;
    auto h = highlights(m.r.out);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].size(), 1u) << "following";
    EXPECT_EQ(h[1], std::vector<int>{}) << "following has ended and the editor reads keys";
    EXPECT_NE(m.r.out.find("reversed: 6:12-19"), std::string::npos);
    // Every note-on is matched by a note-off after it.
    std::map<std::string, int> sounding;
    for (const std::string &msg : listened(m.r).all) {
      if (msg.size() != 10) continue;
      std::string key = msg.substr(0, 1) + msg.substr(3, 1) + msg.substr(5, 2);
      if (msg[2] == '9' && msg.substr(8) != "00") ++sounding[key];
      else if (msg[2] == '8' || msg[2] == '9') --sounding[key];
    }
    for (const auto &[k, n] : sounding) EXPECT_LE(n, 0) << k << " still sounds\n" << m.r.out;
    EXPECT_FALSE(sounding.empty());
  }
}

// SHIFT + HOME puts the cursor on the line being played once; LEFT and
// RIGHT while following go to the other track that plays, at the measure
// played; with the lock on, the editor follows as it opens.
TEST(TrackFollow, JumpOnceOtherTracksAndFollowingAtEntry) {
  events a, b;
  for (int i = 0; i < 8; ++i) {
    a.push_back({60 + i, 24, 20, 64});
    a.push_back({0xFD, 0, 0, 0});
    b.push_back({48 + i, 24, 20, 64});
    b.push_back({0xFD, 0, 0, 0});
  }
  // Track 2 is muted: it plays nothing, so RIGHT passes it.
  song s({{0, a}, {1, b}, {2, b}});
  {
    rcp_builder muted;
    for (const auto &[t, evs] : std::vector<std::pair<int, events>>{{0, a}, {1, b}, {2, b}}) {
      muted.track(t).channel(t).events.clear();
      for (const auto &e : evs) muted.track(t).ev(e[0], e[1], e[2], e[3]);
      muted.track(t).end();
    }
    muted.track(1).mode(1);
    muted.write(s.path);
  }
  // Each measure a quarter of a second: measure 3 (rows 4 and 5) plays from
  // 0.5 s to 0.75 s, measure 5 (row 8) from 1 s.
  std::string after = "key p\nidle\nsleep 600\nkey SHIFT+HOME\nidle\nreversed\n";
  after += "key KANA\nsleep 200\nkey RIGHT\nsleep 100\nscreen\nsleep 1500\n";
  // The lock stays on (following ended with the song): the main menu's
  // PLAY (past the track list), then the editor follows as it opens from
  // the list; KANA then ends following.
  after += "key ESC\nidle\nkey ESC\nidle\nkey p\nidle\nkey E\nidle\nkey RET\nsleep 400\nreversed\nkey KANA\nidle\n"
           "reversed\nkey XF5\n";
  auto m = edit(s.path, {}, after);
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  auto h = highlights(m.r.out);
  ASSERT_EQ(h.size(), 3u) << m.r.out;
  EXPECT_NE(m.r.out.find("reversed: 10:12-19"), std::string::npos) << "the cursor on measure 3's note";
  // Track 3 is the one that plays next to track 1; the window shows its
  // measure played.
  EXPECT_EQ(header(m.at(0)).substr(0, 8), " TR.: 3 ");
  EXPECT_EQ(h[1].size(), 1u) << "following from the start of the editor";
  EXPECT_EQ(h[2], std::vector<int>{}) << "KANA ended following";
}

}  // namespace
}  // namespace quil::test
