// The window's redraw tick on the offscreen platform: compositing what the
// core changed and painting it into the view, at scale 1 and 2, for the
// whole screen and for one text row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <mutex>

#include "console/screen.h"
#include "host/x68k_view.h"

namespace {

QApplication *app() {
  static QApplication *a = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return a;
}

void tick(benchmark::State &state, int y0, int y1) {
  app();
  const int s = static_cast<int>(state.range(0));
  quil::X68kView view(s);
  // The view paints into an image as into the window's backing store.
  QImage store(view.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> hold(quil::sLock);
      quil::InvalTextInRect(0, y0, quil::SCREEN_W, y1);
    }
    view.timer_handler();
    const QRect dirty(0, y0 * s, quil::SCREEN_W * s, (y1 - y0) * s);
    view.render(&store, dirty.topLeft(), QRegion(dirty));
  }
}

void BM_TickWholeScreen(benchmark::State &state) { tick(state, 0, quil::SCREEN_H); }
void BM_TickOneRow(benchmark::State &state) { tick(state, 16, 32); }

BENCHMARK(BM_TickWholeScreen)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickOneRow)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
