// The track list's cells through the real program: every cell key on a
// track of its own, the row as shown and the header bytes of the saved song.
#include <string>
#include <vector>

#include "tracks/track_list_fixture.h"

namespace quil::test {
namespace {

// Header bytes of a track block.
enum : int { H_RHYTHM = 3, H_CHANNEL = 4, H_KEY = 5, H_STEP = 6, H_MODE = 7 };

struct cell_case {
  const char *name;
  int col;                        // 0 mode ... 5 memo
  int off, before;                // header byte set in the song (off < 0: none)
  std::vector<std::string> keys;  // script steps in that cell
  const char *shown;              // the cell afterwards
  int after;                      // the saved header byte (-1: not checked)
};

const std::vector<cell_case> &cases() {
  static const std::vector<cell_case> all = {
      // Mode: Play, Mute, Mix, Rec (saved as 4).
      {"RETURN on Rec wraps to Play", 0, H_MODE, 4, {"key RET"}, "Play", 0},
      {"- on Play wraps to Rec", 0, H_MODE, 0, {"key -"}, " Rec", 4},
      {"+ on Mute gives Mix", 0, H_MODE, 1, {"key +"}, " Mix", 2},
      {"= on Mix gives Rec", 0, H_MODE, 2, {"key ="}, " Rec", 4},
      {"= on Mute gives Play", 0, H_MODE, 1, {"key ="}, "Play", 0},
      {"letter m sets Mute", 0, H_MODE, 0, {"key m"}, "Mute", 1},
      {"letter X sets Mix", 0, H_MODE, 0, {"key X"}, " Mix", 2},
      {"letter r sets Rec", 0, H_MODE, 1, {"key r"}, " Rec", 4},
      {"letter p sets Play", 0, H_MODE, 2, {"key p"}, "Play", 0},
      {"space resets to Play", 0, H_MODE, 1, {"key SPACE"}, "Play", 0},
      // Channel: 0 off, A1-A16, B1-B16 (saved as the channel - 1, 0xFF off).
      {"+ on B16 gives OFF", 1, H_CHANNEL, 31, {"key +"}, "OFF", 0xFF},
      {"- on OFF gives B16", 1, H_CHANNEL, 0xFF, {"key -"}, "B16", 31},
      {"> on A16 gives B1", 1, H_CHANNEL, 15, {"key >"}, "B 1", 16},
      {"= on A3 gives B3", 1, H_CHANNEL, 2, {"key ="}, "B 3", 18},
      {"= on B3 gives A3", 1, H_CHANNEL, 18, {"key ="}, "A 3", 2},
      {"= on OFF stays OFF", 1, H_CHANNEL, 0xFF, {"key ="}, "OFF", 0xFF},
      {"RETURN and B5 typed", 1, H_CHANNEL, 2, {"key RET", "type B5", "key RET"}, "B 5", 20},
      {"a digit starts the text", 1, H_CHANNEL, 2, {"type 1", "type 2", "key RET"}, "A12", 11},
      {"a digit on port B keeps the port", 1, H_CHANNEL, 20, {"type 3", "key RET"}, "B 3", 18},
      {"ESC keeps the channel", 1, H_CHANNEL, 2, {"key RET", "type B9", "key ESC"}, "A 3", 2},
      {"space turns the channel off", 1, H_CHANNEL, 4, {"key SPACE"}, "OFF", 0xFF},
      // Step shift: -99 to 99.
      {"SHIFT+ + on 95 stays (107 is too far)", 2, H_STEP, 95, {"key SHIFT++"}, " 95", 95},
      {"SHIFT+ + on 10 gives 22", 2, H_STEP, 10, {"key SHIFT++"}, " 22", 22},
      {". on 95 gives 96", 2, H_STEP, 95, {"key ."}, " 96", 96},
      {"< on -99 stays", 2, H_STEP, 0x9D, {"key <"}, "-99", 0x9D},
      {"SHIFT+- on -90 stays", 2, H_STEP, 0xA6, {"key SHIFT+-"}, "-90", 0xA6},
      {", on 0 gives -1", 2, H_STEP, 0, {"key ,"}, " -1", 0xFF},
      {"= negates", 2, H_STEP, 5, {"key ="}, " -5", 0xFB},
      {"digits typed", 2, H_STEP, 3, {"type 4", "type 5", "key RET"}, " 45", 45},
      {"RETURN and -7 typed", 2, H_STEP, 3, {"key RET", "type -7", "key RET"}, " -7", 0xF9},
      {"150 is dropped", 2, H_STEP, 10, {"key RET", "type 150", "key RET"}, " 10", 10},
      {"space resets the step shift", 2, H_STEP, 30, {"key SPACE"}, "  0", 0},
      // Key shift: -64 to 63 as 7 bits, off as 0x80; any byte with bit 7 set is off.
      {"- on OFF gives -1", 3, H_KEY, 0x80, {"key -"}, " -1", 0x7F},
      {"SHIFT+- on OFF gives -12", 3, H_KEY, 0x80, {"key SHIFT+-"}, "-12", 0x74},
      {"+ on OFF stays OFF", 3, H_KEY, 0x80, {"key +"}, "OFF", 0x80},
      {"+ on 63 stays", 3, H_KEY, 63, {"key +"}, " 63", 63},
      {"SHIFT+ + on 60 stays", 3, H_KEY, 60, {"key SHIFT++"}, " 60", 60},
      {"- on -64 stays", 3, H_KEY, 0x40, {"key -"}, "-64", 0x40},
      {"+ on -1 gives 0", 3, H_KEY, 0x7F, {"key +"}, "  0", 0},
      {"= on 0 gives OFF", 3, H_KEY, 0, {"key ="}, "OFF", 0x80},
      {"= on OFF gives 0", 3, H_KEY, 0x80, {"key ="}, "  0", 0},
      {"= on 5 gives -5", 3, H_KEY, 5, {"key ="}, " -5", 0x7B},
      {"a byte 0x81 is OFF", 3, H_KEY, 0x81, {"key -"}, " -1", 0x7F},
      {"128 typed is OFF", 3, H_KEY, 3, {"key RET", "type 128", "key RET"}, "OFF", 0x80},
      {"-64 typed", 3, H_KEY, 3, {"key RET", "type -64", "key RET"}, "-64", 0x40},
      {"64 typed is dropped", 3, H_KEY, 3, {"type 6", "type 4", "key RET"}, "  3", 3},
      // Rhythm: OFF, ON (0x80), ON+ (0x90).
      {"RETURN on OFF gives ON", 4, H_RHYTHM, 0, {"key RET"}, "ON ", 0x80},
      {"RETURN on ON gives ON+", 4, H_RHYTHM, 0x80, {"key RET"}, "ON+", 0x90},
      {"+ on ON+ gives OFF", 4, H_RHYTHM, 0x90, {"key +"}, "OFF", 0},
      {"- on OFF gives ON+", 4, H_RHYTHM, 0, {"key -"}, "ON+", 0x90},
      {"- on ON gives OFF", 4, H_RHYTHM, 0x80, {"key -"}, "OFF", 0},
      {"= on ON+ clears bit 7", 4, H_RHYTHM, 0x90, {"key ="}, "OFF", 0x10},
      // Memo, through the line input.
      {"memo typed", 5, -1, 0, {"key RET", "line New memo text"}, "New memo text", -1},
      {"memo ESC keeps it", 5, -1, 0, {"key RET", "escape"}, "Kept", -1},
      {"digits do not touch the memo", 5, -1, 0, {"type 7"}, "Kept", -1},
  };
  return all;
}

constexpr int PER_RUN = 18;  // one page of tracks

// The jump key of track n (1-18): OPT.1 with a key of the numeric keypad.
std::string jump(int n) {
  static const char *const keys[18] = {"1", "2", "3", "4", "5", "6", "7", "8", "9",
                                       "0", ",", ".", "/", "*", "-", "+", "=", "ENTER"};
  return "key OPT.1+" + std::string(keys[n - 1]);
}

class TrackCells : public ::testing::TestWithParam<int> {};

TEST_P(TrackCells, EditedAndSaved) {
  const auto &all = cases();
  std::size_t first = static_cast<std::size_t>(GetParam()) * PER_RUN;
  ASSERT_LT(first, all.size());
  std::size_t n = std::min<std::size_t>(PER_RUN, all.size() - first);
  temp_dir d;
  rcp_builder b;
  std::vector<std::string> list;
  int col = -1;  // the cases come column by column
  for (std::size_t i = 0; i < n; ++i) {
    const cell_case &c = all[first + i];
    rcp_track_block &t = b.track(static_cast<int>(i));
    t.channel(2).memo("Kept");
    if (c.off >= 0) t.byte(c.off, c.before);
    list.push_back(jump(static_cast<int>(i) + 1));
    for (; col < c.col; ++col) list.push_back("key RIGHT");
    list.insert(list.end(), c.keys.begin(), c.keys.end());
  }
  list.push_back("!");
  b.write(d.file("song.rcp"));
  std::string out = d.file("out.rcp");
  auto m = in_list(d.file("song.rcp"), list, save_to(out));
  ASSERT_EQ(m.r.status, 0) << m.r.out;
  EXPECT_EQ(m.r.out.find("Sanitizer"), std::string::npos) << m.r.out;
  auto saved = rcp_tracks(file_bytes(out));
  ASSERT_GE(saved.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    const cell_case &c = all[first + i];
    int track = static_cast<int>(i) + 1;
    std::string shown = c.col == 5 ? memo_of(m.at(0), track) : cell(m.at(0), track, c.col);
    EXPECT_EQ(shown, c.shown) << c.name;
    if (c.after < 0) continue;
    EXPECT_EQ(static_cast<unsigned char>(saved[i].head[static_cast<std::size_t>(c.off)]), c.after) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, TrackCells,
                         ::testing::Range(0, static_cast<int>((cases().size() + PER_RUN - 1) / PER_RUN)));

}  // namespace
}  // namespace quil::test
