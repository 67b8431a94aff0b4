// A freshly opened screen with a recognisable font: every glyph row is 0x0F
// (dots 0-3 set, dots 4-7 clear), so drawn cells can be told from blank ones.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "console/font.h"
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/screen.h"
#include "support/core_env.h"

namespace quil::test {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core_setup();
    XQuil_reset_screen();
    std::memset(sFontData, 0x0F, sizeof sFontData);
    std::memset(sKanjiData, 0x0F, sizeof sKanjiData);
    std::memset(sSmallData, 0x0F, sizeof sSmallData);
    _iocs_crtmod(16);
    _iocs_b_consol(0, 0, 95, 31);
    _iocs_b_color(3);
    _iocs_b_locate(0, 0);
    XQuil_redraw(nullptr, nullptr, nullptr, nullptr);
  }
  static int text(int x, int y) { return sTextVram[y * SCREEN_W + x]; }
  static int graph(int x, int y) { return sGraphVram[y * GRAPH_W + x]; }
  // Number of dots of the text plane in the rectangle holding value v.
  static int count_text(int x0, int y0, int x1, int y1, int v) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += text(x, y) == v;
    return n;
  }
  static int count_graph(int x0, int y0, int x1, int y1, int v) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += graph(x, y) == v;
    return n;
  }
  static void fill_text(int v) { std::memset(sTextVram, v, sizeof sTextVram); }
};

}  // namespace quil::test
