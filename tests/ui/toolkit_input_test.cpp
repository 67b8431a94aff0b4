// The line editor driven through the real key buffer: editing keys, every
// mode bit, the reported end codes, numeric fields and vinput.
#include <cstring>
#include <string>
#include <vector>

#include "console/host_requests.h"
#include "core/config_tables.h"
#include "toolkit_fixture.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_labels.h"

namespace quil::test {
namespace {

// One two-byte Shift_JIS character. An edit that handled a single byte of it would leave a broken
// half in the result.
const std::string KA = "\x82\xA9";

// Editing-key characters as the program's function keys give them.
enum : int { K_END = 16, K_START = 17, K_LINE_CLR = 12, K_NEXT = 15, K_STAY = 14 };

// Adds a one-call way to run the editor: the test gives text, mode and keys and gets back what the
// caller's buffer holds afterwards.
class LineEditor : public ToolkitTest {
 protected:
  // Queues the keys, then edits text with mode at column 10 of row 5.
  std::string edit(const std::string &text, int mode, const std::vector<int> &keys) {
    // The keys are queued before the editor starts, so sinput finds them waiting and can run on
    // the test's own thread. Each list has to finish with a key that ends the edit.
    for (int k : keys) XQuil_queue_key(k);
    // sinput edits the caller's buffer in place, so the text is copied into a block with room for
    // it to grow.
    char buf[300];
    std::strcpy(buf, text.c_str());
    _iocs_b_locate(10, 5);
    sinput(buf, mode);
    return buf;
  }
};

// Each row gives one start text, mode and key list, and the text expected in the buffer. The low
// byte of mode is the field width, so 0x1003 is three columns. In the first row RIGHT moves the
// cursor from 0 to 1 and '5' replaces the 2 of "120", giving "150"; with insert on, the same keys
// turn "12" into "152". In the $< row the marker is taken out, the cursor starts at index 2 and X
// replaces the c, giving "abXd".
TEST_F(LineEditor, EditingKeys) {
  struct row {
    const char *what;
    std::string text;
    int mode;
    bool insert;
    std::vector<int> keys;
    std::string out;
  } rows[] = {
      {"overwrite", "120", 0x1003, false, {C_RIGHT, '5', C_RET}, "150"},
      {"insert", "12", 0x1003, true, {C_RIGHT, '5', C_RET}, "152"},
      {"insert into a full field drops", "120", 0x1003, true, {'9', C_RET}, "120"},
      {"typing stops at the width", "ab", 3, false, {K_END, 'c', 'd', C_RET}, "abc"},
      {"RIGHT stops at the text end", "ab", 5, false, {C_RIGHT, C_RIGHT, C_RIGHT, 'c', C_RET}, "abc"},
      {"LEFT", "abc", 0x405, false, {C_LEFT, 'X', C_RET}, "abX"},
      {"start", "abc", 0x405, false, {K_START, 'X', C_RET}, "Xbc"},
      {"BS deletes before the cursor", "abc", 0x405, false, {C_BS, C_RET}, "ab"},
      {"BS deletes a whole pair", "a" + KA, 0x405, false, {C_BS, C_RET}, "a"},
      {"DEL deletes at the cursor", "abc", 5, false, {C_DEL, C_RET}, "bc"},
      {"DEL deletes a whole pair", KA + "b", 5, false, {C_DEL, C_RET}, "b"},
      {"LEFT steps over a pair", KA + "b", 0x405, false, {C_LEFT, C_LEFT, 'z', C_RET}, "zb"},
      {"overwriting a pair", "a" + KA + "b", 5, false, {C_RIGHT, 'z', C_RET}, "azb"},
      {"HOME cuts after the cursor", "abcd", 5, false, {C_RIGHT, C_HOME, C_RET}, "a"},
      {"UNDO cuts before the cursor", "abcd", 5, false, {C_RIGHT, C_RIGHT, C_UNDO, C_RET}, "cd"},
      {"CLR empties the field", "abc", 5, false, {C_CLR, 'z', C_RET}, "z"},
      {"without 0x100 SPACE is typed", "ab", 0x405, false, {C_SPACE, 'c', C_RET}, "ab c"},
      {"numeric field", "", 0x1005, false, {'1', 'x', 'G', 'f', 'H', ' ', C_RET}, "1fH"},
      {"numeric field ignores 0x5C", "", 0x1003, false, {0x5C, 0x5C, '5', C_RET}, "5"},
      {"0x1000 with 0x2000 is numeric", "", 0x3003, false, {'g', '1', C_RET}, "1"},
      {"0x400 starts at the end", "ab", 0x405, false, {'c', C_RET}, "abc"},
      {"0x800 starts empty", "abc", 0x805, false, {'x', C_RET}, "x"},
      {"0x800 left empty keeps the text", "abc", 0x805, false, {C_RET}, "abc"},
      {"0x800 cleared keeps the text", "abc", 0x805, false, {'x', C_BS, C_RET}, "abc"},
      {"blanks cut", "ab  ", 0x405, false, {C_RET}, "ab"},
      {"typed blanks cut", "ab", 0x405, false, {C_SPACE, C_RET}, "ab"},
      {"0x8000 keeps blanks", "ab  ", 0x8405, false, {C_RET}, "ab  "},
      {"0x10000 places the cursor at $<", "ab$<cd", 0x10008, false, {'X', C_RET}, "abXd"},
      {"ESC leaves the buffer", "abc", 5, false, {C_CLR, 'x', C_ESC}, "abc"},
      {"ESC keeps $< and blanks", "ab$< ", 0x10008, false, {'X', C_ESC}, "ab$< "},
      {"0x200 DOWN leaves the buffer", "ab", 0x205, false, {'x', C_DOWN}, "ab"},
      {"0x300 DOWN leaves the buffer", "ab", 0x305, false, {'x', C_DOWN}, "ab"},
      {"0x100 UP stores", "ab", 0x105, false, {'x', C_UP}, "xb"},
  };
  for (const row &r : rows) {
    XQuil_key_reset();
    // Set for every row, on or off, so that no row depends on the insert state the one before it
    // left.
    XQuil_set_insert(r.insert);
    EXPECT_EQ(edit(r.text, r.mode, r.keys), r.out) << r.what;
    // A count above 0 would mean the editor ended before it reached the row's last key, even if
    // the text happens to match.
    EXPECT_EQ(XQuil_key_count(), 0) << r.what << ": every key read";
  }
}

// Checks the two globals sinput leaves behind: es is 1 after ESC and 0 after the other ending
// keys, and ecode tells which way the field was left. In mode 0x105 SPACE gives 4 with the flag
// off and 13 with it on, where RET gives 4. DOWN gives 24 and es 0 in modes 0x105, 0x205 and 0x305
// alike, so these values do not show whether the text was stored.
TEST_F(LineEditor, EndCodes) {
  struct row {
    int mode;
    bool enter_on;
    int key;
    int es, ecode;
  } rows[] = {
      {5, false, C_RET, 0, 13},      {5, false, K_NEXT, 0, 4},     {5, false, K_STAY, 0, 14},
      {5, false, C_ESC, 1, 27},      {0x105, false, C_RIGHT, 0, 4}, {0x105, false, C_LEFT, 0, 19},
      {0x105, false, C_UP, 0, 5},    {0x105, false, C_DOWN, 0, 24}, {0x105, false, C_SPACE, 0, 4},
      {0x205, false, C_DOWN, 0, 24}, {0x305, false, C_DOWN, 0, 24},
      {0x105, true, C_SPACE, 0, 13}, {0x105, true, C_RET, 0, 4},    {0x105, true, K_NEXT, 0, 4},
      {5, true, C_RET, 0, 13},  // #ENTER=ON changes only fields that end on cursor keys
  };
  for (const row &r : rows) {
    XQuil_key_reset();
    cmdflag = r.enter_on ? u32{CMD_ENTER_ON} : u32{0};
    // Neither 7 in es nor 0 in ecode is expected by any row, so a row passes only when the edit
    // has set both.
    es = 7;
    ecode = 0;
    edit("ab", r.mode, {r.key});
    EXPECT_EQ(es, r.es) << std::hex << r.mode << " key " << r.key;
    EXPECT_EQ(ecode, r.ecode) << std::hex << r.mode << " key " << r.key;
  }
}

// Looks at the screen while the edit is still open, so sinput runs through start() and the test
// acts between settle() calls.
TEST_F(LineEditor, FieldIsHighlightedWhileEditing) {
  char buf[16] = "old";
  start([&] {
    _iocs_b_locate(20, 7);
    sinput(buf, 0x806);
  });
  settle();
  // A cell is 8 by 16 pixels, so column 20 of row 7 begins at x 160, y 112. The six-column box
  // reaches from x 159 to 209, and 210 is already outside.
  int x = 20 * 8, y = 7 * 16;
  EXPECT_EQ(graph(x - 1, y), 7);
  EXPECT_EQ(graph(x + 6 * 8 + 1, y + 15), 7);
  EXPECT_EQ(graph(x + 6 * 8 + 2, y), 0);
  EXPECT_EQ(row(7).substr(20, 6), "      ") << "0x800 shows an empty field";
  type("new");
  settle();
  EXPECT_EQ(row(7).substr(20, 6), "new   ");
  key(C_ESC);
  finish();
  EXPECT_EQ(row(7).substr(20, 6), "old   ") << "the caller's text is shown again";
  EXPECT_EQ(graph(x - 1, y), 0);
  EXPECT_EQ(graph(x + 6 * 8 + 1, y + 15), 0);
  // The position comes back with the column in the upper 16 bits and the row in the lower ones.
  EXPECT_EQ(_iocs_b_locate(-1, 0), (20 << 16) | 7) << "the cursor is back at the field";
}

// Text and graphics are shifted separately here. The console begins at column 56, so its column 3
// is screen column 59, while home2(512) moves only the graphics: the box is at y 512 + 64 = 576
// and the text stays in row 4. Mode 0x404 starts the cursor at the end, so '3' is added to "12".
TEST_F(LineEditor, FieldInTheRightHalfAndTheLowerPage) {
  edit_scr = 1;
  cons_md(1);
  home2(512);
  char buf[16] = "12";
  start([&] {
    _iocs_b_locate(3, 4);
    sinput(buf, 0x404);
  });
  settle();
  EXPECT_EQ(graph((56 + 3) * 8 - 1, 512 + 4 * 16), 7);
  EXPECT_EQ(row(4).substr(59, 4), "12  ");
  type("3");
  key(C_RET);
  finish();
  EXPECT_STREQ(buf, "123");
  EXPECT_EQ(graph((56 + 3) * 8 - 1, 512 + 4 * 16), 0);
}

// Does for vinput what LineEditor does for sinput: a number goes in and the edited number comes
// back.
class NumberInput : public LineEditor {
 protected:
  int number(int value, int mode, const std::vector<int> &keys) {
    for (int k : keys) XQuil_queue_key(k);
    _iocs_b_locate(10, 5);
    return vinput(value, mode);
  }
};

// Without 0x800 the keys work on the digits of the value: 120 loses its 0 to BS and '5' makes it
// 125. With 0x800 the field starts empty, and RETURN at once keeps the value. In the last two rows
// code 14 takes 7 as the new value and goes on editing, so a later ESC returns 7 and not the 5
// passed in.
TEST_F(NumberInput, Values) {
  struct row {
    const char *what;
    int value, mode;
    std::vector<int> keys;
    int out, es;
  } rows[] = {
      {"0, RETURN", 0, 0x904, {C_RET}, 0, 0},
      {"0, typed 48", 0, 0x904, {'4', '8', C_RET}, 48, 0},
      {"RETURN keeps the value", 120, 0x903, {C_RET}, 120, 0},
      {"ESC keeps the value", 120, 0x903, {'5', C_ESC}, 120, 1},
      {"no 0x800: the value is edited", 120, 0x303, {C_BS, '5', C_RET}, 125, 0},
      {"no 0x800: cleared is 0", 120, 0x303, {C_CLR, C_RET}, 0, 0},
      {"width limit", 0, 0x803, {'1', '2', '3', '4', C_RET}, 123, 0},
      {"negative", 0, 0x804, {'-', '1', '2', C_RET}, -12, 0},
      {"hex typed", 0, 0x2904, {'a', '0', C_RET}, 0xA0, 0},
      {"hex RETURN keeps", 0x7F, 0x2904, {C_RET}, 0x7F, 0},
      {"hex edited", 0x7F, 0x2002, {C_BS, 'e', C_RET}, 0x7E, 0},
      {"hex 0 is empty", 0, 0x2004, {C_RET}, 0, 0},
      {"code 14 stays in the field", 5, 0x904, {'7', K_STAY, '9', C_RET}, 9, 0},
      {"code 14, then ESC", 5, 0x904, {'7', K_STAY, C_ESC}, 7, 1},
  };
  for (const row &r : rows) {
    XQuil_key_reset();
    EXPECT_EQ(number(r.value, r.mode, r.keys), r.out) << r.what;
    EXPECT_EQ(es, r.es) << r.what;
  }
}

TEST_F(NumberInput, ZeroShowsAnEmptyFieldAndHexShowsDigits) {
  // Starts at -1 so that the 0 expected below can only come from vinput. It is read after
  // finish(), when the edit is over.
  int got = -1;
  start([&] {
    _iocs_b_locate(0, 3);
    got = vinput(0, 0x304);
  });
  settle();
  EXPECT_EQ(row(3).substr(0, 4), "    ");
  key(C_RET);
  finish();
  EXPECT_EQ(got, 0);

  start([&] {
    _iocs_b_locate(0, 3);
    // 0x2000 selects hexadecimal and the low byte 4 the width, so 0x0A5 appears as "A5" and two
    // blanks.
    got = vinput(0x0A5, 0x2304);
  });
  settle();
  EXPECT_EQ(row(3).substr(0, 4), "A5  ") << "leading zeros stripped";
  key(C_RET);
  finish();
  EXPECT_EQ(got, 0xA5);
}

// One key press can serve two fields, because the part of its definition not yet read stays
// pending for the next vinput call. The table has to be filled by stgt_init before fnc_dis turns
// it into key definitions.
TEST_F(NumberInput, ProgrammedFunctionKeysTypeThePresets) {
  stgt_init();
  fnc_dis(LABELS_STGT);
  // F1 types CLR, the ST, next field; CLR, the GT, stay in the field.
  XQuil_queue_key(C_F1);
  // Reads CLR, 1, 9, 2 and the next-field code, which ends this call with ecode 4. CLR, 188 and
  // code 14 are left for the call below.
  EXPECT_EQ(number(48, 0x904, {}), 192);
  EXPECT_EQ(ecode, 4);
  XQuil_queue_key(C_RET);  // read after the rest of F1
  // Code 14 takes 188 but keeps the field open, so the queued RETURN is needed to end the call.
  EXPECT_EQ(number(45, 0x904, {}), 188);
  EXPECT_EQ(XQuil_key_count(), 0);

  // With SHIFT the GT is 0; the blanks of "  0" reach the field as 0x5C.
  mods(HOST_SHIFT);
  // Function-key codes are 0x100 apart, so F1 + 0x300 is the fourth key, whose pair is 72/68.
  // SHIFT changes only the second number.
  XQuil_queue_key(C_F1 + 0x300);  // F4
  EXPECT_EQ(number(48, 0x904, {}), 72);
  XQuil_queue_key(C_RET);
  EXPECT_EQ(number(45, 0x904, {}), 0);
  mods(0);

  // Velocity presets: the number and RETURN.
  fnc_dis(LABELS_VELOCITY);
  XQuil_queue_key(C_F1 + 0x200);  // F3: 29
  EXPECT_EQ(number(64, 0x803, {}), 29);
  EXPECT_EQ(ecode, 13);

  // After the bar is cleared the keys type nothing.
  fnc_dis(-1);
  XQuil_queue_key(C_F1);
  XQuil_queue_key(C_RET);
  // F1 adds no characters, so RETURN meets an untouched empty field and 64 is kept.
  EXPECT_EQ(number(64, 0x803, {}), 64);
}

}  // namespace
}  // namespace quil::test
