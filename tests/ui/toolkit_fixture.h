// A screen opened as start-up leaves it, with the program's function keys,
// and a core thread of its own: a toolkit routine runs there while the test
// types keys into the real key buffer once the routine waits for one, as a
// person at the keyboard would.
#pragma once
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "app/glyphs.h"
#include "console/fkey_strings.h"
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/settings.h"
#include "host/screen_text.h"
#include "support/core_env.h"
#include "ui/toolkit_screen.h"
#include "ui/function_key_sets.h"

namespace quil::test {

// X68000 codes of the keys the tests press.
enum : int {
  C_ESC = 0x011B, C_RET = 0x1D0D, C_TAB = 0x1009, C_BS = 0x0F08, C_SPACE = 0x3520,
  C_LEFT = 0x3B00, C_RIGHT = 0x3D00, C_UP = 0x3C00, C_DOWN = 0x3E00, C_HOME = 0x3600,
  C_DEL = 0x3700, C_CLR = 0x3F00, C_UNDO = 0x3A00, C_RUP = 0x3800, C_RDOWN = 0x3900,
  C_F1 = 0x6300, C_XF1 = 0x5500,
};

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core_setup();
    XQuil_reset_screen();
    XQuil_key_reset();
    fkey_clear();
    fnckey_install();
    _iocs_crtmod(16);
    _iocs_b_consol(0, 0, 95, 30);
    _iocs_b_color(3);
    _iocs_b_locate(0, 0);
    home2(0);
    edit_scr = 0;
    cmdflag = 0;
  }
  void TearDown() override {
    if (core_.joinable()) finish();
  }

  // Runs fn on the core thread.
  void start(std::function<void()> fn) {
    done_ = false;
    core_ = std::thread([this, fn] {
      fn();
      done_ = true;
    });
  }
  // Waits until the core waits for a key (or has finished).
  void settle() {
    for (int ms = 0; ms < 10000; ms += 5) {
      if (done_ || XQuil_core_idle()) return;
      nap(5);
    }
    std::fprintf(stderr, "the core did not wait for a key within 10 s\n");
    std::abort();
  }
  void key(int code) {
    settle();
    XQuil_queue_key(code);
    XQuil_core_active();
  }
  void type(const char *text) {
    for (; *text; ++text) key(static_cast<unsigned char>(*text));
  }
  // Modifier keys as the host reports them.
  static void mods(unsigned flags) {
    host_key_event e;
    e.kind = HOST_FLAGS_CHANGED;
    e.mods = flags;
    XQuil_key_event(e);
  }
  // Waits for the routine to end.
  void finish() {
    for (int ms = 0; !done_; ms += 5) {
      if (ms > 10000) {
        std::fprintf(stderr, "the toolkit routine did not end within 10 s\n");
        std::abort();
      }
      nap(5);
    }
    core_.join();
  }
  // Screen row r as text (96 cells).
  static std::string row(int r) {
    std::string all = screen_text();
    std::size_t at = 0;
    for (int i = 0; i < r; ++i) at = all.find('\n', at) + 1;
    return all.substr(at, all.find('\n', at) - at);
  }
  static int graph(int x, int y) { return sGraphVram[y * GRAPH_W + x] & 15; }
  static void nap(long ms) {
    timespec ts{0, ms * 1000000L};
    nanosleep(&ts, nullptr);
  }

  std::thread core_;
  std::atomic<bool> done_{false};
};

}  // namespace quil::test
