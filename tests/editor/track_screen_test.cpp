// The exact text of every kind of track editor line, with its measure and
// step numbers, whether drawn from the track start or from the line itself.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/font.h"
#include "console/iocs.h"
#include "console/screen.h"
#include "core/event_fixture.h"
#include "core/event_model.h"
#include "editor/track_screen.h"

using namespace quil;
using namespace quil::test;

namespace {

// The 11 columns in front of a line: measure number, step number, ":".
std::string left(int meas, int step) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%5s%5s:", meas ? std::to_string(meas).c_str() : "",
                step ? std::to_string(step).c_str() : "");
  return buf;
}

struct line_case {
  std::vector<ev> events;  // the line: an event and its continuation events
  std::string text;
};

std::vector<line_case> every_kind() {
  std::vector<ev> comment_hello = {{0xF6, 0, 'H', 'E'}, {0xF7, 0, 'L', 'L'}, {0xF7, 0, 'O', ' '}};
  for (int i = 0; i < 7; ++i) comment_hello.push_back({0xF7, 0, ' ', ' '});
  return {
      {{note(60, 48, 46, 64)}, left(1, 1) + "C 4  60    48    46    64"},
      {{note(64, 0, 40, 80)}, left(0, 2) + "E 4  64          40*   80"},  // chord member, tied
      {{note(67, 24, 20, 90)}, left(0, 0) + "G 4  67    24    20    90"},
      {{note(62, 12, 0, 64)}, left(0, 3) + "     62    12     0    64"},  // rest
      {{timed(0xE7, 0, 80, 0)}, left(0, 4) + "TEMPO            80     0"},
      {{timed(0xEB, 6, 7, 100)}, left(0, 0) + "VOLUME      6     7   100"},
      {{timed(0xEE, 6, 0, 64)}, left(0, 5) + "PITCH       6           0"},
      {{timed(0xE6, 6, 17)}, left(0, 6) + "MIDI CH.    6   B 1"},
      {{timed(0xEC, 6, 5, 0)}, left(0, 7) + "PROGRAM     6    5             "},
      {{timed(0xEA, 6, 30)}, left(0, 8) + "AFTER C.    6    30"},
      {{timed(0xED, 6, 60, 20)}, left(0, 9) + "AFTER K.    6    60    20"},
      {{timed(0x93, 6, 1, 2)}, left(0, 10) + "UserExc3    6     1     2"},
      {{timed(0x98, 6, 10, 20), cont(0x41, 0x10), cont(0x11, 0xF7)}, left(0, 11) + "Tr.Exclu    6    10    20"},
      {{timed(0xE5, 6, 3)}, left(0, 12) + "KeyScan     6     3"},
      {{timed(0xDD, 6, 0x40, 1)}, left(0, 13) + "Rol.Base    6    64     1"},
      {{timed(0xC0, 6, 1, 2)}, left(0, 14) + "DX7FUNC     6     1     2"},
      {{timed(0x99, 6, 1, 2)}, left(0, 15) + "    153     6     1     2"},
      {comment_hello, left(0, 0) + " [ HELLO                ]"},
      {{rep_start()}, left(0, 0) + "Repeat["},
      {{note(60, 12, 10, 64)}, left(0, 16) + "C 4  60    12    10    64"},
      {{rep_end(0)}, left(0, 0) + "      ]   256"},
      {{key_sig(9)}, left(0, 0) + "Music Key  F MAJOR(b 1)"},
      // 48 + 24 + 12 + 12 x 6 + 12 (the repeat counted once).
      {{mend()}, left(0, 0) + "--------  168 -----------"},
      {{same(0)}, left(2, 0) + "=========   1 ==========="},
      // Spelled in F major after the Music Key line above.
      {{note(70, 48, 50, 64)}, left(3, 1) + "Bb4  70    48    50*   64"},
      {{end_ev()}, std::string(12, ' ') + "      [End of Track]"},
  };
}

TEST(TrackLines, EveryKindExactly) {
  core_setup();
  std::vector<line_case> cases = every_kind();
  std::vector<ev> all;
  std::vector<int> heads;
  for (const line_case &c : cases) {
    heads.push_back(static_cast<int>(all.size()) * 4);
    all.insert(all.end(), c.events.begin(), c.events.end());
  }
  lay(0, all, false);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Drawn as the first line of a redraw, and as the last of a redraw
    // from the track start.
    std::string alone = cases[i].text;
    // Drawn alone, a line takes the key in effect within its own measure.
    if (i == 24) alone = left(3, 1) + "A#4  70    48    50*   64";
    EXPECT_EQ(std::string(trk_dis(6, heads[i], 1)), alone) << "line " << i;
    EXPECT_EQ(std::string(trk_dis(6, 0, static_cast<int>(i) + 1)), cases[i].text) << "line " << i << " from 0";
  }
  // Text that is only returned uses sharp names.
  EXPECT_EQ(std::string(trk_dis(0, heads[24], 1)), left(3, 1) + "A#4  70    48    50*   64");
  // Past the end: an empty line.
  EXPECT_EQ(std::string(trk_dis(6, heads.back() + 4, 1)), "");
}

