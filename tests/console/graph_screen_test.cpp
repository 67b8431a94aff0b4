// The graphics plane: lines, boxes, fills, palette, home and strings.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/backend.h"
#include "console_fixture.h"

namespace quil::test {
namespace {

using GraphScreen = ScreenTest;
using dots = std::set<std::pair<int, int>>;

// Collects the nonzero dots of the whole plane, including strays far from the shape. Dots drawn in
// colour 0 cannot be seen this way, so the tests that use it draw in other colours.
dots drawn() {
  dots d;
  for (int y = 0; y < GRAPH_H; ++y)
    for (int x = 0; x < GRAPH_W; ++x)
      if (sGraphVram[y * GRAPH_W + x]) d.insert({x, y});
  return d;
}

TEST_F(GraphScreen, LinesWriteOneDotPerStep) {
  // The endpoints are included, the direction does not matter, and dots left of the plane are
  // dropped: from (-2, 0) to (1, 0) two dots remain.
  struct row {
    int x0, y0, x1, y1;
    dots want;
  } rows[] = {
      {10, 10, 10, 10, {{10, 10}}},
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {5, 9, 5, 2, {{5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
      {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {-2, 0, 1, 0, {{0, 0}, {1, 0}}},
  };
  for (const row &r : rows) {
    _iocs_g_clr_on();
    // line ignores its last argument: 0xAAAA would leave gaps, yet a solid line is expected.
    // Colour 17 is stored as 1.
    line(r.x0, r.y0, r.x1, r.y1, 17, 0xAAAA);
    EXPECT_EQ(drawn(), r.want) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
    EXPECT_EQ(graph(r.want.begin()->first, r.want.begin()->second), 1) << "colour taken mod 16";
  }
  // A line marks its bounding rectangle, right and bottom exclusive.
  _iocs_g_clr_on();
  // Redrawing after the clear empties the marked area, so the rectangle below comes from this line
  // alone: x 5 to 5 gives width 1, y 2 to 9 gives height 8.
  XQuil_redraw(nullptr, nullptr, nullptr, nullptr);
  line(5, 9, 5, 2, 4, 0);
  EXPECT_EQ(sGraphInvalRect.x, 5);
  EXPECT_EQ(sGraphInvalRect.y, 2);
  EXPECT_EQ(sGraphInvalRect.w, 1);
  EXPECT_EQ(sGraphInvalRect.h, 8);
}

TEST_F(GraphScreen, StyledLinesDrawTheirPatternAnchoredToThePlane) {
  // The highest bit of the style belongs to coordinate 0, and the pattern repeats every 16 dots
  // along the line's longer direction. It does not start at the line's first point: with 0xAAAA a
  // line from x = 1 draws 2 and 4. With 0xC000, columns 16 and 17 use the same bits as 0 and 1.
  struct row {
    int x0, y0, x1, y1, style;
    dots want;
  } rows[] = {
      {0, 0, 7, 0, 0xAAAA, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}},
      {1, 0, 4, 0, 0xAAAA, {{2, 0}, {4, 0}}},
      {4, 0, 1, 0, 0xAAAA, {{4, 0}, {2, 0}}},
      {14, 3, 18, 3, 0xC000, {{16, 3}, {17, 3}}},
      {5, 0, 5, 7, 0xCCCC, {{5, 0}, {5, 1}, {5, 4}, {5, 5}}},
      {0, 0, 3, 1, 0xFFFF, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {3, 3, 3, 3, 0x7FFF, {{3, 3}}},
  };
  for (const row &r : rows) {
    _iocs_g_clr_on();
    line_style(r.x0, r.y0, r.x1, r.y1, 6, r.style);
    EXPECT_EQ(drawn(), r.want) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1 << " " << r.style;
  }
}

TEST_F(GraphScreen, LongShallowLinesKeepTheirStepping) {
  // The line falls 7 rows over 1000 columns, so the stepping error builds up slowly. Each column
  // must hold exactly one dot, and y may never go back before it ends at 7.
  line(0, 0, 1000, 7, 3, 0);
  int count = 0, last_y = 0;
  for (int x = 0; x <= 1000; ++x) {
    int ys = 0, y_at = -1;
    for (int y = 0; y < 10; ++y)
      if (graph(x, y)) ++ys, y_at = y;
    ASSERT_EQ(ys, 1) << "one dot in column " << x;
    EXPECT_GE(y_at, last_y);
    last_y = y_at;
    ++count;
  }
  EXPECT_EQ(last_y, 7);
}

TEST_F(GraphScreen, Boxes) {
  // The left and top edges lie outside the plane, so just the right and bottom edges appear: 6 + 6
  // dots less the shared corner, 11 in all.
  box(-5, -5, 5, 5, 7, 0xFFFF);
  dots want;
  for (int i = 0; i <= 5; ++i) want.insert({i, 5}), want.insert({5, i});
  EXPECT_EQ(drawn(), want);

  _iocs_g_clr_on();
  XQuil_redraw(nullptr, nullptr, nullptr, nullptr);
  box(100, 908, 763, 900, 2, 0xFFFF);
  EXPECT_EQ(count_graph(100, 908, 763, 908, 2), 664);
  EXPECT_EQ(count_graph(100, 900, 763, 900, 2), 664);
  // With y running from 908 up to 900 the vertical sides are not drawn: two rows of 763 - 100 + 1
  // = 664 dots are everything on the plane.
  EXPECT_EQ(drawn().size(), 2u * 664);
  // The dots written are marked, though the corners came reversed.
  EXPECT_EQ(sGraphInvalRect.x, 100);
  EXPECT_EQ(sGraphInvalRect.y, 900);
  EXPECT_EQ(sGraphInvalRect.w, 664);
  EXPECT_EQ(sGraphInvalRect.h, 9);
}

TEST_F(GraphScreen, Fills) {
  // Fills are clipped to the plane: the second row covers x 0 to 1023 and y 1000 to 1023, or 24576
  // dots. Unlike box, a fill with reversed corners draws nothing. Colour -1 is reduced to 15.
  struct row {
    int x0, y0, x1, y1, color;
    int fx0, fy0, fx1, fy1;  // the dots filled, or fx0 = -1 for none
  } rows[] = {
      {0, 544, 767, 1023, 0, 0, 544, 767, 1023},
      {-10, 1000, 2000, 1100, 5, 0, 1000, 1023, 1023},
      {10, 10, 5, 20, 3, -1, 0, 0, 0},
      {7, 7, 7, 7, -1, 7, 7, 7, 7},
  };
  for (const row &r : rows) {
    // The background 9 differs from each fill colour in the table, so untouched dots can be
    // counted afterwards and a spill outside the rectangle is noticed.
    std::memset(sGraphVram, 9, sizeof sGraphVram);
    fill(r.x0, r.y0, r.x1, r.y1, r.color);
    int c = r.color & 15;
    if (r.fx0 < 0) {
      EXPECT_EQ(count_graph(0, 0, 1023, 1023, 9), GRAPH_W * GRAPH_H);
      continue;
    }
    int area = (r.fx1 - r.fx0 + 1) * (r.fy1 - r.fy0 + 1);
    EXPECT_EQ(count_graph(r.fx0, r.fy0, r.fx1, r.fy1, c), area) << r.x0 << "," << r.y0;
    EXPECT_EQ(count_graph(0, 0, 1023, 1023, 9), GRAPH_W * GRAPH_H - area);
  }
}

TEST_F(GraphScreen, HomePaletteAndClear) {
  // The origin is one of two pages: y of 512 or more selects 512, anything lower tested here
  // selects 0.
  struct row {
    int y, origin;
  } rows[] = {{600, 512}, {512, 512}, {511, 0}, {0, 0}};
  for (const row &r : rows) {
    _iocs_home(0, 0, r.y);
    EXPECT_EQ(sGraphOrigin, r.origin) << r.y;
  }
  _iocs_gpalet(0, 0);
  fill(0, 0, 20, 20, 6);
  _iocs_g_clr_on();
  EXPECT_EQ(count_graph(0, 0, 1023, 1023, 0), GRAPH_W * GRAPH_H);
  EXPECT_EQ(sGraphPalette[0].a, 255) << "the palette is kept; entry 0 is now opaque black";
  // The palette change reaches the composite picture when it is redrawn; dot 5 was cleared to
  // colour 0 and must now be opaque black.
  XQuil_redraw_all();
  EXPECT_EQ(sCompositeBitmap[5].a, 255);
  EXPECT_EQ(sCompositeBitmap[5].r, 0);
  EXPECT_EQ(point(0, 0), 0);
}

TEST_F(GraphScreen, StringsDrawOnlyTheirStrokes) {
  std::memset(sGraphVram, 4, sizeof sGraphVram);
  // Each glyph row sets dots 0 to 3 of 8, so "a" fills x 501 to 504 over 16 rows, 64 dots, and "b"
  // starts 8 dots later at 509. The scale arguments of 2 do not enlarge the text.
  symbol(501, 40, "ab", 2, 2, 0, 15, 0);
  EXPECT_EQ(count_graph(501, 40, 504, 55, 15), 64) << "normal size";
  EXPECT_EQ(count_graph(505, 40, 508, 55, 4), 64) << "clear dots keep their value";
  EXPECT_EQ(count_graph(509, 40, 512, 55, 15), 64);
  EXPECT_EQ(count_graph(517, 40, 520, 55, 15), 0);
  // From y = 1016 just 8 of the 16 glyph rows fit on the plane, so 4 * 8 = 32 dots are drawn. They
  // hold 18 mod 16 = 2, while sGraphColor keeps the unreduced 18.
  g_print(0, 1016, "x", 18);
  EXPECT_EQ(sGraphColor, 18) << "the colour stays in force";
  EXPECT_EQ(count_graph(0, 1016, 3, 1023, 2), 32);
}

}  // namespace
}  // namespace quil::test

namespace quil::test {
namespace {

// Graphics text and the lines and boxes drawn over it: as in the text
// plane, a cell whose centre is drawn on no longer shows its character.
TEST_F(GraphScreen, LinesForgetTheTextWhoseCentreTheyCover) {
  // "AB" at dot (0, 0): A's cell centre is (4, 8), B's (12, 8).
  struct {
    const char *name;
    void (*draw)();
    // The characters still recorded after drawing. The slanted line runs through (12, 8), B's
    // centre, and misses A's; the line at y = 9 crosses both cells one row below their centres, so
    // both stay.
    const char *left;
  } cases[] = {
      {"a line through the centre row", [] { XQuil_gline(0, 8, 1023, 8, 3); }, ""},
      {"a slanted line through B's centre", [] { XQuil_gline(10, 6, 14, 10, 3); }, "A"},
      {"a box with B's centre on its edge", [] { XQuil_gbox(12, 8, 200, 200, 3); }, "A"},
      {"a line below the centres", [] { XQuil_gline(0, 9, 1023, 9, 3); }, "AB"},
  };
  for (const auto &c : cases) {
    // Each case starts from a reset screen, or the cells forgotten in one case would affect the
    // next.
    XQuil_reset_screen();
    XQuil_gputs(0, 0, "AB");
    c.draw();
    std::string shown;
    // A cell whose b1 is 0 no longer holds a character and adds nothing to the string.
    for (int col = 0; col < 2; ++col)
      if (sGraphCells[0][col].b1) shown += static_cast<char>(sGraphCells[0][col].b1);
    EXPECT_EQ(shown, c.left) << c.name;
  }
}

}  // namespace
}  // namespace quil::test
