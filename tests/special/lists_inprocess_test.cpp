// The lists and the tag screen in-process, keys typed into the real key
// buffer: what each list returns for its keys, tags whose track word is no
// track, the place of entry 22 swapped, filter values out of range mended
// when a row is switched on, and tone lists of the CM-64 rhythm part and
// of the program group table.
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "console/host_requests.h"
#include "console/screen.h"
#include "core/config_tables.h"
#include "core/event_fixture.h"
#include "core/module_data.h"
#include "core/record_filter.h"
#include "special/part_assign.h"
#include "special/pick_lists.h"
#include "special/stgt_assign.h"
#include "special/rec_filter.h"
#include "special/tag_jump.h"
#include "special/tone_list.h"
#include "transform/find_replace.h"
#include "ui/toolkit_fixture.h"

namespace quil::test {
namespace {

class ListsInProcess : public ToolkitTest {
 protected:
  void SetUp() override {
    isxwin = 1;  // other tests of this program run without a window
    ToolkitTest::SetUp();
    home2(512);
  }
  void TearDown() override {
    ToolkitTest::TearDown();
    std::memset(gs_bank, 0, sizeof gs_bank);
    std::memset(gs_mode, 0, sizeof gs_mode);
    gs_mode[16] = 4;
    std::memset(tim_top, 0, sizeof tim_top);
    for (auto &e : repl_d) e[0] = 0;
    for (auto &e : repl_t) e[0] = 0;
    dinit();
  }
  // A key with modifiers held.
  void held(unsigned flags, int code) {
    mods(flags);
    key(code);
    settle();
    mods(0);
  }
};

struct place {
  s32 track, meas, step;
};
void put_tag(int i, place p) { std::memcpy(tag[i], &p, sizeof p); }
place get_tag(int i) {
  place p;
  std::memcpy(&p, tag[i], sizeof p);
  return p;
}
bool operator==(const place &a, const place &b) { return a.track == b.track && a.meas == b.meas && a.step == b.step; }

TEST_F(ListsInProcess, TagWithoutATrackIsEmpty) {
  lay(0, {note(60, 48)});
  put_tag(0, {40, 1, 0});
  put_tag(1, {-2, 1, 0});
  put_tag(2, {TAG_ANY_TRACK, 1, 0});
  int pos = 0, r = -1;
  start([&] { r = tagj(&pos, 0); });
  settle();
  EXPECT_EQ(row(7).substr(40, 15), "A:             ");
  EXPECT_EQ(row(8).substr(40, 15), "B:             ");
  EXPECT_EQ(row(9).substr(40, 15), "C: --    1    0");
  key('a');
  key(C_RET);
  finish();
  EXPECT_EQ(r, 1);
  EXPECT_EQ(track, 0);
  EXPECT_EQ(get_tag(TAG_RETURN).track, -1);  // untouched
}

TEST_F(ListsInProcess, JumpToTheReturnEntrySwapsThePlaces) {
  lay(2, {note(60, 48), mend(), note(62, 24), note(64, 24)});
  lay(0, {note(60, 48)});
  put_tag(TAG_RETURN, {2, 2, 24});
  int pos = 0, r = -1;
  for (int round = 0; round < 2; ++round) {
    start([&] { r = tagj(&pos, 0); });
    key(C_UP);
    key(C_RET);
    finish();
    EXPECT_EQ(r, 0);
  }
  // There and back: track 0 at its start, entry 22 on E4 of track 2 again.
  EXPECT_EQ(track, 0);
  EXPECT_EQ(pos, 0);
  EXPECT_TRUE(get_tag(TAG_RETURN) == (place{2, 2, 24}));
  // HOME sets entry A at once, for any track.
  start([&] { r = tagj(&pos, 1); });
  key(C_HOME);
  finish();
  EXPECT_TRUE(get_tag(0) == (place{TAG_ANY_TRACK, 1, 0}));
}

struct pick_case {
  const char *name;
  int list;
  std::vector<std::pair<unsigned, int>> keys;  // modifiers and key
  int result;
  int index;  // what pattern_pick makes of it, -1 for none
  bool at_once;
};

TEST_F(ListsInProcess, PatternListResults) {
  std::strcpy(repl_d[2], "C4:D4");  // replace C
  std::strcpy(repl_t[2], "Up");
  std::strcpy(repl_d[104], "C4");  // find A
  std::strcpy(repl_d[155], "E4");  // find sZ
  const pick_case cases[] = {
      {"a letter", 0, {{0, 'c'}}, 2 + PATTERN_AT_ONCE, 2, true},
      {"a letter with SHIFT", 0, {{HOST_SHIFT, 'C'}}, 2, 2, false},
      {"RETURN", 2, {{0, C_RET}}, 104 + PATTERN_AT_ONCE, 104, true},
      {"the second page with SHIFT", 2, {{0, C_RUP}, {HOST_SHIFT, 'Z'}}, 155, 155, false},
      {"the second page", 2, {{0, C_RIGHT}, {0, 'z'}}, 155 + PATTERN_AT_ONCE, 155, true},
      {"no pattern, then ESC", 0, {{0, 'b'}, {0, C_ESC}}, -1, -1, false},
      {"SHIFT + ESC", 2, {{HOST_SHIFT, C_ESC}}, -2, -1, false},
      {"UNDO", 1, {{0, C_UNDO}}, -1, -1, false},
  };
  for (const pick_case &c : cases) {
    int r = 0;
    start([&] { r = repl_select(c.list); });
    for (auto [m, k] : c.keys) held(m, k);
    finish();
    EXPECT_EQ(r, c.result) << c.name;
    bool at_once = false;
    EXPECT_EQ(pattern_pick(c.list, r, &at_once), c.index) << c.name;
    EXPECT_EQ(at_once, c.at_once) << c.name;
  }
}

TEST_F(ListsInProcess, PopUpsLeaveTheGraphicsPageAsTheyFoundIt) {
  // Each is left with ESC at once; every dot it drew (title bands
  // included, which start a dot above and left of their cell) is cleared.
  tim_asin[1] = 5;
  int pos = 0;
  const std::pair<const char *, std::function<void()>> screens[] = {
      {"part list", [] { part_sel(0); }},
      {"special events", [] { spc_select(); }},
      {"stored patterns", [] { repl_select(0); }},
      {"tone list", [] { timsel(1, 0, 0, 0); }},
      {"tags", [&] { tagj(&pos, 1); }},
      {"presets", [] { stgt_as(); }},
      {"filter from recording", [] { rec_filter(1); }},
  };
  for (const auto &[name, run] : screens) {
    std::vector<u8> before(sGraphVram, sGraphVram + sizeof sGraphVram);
    start(run);
    key(C_ESC);
    finish();
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += sGraphVram[i] != before[i];
    EXPECT_EQ(changed, 0) << name;
  }
}

TEST_F(ListsInProcess, SpecialListCodes) {
  struct spc_case {
    const char *name;
    std::vector<int> keys;
    int result;
  };
  const spc_case cases[] = {
      {"E", {'e', C_RET}, 'E'},
      {"a two-letter code", {'i', C_DOWN, C_RET}, 'M' * 256 + 'E'},
      {"past the blank entry", {'a', C_DOWN, C_RET}, 'X'},
      {"up from the first", {C_UP, C_RET}, 'L' * 256 + 'R'},
      {"RIGHT", {'v', C_RIGHT}, 0},
      {"SPACE", {C_SPACE}, 0},
      {"ESC", {C_DOWN, C_ESC}, 0},
  };
  for (const spc_case &c : cases) {
    int r = -1;
    start([&] { r = spc_select(); });
    for (int k : c.keys) key(k);
    finish();
    EXPECT_EQ(r, c.result) << c.name;
  }
}

TEST_F(ListsInProcess, FilterValuesOutOfRangeTakeTheirDefaults) {
  filt_init();
  filt_shift() = 0;  // -128 semitones
  filt_high() = 200;
  filt_velocity() = 200;
  start([] { rec_filter(1); });
  for (int k : {C_UP, C_UP, C_RET, C_ESC, C_UP, C_RET, C_ESC, C_DOWN, C_DOWN, C_RET, C_ESC}) key(k);
  settle();
  EXPECT_EQ(row(20).substr(23, 21), "KEY# H:G 9 L:C . : ON");
  key(C_ESC);
  finish();
  EXPECT_EQ(filt_shift(), SHIFT_ZERO);
  EXPECT_EQ(filt_high(), 127);
  EXPECT_EQ(filt_velocity(), 127);
  EXPECT_EQ(filt_switch(FILTER_SHIFT), 1);
}

// A tone list of part p holding the named programs.
void tone_list(int p, int record, std::initializer_list<std::pair<int, const char *>> tones) {
  std::memset(tim_name[record++], 0, 15);
  tim_top[p - 1] = static_cast<u16>(record);
  for (auto &[prog, name] : tones) {
    std::snprintf(tim_name[record], 15, "%s", name);
    tim_name[record++][14] = static_cast<char>(prog);
  }
  std::memset(tim_name[record], 0, 15);
}

TEST_F(ListsInProcess, CmRhythmKeys) {
  // Key 36 of the CM-64 rhythm set-up plays rhythm timbre 0 (record 192).
  tim_asin[1] = 2;
  cm6[CM6_RHYTHM + RHYTHM_KEY_SIZE * (36 - RHYTHM_FIRST_KEY)] = 64;
  std::snprintf(tim_name[192], 15, "BassDrum 1");
  std::snprintf(tim_head[1], 24, "CM-64 Rhythm");
  int r = 0;
  start([&] { r = timsel(1 | TONE_RHYTHM_KEY, 0, 0, 36); });
  settle();
  EXPECT_EQ(row(10).substr(40, 18), "CM-64 Rhythm      ");
  EXPECT_EQ(row(25).substr(40, 18), " 36:R01 BassDrum 1");
  EXPECT_EQ(row(13).substr(40, 4), " 24:");
  key(C_RET);
  finish();
  EXPECT_EQ(r, 36);
  // Its programs cannot be listed; nor can a channel outside 1-32: the
  // list ends at once, without drawing.
  for (unsigned ch : {1u, 0u, 33u}) {
    es = 0;
    r = 0;
    start([&] { r = timsel(ch, 0, 0, 0); });
    settle();
    std::string title = row(9).substr(40, 15);
    if (!done_) key(C_ESC);
    finish();
    EXPECT_EQ(r, -1) << ch;
    EXPECT_EQ(es, 1) << ch;
    EXPECT_EQ(title, std::string(15, ' ')) << ch;
  }
}

TEST_F(ListsInProcess, ProgramGroupTable) {
  // Bank values name their group by the second byte; group 0 is part 7,
  // group 1 part 9.
  gs_mode[16] = 0x84;
  gs_bank[2048 + 0] = 7;
  gs_bank[2048 + 1] = 9;
  tone_list(7, 3000, {{0, "Seven 0"}});
  tone_list(9, 3010, {{0, "Nine 0"}, {1, "Nine 1"}});
  std::snprintf(tim_head[6], 24, "Part Seven");
  std::snprintf(tim_head[8], 24, "Part Nine");
  for (int c = 1; c <= 32; ++c) tim_asin[c] = 7;
  int r = 0;
  start([&] { r = timsel(1, 0x0100, 0, 200); });
  settle();
  EXPECT_EQ(row(10).substr(40, 10), "Part Nine ");
  EXPECT_EQ(row(13).substr(40, 18), "  0:Nine 0        ");  // a start outside the list goes to 0
  held(HOST_OPTION, C_LEFT);
  EXPECT_EQ(row(10).substr(40, 10), "Part Seven");
  EXPECT_EQ(row(13).substr(40, 18), "  0:Seven 0       ");
  // No other channel has another part: CTRL + RIGHT stays.
  held(HOST_CONTROL, C_RIGHT);
  EXPECT_EQ(row(10).substr(40, 10), "Part Seven");
  held(HOST_OPTION, C_RIGHT);
  key(C_DOWN);
  key(C_RET);
  finish();
  EXPECT_EQ(r, 1);  // program 1, bank 0
}

}  // namespace
}  // namespace quil::test