// The text colour of cell (col, row): glyphs are drawn as full blocks here,
// so every dot of a printed cell carries its colour.
int cell_colour(int col, int row) { return sTextVram[(row * 16 + 8) * SCREEN_W + col * 8 + 4]; }

// A core with its screen open, the left editor half, and half-width glyphs
// drawn as full blocks while the object lives.
struct drawn_screen {
  std::vector<u8> keep{sFontData, sFontData + FONT_HALF_BYTES};
  drawn_screen() {
    core_setup();
    XQuil_reset_screen();
    iswindowopened = 1;
    isxwin = 1;  // whatever a test before left
    edit_scr = 0;
    std::memset(sFontData, 0xFF, FONT_HALF_BYTES);
  }
  ~drawn_screen() { std::memcpy(sFontData, keep.data(), keep.size()); }
};

TEST(TrackLines, DrawnColours) {
  drawn_screen screen;
  // Notes with ST are colour 3, chord notes colour 2, control events and
  // same-measure lines colour 1; comments, measure ends and the end colour
  // 3; the measure and step columns are colour 3 throughout.
  lay(0, {note(60, 0), note(64, 48), timed(0xEB, 0, 7, 100), comment(), mend(), same(0)});
  const int want[] = {2, 3, 1, 3, 3, 1, 3};
  trk_dis(6, 0, 7);
  for (int i = 0; i < 7; ++i) {
    int r = 6 + i;
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(cell_colour(c, r), 3) << "line " << i << " column " << c;
    std::string text = trk_dis(0, line_start(4 * i), 1);
    for (int c = 12; c < 1 + static_cast<int>(text.size()); ++c)
      EXPECT_EQ(cell_colour(c, r), want[i]) << "line " << i << " column " << c;
    EXPECT_EQ(cell_colour(1 + static_cast<int>(text.size()), r), 0) << "line " << i << ": the row is cleared after it";
  }
}

TEST(TrackLines, FieldCursorAndLineBar) {
  drawn_screen screen;
  lay(0, {note(60, 48), note(62, 48)});
  trk_dis(6, 0, 2);
  // Each field's block reverses its cells on the cursor row only; a second
  // call takes it away.
  const struct {
    int col, from, to;  // cells [from, to)
  } fields[] = {{0, 12, 20}, {1, 20, 26}, {2, 26, 32}, {3, 32, 38}};
  int before[2][48];
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 48; ++c) before[r][c] = cell_colour(c, 6 + r);
  for (const auto &f : fields) {
    field_cursor(1, f.col, 0);
    for (int c = 0; c < 48; ++c) {
      bool in = c >= f.from && c < f.to;
      EXPECT_EQ(cell_colour(c, 7), in ? before[1][c] ^ 3 : before[1][c]) << "field " << f.col << " column " << c;
      EXPECT_EQ(cell_colour(c, 6), before[0][c]) << "field " << f.col << ": the row above is untouched";
    }
    field_cursor(1, f.col, 0);
    for (int c = 0; c < 48; ++c) EXPECT_EQ(cell_colour(c, 7), before[1][c]) << "field " << f.col << " column " << c;
  }
  // The bar reverses the line from column 1 to 37.
  line_bar(0, 0);
  for (int c = 0; c < 48; ++c) EXPECT_EQ(cell_colour(c, 6), c >= 1 && c <= 37 ? before[0][c] ^ 3 : before[0][c]) << c;
}

TEST(TrackLines, CommentFieldStopsAtItsEnd) {
  core_setup();
  // Twelve events: the eleventh fills the last two places, the twelfth is
  // not shown.
  std::vector<ev> c = {{0xF6, 0, 'A', 'B'}};
  for (int i = 1; i < 12; ++i) c.push_back({0xF7, 0, static_cast<u8>('a' + i), static_cast<u8>('A' + i)});
  lay(0, c);
  std::string t = event_text(0, 0);
  EXPECT_EQ(t.size(), 25u);
  EXPECT_EQ(t.substr(0, 5), " [ AB");
  EXPECT_EQ(t.substr(21), "jJkK");
}

TEST(TrackLines, StepBlankingOnlyForTimedCodes) {
  core_setup();
  // Every line below has 0 in b1: only the timed event loses its ST field;
  // the structural lines keep their texts whole.
  lay(0, {timed(0xEA, 0, 30), rep_end(0), same(0), mend(), key_sig(0)});
  const struct {
    int pos;
    const char *text;
  } lines[] = {
      {0, "AFTER C.         30"},
      {4, "      ]   256"},
      {8, "=========   1 ==========="},
      {12, "--------    0 -----------"},
      {16, "Music Key  C MAJOR     "},
  };
  for (const auto &l : lines) EXPECT_EQ(std::string(event_text(l.pos, 0)), l.text) << l.pos;
}

}  // namespace
