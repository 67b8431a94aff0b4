// The rhythm pattern editor with real Qt key events into the screen view,
// where the keys reach the core otherwise than from quil2-script: F12 is
// KIGOU, Page Down and Page Up are the ROLL keys (with SHIFT as the Qt
// modifier key's own events), a keypad digit sets a level, ">" comes with
// SHIFT, CTRL+R and CTRL+C arrive as control characters without a key of
// their own, and CTRL+M as RETURN's character with CTRL held.
#include <QKeyEvent>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/fkey_strings.h"
#include "console/host_api.h"
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/config_tables.h"
#include "core/event_fixture.h"
#include "editor/track_editor.h"
#include "host/qt_requests.h"
#include "host/screen_text.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "ui/function_key_sets.h"
#include "ui/toolkit_screen.h"

namespace quil::test {
namespace {

struct press {
  int key;
  Qt::KeyboardModifiers mods;
  const char *text;
};

class QtRhythmKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app();
    qt_install_requests();
    core_setup();
    XQuil_reset_screen();
    XQuil_key_reset();
    fkey_clear();
    fnckey_install();
    _iocs_crtmod(16);
    _iocs_b_consol(0, 0, 95, 30);
    home2(0);
    edit_scr = 0;
    std::memset(rhyno, 0, sizeof rhyno);
    rhyno[0] = 36;
    rhyno[1] = 1;
    for (int k = 0; k < 10; ++k) rhy_vel[k] = static_cast<u8>(14 * k);
    trrhy[0] = 0x80;
    view = new X68kView(1);
    view->show();
  }
  void TearDown() override { delete view; }

  // The modifier keys pressed around the key, as a keyboard gives them.
  void key(const press &p) { tap_key(view, p.key, p.mods, p.text); }

  // Each step runs when the core waits for a key.
  using step = std::function<void()>;
  bool run(const std::function<void()> &fn, std::deque<step> steps) {
    return run_core_call(fn, [&] {
      if (steps.empty() || !XQuil_core_idle()) return;
      step next = steps.front();
      steps.pop_front();
      XQuil_core_active();
      next();
    });
  }
  step k(int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier, const char *text = "") {
    return [this, qt_key, mods, text] { key({qt_key, mods, text}); };
  }

  X68kView *view = nullptr;
};

// Screen row r as text.
std::string row(int r) {
  std::string all = screen_text();
  std::size_t at = 0;
  for (int i = 0; i < r; ++i) at = all.find('\n', at) + 1;
  return all.substr(at, all.find('\n', at) - at);
}

TEST_F(QtRhythmKeys, KeysOfAPcKeyboard) {
  // Measure 1: two steps of 12, measure 2 one of 48; bass drum at level 4.
  lay(0, {note(36, 12, 1, 56), note(36, 12, 1, 56), mend(), note(36, 48, 1, 56), mend()});
  std::string asked, second;
  const Qt::KeyboardModifiers SHIFT = Qt::ShiftModifier, CTRL = Qt::ControlModifier;
  std::deque<step> steps = {
      k(Qt::Key_F12),                               // KIGOU
      k(Qt::Key_5, Qt::KeypadModifier, "5"),         // level 5 from the keypad
      k(Qt::Key_Right),
      k(Qt::Key_Space, {}, " "),                     // level up
      k(Qt::Key_PageDown),                           // ROLL UP: measure 2
      [&] { second = row(5); },
      k(Qt::Key_Left),                               // the cursor kept step 2: back to 1
      k(Qt::Key_Greater, SHIFT, ">"),                // level up
      k(Qt::Key_R, CTRL, "\x12"),                    // CTRL-R: measure 1
      k(Qt::Key_C, CTRL, "\x03"),                    // CTRL-C: measure 2
      k(Qt::Key_PageUp, SHIFT),                      // SHIFT + ROLL DOWN: instruments 17-32
      k(Qt::Key_PageUp, SHIFT),                      // and back
      k(Qt::Key_PageUp),                             // ROLL DOWN: measure 1
      k(Qt::Key_M, CTRL, "\r"),                      // CTRL+M: asks where to play from
      [&] { asked = row(1); },
      k(Qt::Key_Escape, {}, "\x1b"),
      k(Qt::Key_Escape, {}, "\x1b"),                 // the rhythm editor
      k(Qt::Key_Escape, {}, "\x1b"),                 // the track editor
  };
  ASSERT_TRUE(run([] { trk_ed(); }, steps));
  EXPECT_EQ(second.substr(0, 11), "  MEAS=   2");
  EXPECT_EQ(asked.substr(0, 11), "START MEAS=");
  std::vector<ev> got = track_events(0);
  for (auto &e : got)
    if (e[0] == 0xFD) e = mend();
  std::vector<ev> want = {note(36, 12, 1, 70), note(36, 12, 1, 70), mend(), note(36, 48, 1, 70), mend(), end_ev()};
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace quil::test
