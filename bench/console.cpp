// The emulated screen: recompositing, drawing a full row of text, and the
// redraw tick when nothing changed.
#include <benchmark/benchmark.h>

#include <cstring>

#include "console/backend.h"
#include "console/font.h"
#include "console/iocs.h"
#include "console/screen.h"

namespace {

using namespace quil;

void setup() {
  XQuil_reset_screen();
  // Every glyph byte becomes 01011010, half its bits set and half clear, so the cost of drawing
  // does not depend on a real font.
  std::memset(sFontData, 0x5A, sizeof sFontData);
  _iocs_crtmod(16);
}

void BM_FullRecomposite(benchmark::State &state) {
  setup();
  for (auto _ : state) {
    {
      // The inner block gives the lock up before XQuil_redraw is called, so this thread never
      // enters the redraw while holding sLock.
      std::lock_guard<std::mutex> hold(sLock);
      InvalTextInRect(0, 0, SCREEN_W, SCREEN_H);
    }
    benchmark::DoNotOptimize(XQuil_redraw(nullptr, nullptr, nullptr, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * SCREEN_W * SCREEN_H);
}
BENCHMARK(BM_FullRecomposite);

void BM_String96(benchmark::State &state) {
  setup();
  char row[97];
  // The wrap at 90 keeps the row in printable ASCII: i = 89 gives 'z' and i = 90 starts again at
  // '!', while a plain '!' + 95 would reach 128.
  for (int i = 0; i < 96; ++i) row[i] = static_cast<char>('!' + i % 90);
  row[96] = 0;
  for (auto _ : state) {
    XQuil_tlocate(0, 5);
    XQuil_tputs(row);
  }
  state.SetItemsProcessed(state.iterations() * 96);
}
BENCHMARK(BM_String96);

void BM_String96AndRedraw(benchmark::State &state) {
  setup();
  char row[97];
  std::memset(row, 'x', 96);
  row[96] = 0;
  for (auto _ : state) {
    XQuil_tlocate(0, 5);
    XQuil_tputs(row);
    benchmark::DoNotOptimize(XQuil_redraw(nullptr, nullptr, nullptr, nullptr));
  }
}
BENCHMARK(BM_String96AndRedraw);

void BM_UnchangedRedraw(benchmark::State &state) {
  setup();
  // Done before the timed loop so that what setup() changed does not count in the first tick.
  XQuil_redraw_all();
  for (auto _ : state) benchmark::DoNotOptimize(XQuil_redraw(nullptr, nullptr, nullptr, nullptr));
}
BENCHMARK(BM_UnchangedRedraw);

}  // namespace
