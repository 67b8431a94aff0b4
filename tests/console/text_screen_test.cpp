// The text plane: string drawing and wrapping, console bookkeeping, fills,
// lines, reverse bands, row copies, user glyphs, palettes and compositing.
#include <gtest/gtest.h>

#include <string>

#include "console/backend.h"
#include "console_fixture.h"

namespace quil::test {
namespace {

using TextScreen = ScreenTest;

// Colour of the dots of a drawn glyph row: dots 0-3 stroke, 4-7 background.
TEST_F(TextScreen, GlyphDotsFollowAttribute) {
  // The low two bits of attr are the colour and 8 reverses the cell: 9 is 8 + 1, so the stroke
  // becomes 0 and the background 1.
  struct row {
    int attr, stroke, background;
  } rows[] = {{3, 3, 0}, {1, 1, 0}, {9, 0, 1}, {11, 0, 3}, {0, 0, 0}, {8, 0, 0}};
  for (const row &r : rows) {
    // No row expects the value 2, so a dot that the glyph failed to write would show up in the
    // counts.
    fill_text(2);
    _iocs_b_color(r.attr);
    _iocs_b_locate(0, 0);
    _iocs_b_print("A");
    EXPECT_EQ(count_text(0, 0, 3, 15, r.stroke), 64) << "attr " << r.attr;
    EXPECT_EQ(count_text(4, 0, 7, 15, r.background), 64) << "attr " << r.attr;
    EXPECT_EQ(text(8, 0), 2) << "the next cell is untouched";
  }
}

TEST_F(TextScreen, WrappingAtTheRightEdgeAndTheBottomRow) {
  // A full-width character at column 95 draws only its left half; the next
  // character goes to column 0 of the next row.
  _iocs_b_locate(95, 0);
  // The literal is split because B is a hex digit and would otherwise be read as part of the \x50
  // escape.
  _iocs_b_print("\x82\x50" "B");
  EXPECT_EQ(count_text(760, 0, 763, 15, 3), 64);
  EXPECT_EQ(sTextCells[1][0].b1, 'B');
  EXPECT_EQ(count_text(0, 16, 3, 31, 3), 64);
  EXPECT_EQ(sCursorX, 1);
  EXPECT_EQ(sCursorY, 1);

  // Past column 95 of row 31 the text continues at column 0 of row 31.
  _iocs_b_locate(94, 31);
  // X and Y take columns 94 and 95. Z overwrites the start of the same row, and nothing scrolls.
  _iocs_b_print("XYZ");
  EXPECT_EQ(sTextCells[31][94].b1, 'X');
  EXPECT_EQ(sTextCells[31][95].b1, 'Y');
  EXPECT_EQ(sTextCells[31][0].b1, 'Z');
  EXPECT_EQ(sCursorY, 31);
}

TEST_F(TextScreen, LeadBytesAndControlCodes) {
  struct row {
    const char *text;
    int cursor_x;  // after printing from column 10
    int wide;      // 1 when a 16-dot glyph was drawn at column 10
  } rows[] = {
      {"\x82", 11, 0},          // a lead byte at the end: a half-width blank
      {"\r\n", 12, 1},          // control codes: the full-width space
      {"\x82\x50", 12, 1},      // a two-byte character
      {"\x82\x20", 12, 1},      // a trail byte outside the ranges
      {"\xF0" "1", 11, 0},      // a small digit, 8 dots wide
      {"\xF0" "A", 11, 0},
      {"\xB1", 11, 0},          // half-width katakana
  };
  for (const row &r : rows) {
    XQuil_reset_screen();
    _iocs_b_locate(10, 2);
    _iocs_b_print(r.text);
    EXPECT_EQ(sCursorX, r.cursor_x) << r.text;
    // Column 10, row 2 starts at dot (80, 32). The test's glyphs, blanks included, have strokes in
    // the left four dots of each 8-dot half, so 4 * 16 = 64 dots prove that a glyph was drawn.
    EXPECT_EQ(count_text(80, 32, 83, 47, 3), 64) << r.text;
    EXPECT_EQ(count_text(88, 32, 91, 47, 3), r.wide ? 64 : 0) << r.text;
  }
}

TEST_F(TextScreen, SmallCharactersUseTheirOwnGlyphs) {
  // Bit 0 is the leftmost dot, so 0xF0 sets dots 4-7, the reverse of the other test glyphs. The
  // index counts 16 bytes per character from 0x20.
  std::memset(sSmallData + ('7' - 0x20) * 16, 0xF0, 16);
  _iocs_b_print("\xF0" "7");
  EXPECT_EQ(count_text(4, 0, 7, 15, 3), 64);
  EXPECT_EQ(count_text(0, 0, 3, 15, 0), 64);
}

TEST_F(TextScreen, PrintPositionBookkeeping) {
  EXPECT_EQ(_iocs_b_locate(-1, 0), 0);
  _iocs_b_locate(7, 3);
  EXPECT_EQ(_iocs_b_locate(-1, 0), (7 << 16) | 3);
  EXPECT_EQ(_iocs_b_locate(-1, 9), (7 << 16) | 3) << "x = -1 only asks";

  _iocs_b_locate(0, 5);
  char hundred[101];
  std::memset(hundred, 'a', 100);
  hundred[100] = 0;
  // From column 0 of row 5, 96 characters fill the row and 4 go on to row 6. The result packs the
  // column into the high word and the row into the low word.
  EXPECT_EQ(_iocs_b_print(hundred), (4 << 16) | 6);

  // A console window: positions are relative to it, and a console of no
  // width still moves on (width at least 1).
  _iocs_b_consol(80, 32, 19, 9);
  _iocs_b_locate(2, 1);
  EXPECT_EQ(sCursorX, 12);
  EXPECT_EQ(sCursorY, 3);
  _iocs_b_consol(0, 0, -1, -1);
  EXPECT_EQ(_iocs_b_print("xy"), 0);
}

TEST_F(TextScreen, PutmesLeavesThePrintPosition) {
  _iocs_b_consol(16, 16, 50, 10);
  _iocs_b_locate(3, 2);
  _iocs_b_color(1);
  // Column 40 and row 20 are screen positions, so the console origin is not added: 40 * 8 and 20 *
  // 16 are both dot 320. The cursor stays at 2 + 3, 1 + 2.
  _iocs_b_putmes(2, 40, 20, 0, "M");
  EXPECT_EQ(text(320, 320), 2);
  EXPECT_EQ(sCursorX, 5);
  EXPECT_EQ(sCursorY, 3);
  EXPECT_EQ(sTextColor, 1);
}

TEST_F(TextScreen, FillsAndClears) {
  struct row {
    int x, y, w, h;
    int x0, y0, x1, y1;  // the dots cleared
  } rows[] = {
      {320, 80, 128, 400, 320, 80, 447, 479},
      {527, 32, 767, 511, 527, 32, 767, 511},
      {-20, -5, 30, 10, 0, 0, 9, 4},
  };
  for (const row &r : rows) {
    fill_text(3);
    txerase(r.x, r.y, r.w, r.h);
    int area = (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
    EXPECT_EQ(count_text(r.x0, r.y0, r.x1, r.y1, 0), area) << r.x << "," << r.y;
    // The whole plane holds exactly as many zeros as the rectangle has dots, so none lies outside
    // it. In the third row -20 + 30 leaves only dots 0-9.
    EXPECT_EQ(count_text(0, 0, 767, 511, 0), area) << "nothing else cleared";
  }
  // The dots held 3 before, so plane 1 replaces the value and does not merge with it. The pattern
  // word 0x5555 has gaps, yet all 4 * 2 dots are written.
  txfillptr bar{1, 8, 8, 4, 2, 0x5555};
  _iocs_txfill(&bar);
  EXPECT_EQ(count_text(8, 8, 11, 9, 2), 8) << "plane 1 writes 2";
  fill_text(0);
  // This empties the changed rectangle, so what is checked next comes from the empty fill alone.
  XQuil_redraw(nullptr, nullptr, nullptr, nullptr);
  txerase(10, 10, 0, 5);
  EXPECT_TRUE(sTextInvalRect.empty()) << "an empty fill marks nothing";
}

TEST_F(TextScreen, ClearToEndOfScreenAndLine) {
  fill_text(3);
  XQuil_tlocate(10, 5);
  _iocs_b_clr_ed();
  EXPECT_EQ(text(79, 80), 3);
  EXPECT_EQ(text(80, 80), 0);
  EXPECT_EQ(text(0, 96), 0);
  EXPECT_EQ(text(767, 79), 3);
  // Row 5 is cleared only from column 10 on, and every row below it completely: 512 - 96 = 416
  // lines.
  EXPECT_EQ(count_text(0, 96, 767, 511, 0), 768 * 416);
}

TEST_F(TextScreen, LinesBoxAndReverseBand) {
  txxline(760, 10, 20, 0, 0xFFFF);
  EXPECT_EQ(count_text(0, 10, 767, 10, 1), 8) << "clipped at the right edge";
  txyline(5, 500, 40, 2, 0xAAAA);
  EXPECT_EQ(count_text(5, 0, 5, 511, 3), 12) << "solid, clipped at the bottom";
  txxline(0, 600, 10, 0, 1);
  // The outline has 2 * 10 + 2 * 5 dots less the 4 corners counted twice, which makes 26.
  tboxptr frame{1, 100, 100, 10, 5, 0};
  _iocs_txbox(&frame);
  EXPECT_EQ(count_text(100, 100, 109, 104, 2), 26);

  fill_text(0);
  // Only columns 94 and 95 of the four are on the screen, 16 * 16 = 256 dots, and reversing turns
  // 0 into 3.
  tcur(94, 3, 4, 0);
  EXPECT_EQ(count_text(752, 48, 767, 63, 3), 256) << "band clipped to the screen";
  tcur(94, 3, 4, 0);
  EXPECT_EQ(count_text(0, 0, 767, 511, 0), 768 * 512) << "reversing twice restores";
  tcur(0, 32, 2, 0);
  EXPECT_EQ(count_text(0, 0, 767, 511, 0), 768 * 512) << "a row below the screen";
  // edit_scr is global and is set back right after the call so that later tests are not shifted.
  // 56 columns are 448 dots, and the band is one column wide and two rows high.
  edit_scr = 1;
  tcury(0, 0, 2, 0);
  edit_scr = 0;
  EXPECT_EQ(count_text(448, 0, 455, 31, 3), 256) << "split screen moves 56 columns";
}

// Lines keep the cell record as fills do: a cell whose centre a line
// covers no longer shows its character; one the line only crosses off its
// centre still does.
TEST_F(TextScreen, LinesForgetTheCharactersWhoseCentreTheyCover) {
  // "AB" at row 2: A's centre is dot (4, 40), B's (12, 40).
  struct {
    const char *name;
    void (*draw)();
    const char *left;  // what row 2 still shows in columns 0 and 1
  } cases[] = {
      {"the rows erased line by line", [] { for (int y = 32; y < 48; ++y) XQuil_txxline(0, 0, y, 768, 0); }, ""},
      {"a line through the centre row", [] { XQuil_txxline(0, 0, 40, 768, 1); }, ""},
      {"a line through B's centre column", [] { XQuil_txyline(0, 12, 0, 512, 1); }, "A"},
      {"a box whose top edge passes B's centre", [] { XQuil_txbox(0, 12, 40, 100, 100, 1); }, "A"},
      {"a line above the centres", [] { XQuil_txxline(0, 0, 39, 768, 1); }, "AB"},
      {"a line beside B's centre", [] { XQuil_txyline(0, 11, 0, 512, 1); }, "AB"},
  };
  for (const auto &c : cases) {
    XQuil_reset_screen();
    _iocs_b_locate(0, 2);
    _iocs_b_print("AB");
    c.draw();
    std::string shown;
    // Only the cell record is read here, not the dots: b1 is 0 once the character has been
    // forgotten.
    for (int col = 0; col < 2; ++col)
      if (sTextCells[2][col].b1) shown += static_cast<char>(sTextCells[2][col].b1);
    EXPECT_EQ(shown, c.left) << c.name;
  }
}

TEST_F(TextScreen, RowCopies) {
  auto mark_rows = [] {
    // Each row holds its own number mod 4, so a copied row can be told from its neighbours, though
    // not from one four rows away.
    for (int r = 0; r < 32; ++r) std::memset(sTextVram + r * SCREEN_W * 16, r & 3, SCREEN_W * 16);
  };
  auto row_value = [this](int r) { return text(100, r * 16 + 7); };

  mark_rows();
  // Positions and counts are in rasters, four to a text row: 24 / 4 is row 6. Raster 252 would be
  // row 63, below the screen, and copies as zeros.
  _iocs_txrascpy((252 << 8) | 24, 4, 3);  // blank raster 252 to row 6
  EXPECT_EQ(row_value(6), 0);
  EXPECT_EQ(row_value(5), 1);
  EXPECT_EQ(row_value(7), 3);

  mark_rows();
  _iocs_txrascpy((28 << 8) | 24, 96, 3);  // rows 7-30 up to 6-29
  EXPECT_EQ(row_value(6), 3);
  EXPECT_EQ(row_value(29), 2);
  EXPECT_EQ(row_value(30), 2) << "the last source row keeps its contents";

  mark_rows();
  // 0x8000 selects the backward direction, where both positions name the last raster of a row. Row
  // 28 goes to 29 before 27 goes to 28; the other order would copy row 27 twice.
  _iocs_txrascpy(((4 * 28 + 3) << 8) | (4 * 29 + 3), 8, 0x8003);  // rows 27-28 down to 28-29
  EXPECT_EQ(row_value(29), 0);
  EXPECT_EQ(row_value(28), 3);
  EXPECT_EQ(row_value(27), 3);
  EXPECT_EQ(row_value(26), 2);

  mark_rows();
  // Sixteen rasters ask for four rows, but only row 0 is left to copy, so row 1 changes and
  // nothing else does.
  _iocs_txrascpy((3 << 8) | 7, 16, 0x8003);  // backward past row 0: clamped
  EXPECT_EQ(row_value(1), 0);
  EXPECT_EQ(row_value(2), 2);

  mark_rows();
  // Forty rasters are ten rows, and only rows 30 and 31 exist from raster 120 on.
  _iocs_txrascpy((200 << 8) | 120, 40, 3);  // blank source, destination limited
  EXPECT_EQ(row_value(30), 0);
  EXPECT_EQ(row_value(31), 0);
  EXPECT_EQ(row_value(29), 1);

  mark_rows();
  _iocs_txrascpy((120 << 8) | 124, 4, 3);  // row 30 to row 31
  EXPECT_EQ(row_value(31), 2);
}

TEST_F(TextScreen, UserGlyphs) {
  u8 pattern[32];
  for (int i = 0; i < 32; ++i) pattern[i] = static_cast<u8>(0x80 >> (i & 7));
  EXPECT_EQ(_iocs_defchr(8, 0x7621, pattern), 0);
  // A lead byte has 188 glyphs of 32 bytes each. The code 0x7621 is stored at Shift_JIS 0xEB9F,
  // with the bits of each byte reversed so that bit 0 is the leftmost dot.
  const u8 *g = sKanjiData + (sjis_glyph_row(0xEB) * 188 + sjis_glyph_col(0x9F)) * 32;
  for (int i = 0; i < 32; ++i) EXPECT_EQ(g[i], 1 << (i & 7)) << i;
  EXPECT_EQ(_iocs_defchr(8, 0x7721, pattern), 0);
  g = sKanjiData + (sjis_glyph_row(0xEC) * 188 + sjis_glyph_col(0x40)) * 32;
  EXPECT_EQ(g[0], 1);

  // Output left from earlier calls is discarded, so the comparison below sees only the message of
  // the refused definition.
  take_output();
  EXPECT_EQ(_iocs_defchr(8, 0x8140, pattern), -1);
  EXPECT_EQ(take_output(), "Non-definable character code 8140 [8140]\n");
}

TEST_F(TextScreen, PalettesAndColourWords) {
  EXPECT_EQ(_iocs_tpalet(1, 0x07C0), 0xFFC0);
  EXPECT_EQ(sTextPalette[1].r, 255);
  EXPECT_EQ(sTextPalette[1].g, 0);
  EXPECT_EQ(sTextPalette[1].b, 0);
  EXPECT_EQ(sTextPalette[1].a, 255);
  EXPECT_EQ(_iocs_tpalet(5, 0x0000), 0x07C0) << "the entry index is taken mod 4";
  // Here -2 is a colour and not a question: as the word 0xFFFE it sets every part to full, so red
  // goes from 0 to 255.
  EXPECT_EQ(_iocs_tpalet(2, -2), 0xF83E) << "the previous cyan";
  EXPECT_EQ(sTextPalette[2].r, 255);
  // Each part has five bits, green highest, then red and blue. In 0x7700 red is 28 and gives 28 *
  // 8 + 7 = 231, green is 14 and gives 119, and a part of 0 stays 0.
  EXPECT_EQ(_iocs_gpalet(2, 0x7700), 0x07C0);
  EXPECT_EQ(sGraphPalette[2].r, 231);
  EXPECT_EQ(sGraphPalette[2].g, 119);
  EXPECT_EQ(sGraphPalette[2].b, 0);
  EXPECT_EQ(_iocs_gpalet(18, 0), 0x7700 & ~1) << "the entry index is taken mod 16";
}

TEST_F(TextScreen, CompositeAndChangedRectangles) {
  int x0, y0, x1, y1;
  EXPECT_FALSE(XQuil_redraw(&x0, &y0, &x1, &y1)) << "nothing changed";

  sTextVram[0] = 1;   // yellow
  sGraphVram[0] = 1;  // blue
  sTextVram[1] = 0;
  sGraphVram[1] = 2;
  // The text and graphics rectangles are reported as one, from 0 to 2, and the right and bottom
  // edges are exclusive.
  InvalTextInRect(0, 0, 1, 1);
  InvalGraphInRect(1, 0, 2, 1);
  ASSERT_TRUE(XQuil_redraw(&x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(y1, 1);
  const rgba &white = sCompositeBitmap[0];
  EXPECT_EQ(white.r + white.g + white.b + white.a, 4 * 255) << "yellow OR blue";
  EXPECT_EQ(sCompositeBitmap[1].r, 255);
  EXPECT_EQ(sCompositeBitmap[1].g, 0);
  EXPECT_TRUE(sTextInvalRect.empty());
  EXPECT_FALSE(XQuil_redraw(nullptr, nullptr, nullptr, nullptr));

  InvalTextInRect(5, 5, 5, 10);
  InvalTextInRect(5, 5, 3, 10);
  EXPECT_TRUE(sTextInvalRect.empty()) << "no width: empty";
  InvalTextInRect(700, 500, 900, 600);
  ASSERT_TRUE(XQuil_redraw(&x0, &y0, &x1, &y1));
  EXPECT_EQ(x1, 768) << "clipped to the screen";
  EXPECT_EQ(y1, 512);

  // The lower page shows graphics lines 512-1023.
  sGraphVram[600 * GRAPH_W + 3] = 4;
  _iocs_home(0, 0, 512);
  XQuil_redraw(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(sCompositeBitmap[88 * SCREEN_W + 3].g, 255);
}

TEST_F(TextScreen, DrawingOutsideThePlanesIsClipped) {
  // Cursors and positions outside the planes draw nothing there.
  XQuil_tlocate(100, 40);
  XQuil_tputs("outside");
  XQuil_tlocate(-3, -1);
  XQuil_tputs("ab\x82\x50");
  XQuil_gputs(1020, 1015, "\x82\x50xyz");
  // The third character covers dots -4 to 3, so only its background is visible, and the fourth
  // starts at dot 4 with its stroke. That gives the 0 and the 15 checked below.
  XQuil_gputs(-20, -8, "abcd");
  EXPECT_EQ(count_text(0, 0, 767, 511, 0) + count_text(0, 0, 767, 511, 3), 768 * 512);
  EXPECT_EQ(graph(1023, 1023), 15);
  EXPECT_EQ(graph(4, 0), 15);
  EXPECT_EQ(graph(3, 0), 0);
}

TEST_F(TextScreen, HPrintColoursItsParts) {
  fill_text(3);
  _iocs_b_locate(4, 2);
  // The three parts get colours 3, 2 and 1, and an empty part takes no column: c follows ab at
  // column 6, dot 48, and the position ends at 4 + 3 = 7.
  H_PRINT("ab", "", "c");
  EXPECT_EQ(text(0, 32), 0) << "the row was cleared";
  EXPECT_EQ(text(32, 32), 3);
  EXPECT_EQ(text(48, 32), 1);
  EXPECT_EQ(text(56, 32), 0);
  EXPECT_EQ(_iocs_b_locate(-1, 0), (7 << 16) | 2);
  H_PRINT2("d", "e", "");
  EXPECT_EQ(text(56, 32), 3);
  EXPECT_EQ(text(64, 32), 2);
  EXPECT_EQ(text(767, 40), 0);
}

TEST_F(TextScreen, TextToGraphicsCopies) {
  struct row {
    bool two;
    int side, x0, x1;
  } rows[] = {{false, 0, 16, 303}, {false, 1, 464, 751}, {true, 0, 0, 223}, {true, 1, 304, 751}};
  for (const row &r : rows) {
    fill_text(2);
    _iocs_g_clr_on();
    r.two ? tg_copy2(r.side) : tg_copy(r.side);
    // The first count shows that the target area is filled, and the same total over the whole
    // cleared plane shows that no dot landed elsewhere.
    EXPECT_EQ(count_graph(r.x0, 608, r.x1, 991, 2), (r.x1 - r.x0 + 1) * 384);
    EXPECT_EQ(count_graph(0, 0, 1023, 1023, 2), (r.x1 - r.x0 + 1) * 384) << "nothing else";
  }
}

}  // namespace
}  // namespace quil::test
