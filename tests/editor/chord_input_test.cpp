// Chord input on a small track in-process: every chord type and its
// inversions entered as events, the cursor keys that change root and type,
// ESC, a one-note chord, the audition, and a full track left as it was.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/event_fixture.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "editor/note_input.h"
#include "editor/track_editor.h"
#include "core/work_area.h"
#include "core/song_store.h"

using namespace quil;
using namespace quil::test;

namespace {

enum : int {
  ESC = 0x011B, RET = 0x1D0D, LEFT = 0x3B00, RIGHT = 0x3D00, UP = 0x3C00, DOWN = 0x3E00,
  ROLL_UP = 0x3800, ROLL_DOWN = 0x3900, UNDO = 0x3A00, XF1 = 0x5500, CTRL_S = 0x1F13, CTRL_D = 0x2004,
  CTRL_E = 0x1205, CTRL_X = 0x2D18, M = 0x306D,
};
int fkey(int n) { return (0x62 + n) << 8; }  // F1-F10

void setup(int track_kb = 64) {
  isxwin = 0;
  iswindowopened = 0;
  core_setup(track_kb);
  XQuil_key_reset();
  take_output();
}

// The events of track t; a measure end's number (the audition renumbers the
// track for the player) is left out.
std::vector<ev> events_of(int t) {
  std::vector<ev> out;
  for (int p = 0; p < tr_len[t]; p += 4) {
    ev e = event_at(t, p);
    if (e[0] == 0xFD) e[3] = 0;
    out.push_back(e);
  }
  return out;
}

void shift(bool down) {
  host_key_event e;
  e.kind = HOST_FLAGS_CHANGED;
  e.mods = down ? static_cast<unsigned>(HOST_SHIFT) : 0u;
  XQuil_key_event(e);
}

// Waits until the core thread polls the keyboard with nothing to read.
void wait_idle() {
  for (int i = 0; i < 5000 && !XQuil_core_idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Runs chord input on the note at pos on a thread of its own, as the core
// thread would, and types each key once it waits for one (saving the undo
// copy and the audition discard keys typed before); SHIFT is held
// throughout when asked.
int chord(int pos, const std::vector<int> &keys, bool shifted = false) {
  int r = -1;
  XQuil_core_active();
  std::thread core([&] { r = ret_chord(pos); });
  wait_idle();
  if (shifted) shift(true);
  // One key at a time: the audition discards keys typed before it ends.
  for (int k : keys) {
    wait_idle();
    XQuil_core_active();
    XQuil_queue_key(k);
  }
  core.join();
  if (shifted) shift(false);
  XQuil_key_reset();
  return r;
}

// A cursor note with ST 48, GT 40, VEL 90 between two other lines.
const std::vector<ev> TRACK = {note(50, 24, 20, 70), note(60, 48, 40, 90), mend()};

// The track after entering the notes as a chord on the cursor note.
std::vector<ev> with_chord(const std::vector<int> &notes) {
  std::vector<ev> want = {TRACK[0]};
  for (std::size_t i = 0; i < notes.size(); ++i) want.push_back(note(notes[i], i + 1 == notes.size() ? 48 : 0, 40, 90));
  want.push_back(mend());
  want.push_back(end_ev());
  return want;
}

TEST(ChordInput, EveryTypeFromItsFunctionKey) {
  const std::vector<int> types[20] = {
      {60, 64, 67},     {60, 64, 67, 70}, {60, 64, 67, 71}, {60, 64, 67, 69},     {60, 64, 67, 71, 74},
      {60, 64, 67, 70, 74}, {60, 64, 67, 70, 73}, {60, 64, 67, 70, 75}, {60, 63, 66, 69}, {60, 63, 66, 69},
      {60, 64, 66, 70}, {60, 63, 66, 70}, {60, 64, 68},     {60, 64, 68, 70},     {60, 65, 67, 70},
      {60, 64, 67, 69, 74}, {60, 63, 67, 70, 74}, {60, 63, 67, 69}, {60, 63, 67, 70}, {60, 63, 67},
  };
  for (int t = 0; t < 20; ++t) {
    setup();
    lay(0, TRACK);
    int r = chord(4, {fkey(t % 10 + 1), RET}, t >= 10);
    EXPECT_EQ(r, static_cast<int>(types[t].size() - 1) * 4) << "type " << t;
    EXPECT_EQ(events_of(0), with_chord(types[t])) << "type " << t;
  }
}

TEST(ChordInput, KeysThatMoveTypeRootAndInversion) {
  struct row {
    const char *name;
    std::vector<int> keys;
    std::vector<int> notes;
  } rows[] = {
      {"RETURN at once: MAJOR", {RET}, {60, 64, 67}},
      {"F2 then UP", {fkey(2), UP, RET}, {64, 67, 70, 72}},
      {"CTRL+E is UP", {fkey(2), CTRL_E, CTRL_E, RET}, {67, 70, 72, 76}},
      {"DOWN", {DOWN, RET}, {55, 60, 64}},
      {"CTRL+X is DOWN", {fkey(2), CTRL_X, RET}, {58, 60, 64, 67}},
      {"ROLL UP rebuilds without the inversion", {fkey(2), UP, ROLL_UP, RET}, {61, 65, 68, 71}},
      {"ROLL DOWN", {ROLL_DOWN, ROLL_DOWN, RET}, {58, 62, 65}},
      {"LEFT wraps to m", {LEFT, RET}, {60, 63, 67}},
      {"CTRL+S is LEFT", {CTRL_S, CTRL_S, RET}, {60, 63, 67, 70}},
      {"RIGHT", {RIGHT, RIGHT, RET}, {60, 64, 67, 71}},
      {"CTRL+D wraps from m to MAJOR", {LEFT, CTRL_D, RET}, {60, 64, 67}},
      {"maj9 up then down takes the highest by value", {fkey(5), UP, DOWN, RET}, {62, 64, 67, 71, 72}},
      {"audition keys leave the chord to RETURN", {fkey(2), M, XF1, UNDO, RET}, {60, 64, 67, 70}},
  };
  for (const row &r : rows) {
    setup();
    lay(0, TRACK);
    int got = chord(4, r.keys);
    EXPECT_EQ(got, static_cast<int>(r.notes.size() - 1) * 4) << r.name;
    EXPECT_EQ(events_of(0), with_chord(r.notes)) << r.name;
  }
}

// The notes of track 1 in the image the audition laid out for the player.
std::vector<int> s_heard;
void take_image() {
  s_heard.clear();
  int pos = SONG_HEADER;
  const u8 *h = data_adr + pos;
  int len = (h[0] & 0xFC) | (h[1] << 8) | ((h[0] & 3) << 16);
  for (int p = pos + TRACK_HEADER; p + 4 <= pos + len; p += 4)
    if (data_adr[p] < 0x80 && data_adr[p + 2] && data_adr[p + 3]) s_heard.push_back(data_adr[p]);
}

TEST(ChordInput, TheAuditionSoundsTheChordAndTakesItOutAgain) {
  setup();
  lay(0, TRACK);
  std::vector<ev> before = events_of(0);
  void (*keep)() = rcd_entry.play_entry;
  rcd_entry.play_entry = take_image;
  s_heard.clear();
  EXPECT_EQ(chord(4, {fkey(2), M, ESC}), 0);
  rcd_entry.play_entry = keep;
  EXPECT_EQ(s_heard, (std::vector<int>{60, 64, 67, 70}));
  EXPECT_EQ(events_of(0), before);
}

TEST(ChordInput, NothingEntered) {
  struct row {
    const char *name;
    std::vector<ev> track;
    int pos;
    std::vector<int> keys;
  } rows[] = {
      {"ESC", TRACK, 4, {fkey(3), UP, ESC}},
      {"ESC after an audition", TRACK, 4, {fkey(3), M, ESC}},
      {"one note left on 124", {note(124, 48, 40, 90)}, 0, {RET}},
      {"a root moved to 127 leaves one note", {note(126, 48, 40, 90)}, 0, {ROLL_UP, ROLL_UP, RET}},
  };
  for (const row &r : rows) {
    setup();
    lay(0, r.track);
    std::vector<ev> before = events_of(0);
    EXPECT_EQ(chord(r.pos, r.keys), 0) << r.name;
    EXPECT_EQ(events_of(0), before) << r.name;
  }
  // Not a note line: nothing is asked.
  setup();
  lay(0, {mend(), note(60, 48, 40, 90)});
  EXPECT_EQ(ret_chord(0), 0);
  EXPECT_EQ(ret_chord(12), 0);  // past the end
}

TEST(ChordInput, FullTrackRefusesAndKeepsEverything) {
  setup(1);  // tracks of 1 KB
  std::vector<ev> v(static_cast<std::size_t>(TRACK_SIZE / 4 - 1), note(60, 12, 10, 64));
  lay(0, v);
  std::vector<ev> before = events_of(0);
  take_output();
  EXPECT_EQ(chord(8, {fkey(2), M, RET}), 0);
  EXPECT_NE(take_output().find("Track buffer exhausted."), std::string::npos);
  EXPECT_EQ(events_of(0), before);
}

TEST(ChordInput, UndoCopyHoldsTheTrackBefore) {
  setup();
  lay(0, TRACK);
  std::vector<ev> before = events_of(0);
  ASSERT_EQ(chord(4, {RET}), 8);
  undobuf(1);
  EXPECT_EQ(events_of(0), before);
}

}  // namespace

// SHIFT+F10 typed quickly: SHIFT goes up before chord input reads the F10,
// which must still choose the shifted type (m, not MAJOR 7th with 9th).
TEST(ChordInput, AShiftedFunctionKeyKeepsItsShiftWhenReadLate) {
  for (int round = 0; round < 5; ++round) {
    setup();
    lay(0, TRACK);
    int r = -1;
    XQuil_core_active();
    std::thread core([&] { r = ret_chord(4); });
    wait_idle();
    XQuil_core_active();
    shift(true);
    XQuil_queue_key(fkey(10));
    shift(false);
    wait_idle();
    XQuil_core_active();
    XQuil_queue_key(RET);
    core.join();
    XQuil_key_reset();
    EXPECT_EQ(events_of(0), with_chord({60, 63, 67})) << "round " << round;
  }
}
