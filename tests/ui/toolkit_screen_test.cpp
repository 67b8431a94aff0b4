// The message line, the label bar, labels in the graphics plane and the
// text fields.
#include <cstring>
#include <string>

#include "console/dos_calls.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "toolkit_fixture.h"
#include "ui/toolkit_labels.h"

namespace quil::test {
namespace {

using ScreenKit = ToolkitTest;

// The message has to cover all 96 columns of row 1 even when the console is only the right part of
// the screen, and must leave the console position usable for a prompt when it is the whole screen.
TEST_F(ScreenKit, MessageLineIsScreenRowOneWhateverTheConsole) {
  _iocs_b_locate(0, 1);
  // Fills the row first, so the blanks expected after the message prove that old text is wiped: 18
  // characters and 78 blanks make 96.
  _iocs_b_print(std::string(96, 'x').c_str());
  _iocs_b_locate(0, 2);
  _iocs_b_print("row two");
  edit_scr = 1;
  cons_md(1);  // columns 56-95
  msg("Cannot write file.");
  EXPECT_EQ(row(1), "Cannot write file." + std::string(78, ' '));
  EXPECT_EQ(row(2).substr(0, 7), "row two") << "the line does not wrap into the rows below";
  msg_clr();
  EXPECT_EQ(row(1), std::string(96, ' '));

  // In the full console the print position follows the text, for prompts.
  edit_scr = 0;
  cons_md(0);
  msg("Page No.=");
  // "Page No.=" has nine characters, so the next print falls on column 9 of row 1.
  EXPECT_EQ(_iocs_b_locate(-1, 0), (9 << 16) | 1);
  msg(std::string(120, 'y').c_str());
  EXPECT_EQ(row(1), std::string(96, 'y'));
}

TEST_F(ScreenKit, MessageBeforeTheScreenOpensGoesToTheTerminal) {
  iswindowopened = 0;
  // Throws away output collected so far, so the text found below comes from this msg call.
  take_output();
  msg("Invalid file.");
  EXPECT_NE(take_output().find("Invalid file."), std::string::npos);
  // The flag is a global, so it is put back for whatever runs next.
  iswindowopened = 1;
}

// Samples labels from nine sets; every label fills exactly eight columns.
TEST_F(ScreenKit, LabelSets) {
  struct row_case {
    int set;
    int key;  // 0-based
    const char *label;
  } rows[] = {{0, 0, "  TOP   "}, {0, 9, " DOUBLE "}, {1, 5, "SET UNDO"}, {3, 9, "  EXIT  "},
              {4, 8, "EXC LOAD"}, {5, 3, "        "}, {6, 2, " RANDOM "}, {7, 9, "REX SAVE"},
              {8, 1, "  ppp   "}};
  // Labels start nine columns apart, except that the sixth is at 50 and not 47, which leaves a gap
  // in the middle of the bar.
  const int cols[10] = {2, 11, 20, 29, 38, 50, 59, 68, 77, 86};
  for (const auto &r : rows) {
    fnc_dis(r.set);
    std::string bar = row(31);
    EXPECT_EQ(bar.substr(cols[r.key], 8), r.label) << "set " << r.set;
    EXPECT_EQ(bar[0], r.set == 1 ? '*' : ' ') << "set " << r.set;
  }
  // Labels are reversed (colour 11): the cell background is lit.
  fnc_dis(0);
  // The index is the top left pixel of the first label, pixel row 496 and x 16.
  EXPECT_EQ(sTextVram[(31 * 16) * SCREEN_W + 2 * 8], 3);
}

TEST_F(ScreenKit, StepGateSetShowsThePresetPairs) {
  stgt_init();
  // Entries 0 to 9 hold the first numbers of the ten keys and 10 to 19 the second ones, so 9 and
  // 19 are the F10 pair. They are changed after stgt_init and before fnc_dis, which builds the
  // labels and definitions from them.
  stgt_tbl[9] = 7;
  stgt_tbl[19] = 255;
  fnc_dis(LABELS_STGT);
  std::string bar = row(31);
  EXPECT_EQ(bar.substr(2, 8), "192/188 ");
  EXPECT_EQ(bar.substr(29, 8), " 72/68  ");
  EXPECT_EQ(bar.substr(86, 8), "  7/255 ");
  // The keys: CLR, ST, next field, CLR, GT, stay; SHIFT: GT 0.
  const u8 f1[] = {12, '1', '9', '2', 15, 12, '1', '8', '8', 14, 0};
  EXPECT_EQ(std::memcmp(fnc_func, f1, sizeof f1), 0);
  // The 7 is filled up to three places with 0x5C, and the second number is 0 in place of 255. Each
  // key has 32 bytes, so F10 starts at 9 * 32.
  const u8 sf10[] = {12, 0x5C, 0x5C, '7', 15, 12, 0x5C, 0x5C, '0', 14, 0};
  EXPECT_EQ(std::memcmp(fnc_sfunc + 9 * 32, sf10, sizeof sf10), 0);
  fnc_dis(LABELS_VELOCITY);
  const u8 v1[] = {0x5C, 0x5C, '1', 13, 0};
  EXPECT_EQ(std::memcmp(fnc_func, v1, sizeof v1), 0);
  EXPECT_EQ(std::memcmp(fnc_sfunc, v1, sizeof v1), 0);
}

TEST_F(ScreenKit, ClearedBarAndLockMark) {
  mods(0);
  XQuil_queue_key(0x5A00);  // KANA toggles the lock state
  fnc_dis(0);
  // Column 47 lies in the gap between the fifth and sixth labels.
  EXPECT_EQ(row(31)[47], '*');
  fnc_dis(-1);
  EXPECT_EQ(row(31), std::string(96, ' '));
  // Ten keys of 32 bytes make 320, the whole of each definition table.
  u8 zero[320] = {};
  EXPECT_EQ(std::memcmp(fnc_func, zero, 320), 0);
  EXPECT_EQ(std::memcmp(fnc_sfunc, zero, 320), 0);
  fnc_dis(9);  // no such set: nothing drawn
  EXPECT_EQ(row(31), std::string(96, ' '));
}

TEST_F(ScreenKit, LabelsAndFields) {
  // The box is a pixel larger than its four cells: x 79 to 112, with y starting at 599 and 615
  // still inside.
  sdis(10, 600, "AB", 4, 15, 8);
  EXPECT_EQ(graph(79, 599), 8);
  EXPECT_EQ(graph(80 + 32, 615), 8);
  EXPECT_EQ(graph(80 + 33, 615), 0);
  EXPECT_EQ(graph(79, 598), 0);
  // Unlike sdis, nothing is drawn in the pixel row above the given y.
  sdis2(10, 700, "AB", 4, 15, 9);
  EXPECT_EQ(graph(79, 699), 0);
  EXPECT_EQ(graph(79, 700), 9);
  sdis3(10, 800, "AB", 4, 15, 10);
  EXPECT_EQ(graph(79, 807), 10);
  EXPECT_EQ(graph(79, 808), 0);

  tdis(5, 6, "text", 6, 1);
  EXPECT_EQ(row(6).substr(5, 7), "text   ");
  EXPECT_EQ(iocs_current_color, 3) << "colour 3 selected again";
  // Only "lon" is written over "text", so its last t remains and the row reads "lont".
  tdis(5, 6, "longer text", 3, -1);
  EXPECT_EQ(row(6).substr(5, 7), "lont   ") << "cut to the width; the cells after it stay";

  home2(512);
  EXPECT_EQ(scyp, 512);
  EXPECT_EQ(sGraphOrigin, 512);
  home2(0);
  EXPECT_EQ(sGraphOrigin, 0);
}

// edit_scr decides what cons_md(1) does, so it is set first: 1 gives 40 columns from 56, 0 the
// full 96.
TEST_F(ScreenKit, ConsoleAndUnusedHalf) {
  edit_scr = 1;
  cons_md(1);
  EXPECT_EQ(iocs_console_xtop, 56);
  EXPECT_EQ(iocs_current_console_width, 40);
  EXPECT_EQ(iocs_current_console_height, 31);
  cons_md(0);
  EXPECT_EQ(iocs_console_xtop, 0);
  EXPECT_EQ(iocs_current_console_width, 96);
  edit_scr = 0;
  cons_md(1);
  EXPECT_EQ(iocs_current_console_width, 96);

  // Paints the lower page so that cleared pixels show as 0 and untouched ones as 5.
  fill(0, 512, 767, 1023, 5);
  noed_cls();
  EXPECT_EQ(graph(312, 600), 5);
  EXPECT_EQ(graph(313, 544), 0);
  EXPECT_EQ(graph(767, 1001), 0);
  EXPECT_EQ(graph(400, 1002), 5);
  edit_scr = 1;
  // Painted again, since the first noed_cls left part of the page at 0.
  fill(0, 512, 767, 1023, 5);
  noed_cls();
  EXPECT_EQ(graph(0, 600), 0);
  EXPECT_EQ(graph(454, 600), 0);
  EXPECT_EQ(graph(455, 600), 5);
}

}  // namespace
}  // namespace quil::test
