// The track editor's graphics view keys with real Qt key events into the
// screen view: CTRL+G as the Control key held around G (the platform's
// text is the control code), I and SHIFT+I for the data information.
#include <QKeyEvent>

#include <deque>
#include <functional>
#include <string>

#include "console/fkey_strings.h"
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/config_tables.h"
#include "core/event_fixture.h"
#include "core/settings.h"
#include "editor/track_editor.h"
#include "host/screen_text.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "ui/function_key_sets.h"
#include "ui/toolkit_screen.h"

namespace quil::test {
namespace {

class QtGraphicsView : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app();
    core_setup();
    XQuil_reset_screen();
    XQuil_key_reset();
    fkey_clear();
    fnckey_install();
    _iocs_crtmod(16);
    _iocs_b_consol(0, 0, 95, 30);
    home2(0);
    edit_scr = 0;
    grpmode = 0;
    tm_lag = 100;  // the view is drawn 10 ms after the last key
    view = new X68kView(1);
    view->show();
  }
  void TearDown() override {
    delete view;
    grpmode = 0;
  }

  // One press with the modifier keys pressed around it.
  void press(int key, Qt::KeyboardModifiers mods, const char *text) { tap_key(view, key, mods, text); }
  // Runs the editor; each time it waits for a key the next step runs.
  bool run(std::deque<std::function<void()>> steps) {
    return run_core_call([] { trk_ed(); }, [&] {
      if (steps.empty() || !XQuil_core_idle()) return;
      auto next = steps.front();
      steps.pop_front();
      XQuil_core_active();
      next();
    });
  }
  std::function<void()> k(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const char *text = "") {
    return [this, key, mods, text] { press(key, mods, text); };
  }
  // Keeps the screen as text and the mode, then presses the key.
  std::function<void()> look(std::string *screen, int *mode, std::function<void()> then) {
    return [screen, mode, then] {
      *screen = screen_text();
      *mode = grpmode;
      then();
    };
  }

  X68kView *view = nullptr;
};

bool has(const std::string &s, const char *part) { return s.find(part) != std::string::npos; }

TEST_F(QtGraphicsView, ControlGStepsTheModeAndIShowsTheDataInformation) {
  lay(0, {timed(0xEB, 0, 7, 90), note(60, 48, 40, 100), note(62, 48, 40, 100)});
  mch[0] = 1;
  std::string graph, page1, page2;
  int graph_mode = -1, page1_mode = -1, page2_mode = -1;
  const Qt::KeyboardModifiers CTRL = Qt::ControlModifier;
  ASSERT_TRUE(run({
      k(Qt::Key_G, CTRL, "\x07"),
      k(Qt::Key_G, CTRL, "\x07"),
      look(&graph, &graph_mode, k(Qt::Key_Down)),
      k(Qt::Key_I, Qt::NoModifier, "i"),
      look(&page1, &page1_mode, k(Qt::Key_I, Qt::ShiftModifier, "I")),
      look(&page2, &page2_mode, k(Qt::Key_Escape, Qt::NoModifier, "\x1b")),
  }));
  EXPECT_EQ(graph_mode, 2);
  EXPECT_TRUE(has(graph, "CONTROLLER GRAPHIC DISPLAY")) << graph;
  EXPECT_EQ(page1_mode, 0);
  EXPECT_FALSE(has(page1, "CONTROLLER GRAPHIC DISPLAY")) << page1;
  EXPECT_TRUE(has(page1, "P.INFO.1 /TR.: 1")) << page1;
  EXPECT_TRUE(has(page1, "VOLUME   :  90")) << page1;
  EXPECT_TRUE(has(page2, "P.INFO.2 /TR.: 1")) << page2;
}

}  // namespace
}  // namespace quil::test
