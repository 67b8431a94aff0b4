// The rhythm assignment and the CM-64 controller driven by real Qt key
// events into the screen view: the keys whose host form differs from the
// script's (keypad plus, a shifted ">", control-U, Page Down, Shift+F5).
#include <QKeyEvent>

#include <cstring>
#include <string>
#include <vector>

#include "console/fkey_strings.h"
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/key_tables.h"
#include "console/screen.h"
#include "core/config_tables.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "host/screen_text.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "special/module_screens.h"
#include "special/rhythm_assign.h"
#include "support/core_env.h"
#include "support/midi_recorder.h"
#include "ui/function_key_sets.h"
#include "ui/toolkit_screen.h"

namespace quil::test {
namespace {

// One step: the events of a key as a keyboard gives them.
struct press {
  int key;
  Qt::KeyboardModifiers mods;
  const char *text;
};

class QtModuleScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app();
    core_setup();
    XQuil_reset_screen();
    XQuil_reset_key_bindings();
    XQuil_key_reset();
    fkey_clear();
    fnckey_install();
    _iocs_crtmod(16);
    _iocs_b_consol(0, 0, 95, 30);
    home2(0);
    edit_scr = 0;
    cmdflag = 0;
    keep = rcd_entry;
    rcd_entry.stop_entry = [] {};
    rcd->play_state = 0;
    rcd->out_port = 0;
    midi_record_start();
    view = new X68kView(1);
    view->show();
  }
  void TearDown() override {
    delete view;
    midi_record_stop();
    rcd_entry = keep;
    mdlflag = 0;
  }

  void send(QEvent::Type type, const press &p) {
    QKeyEvent e(type, p.key, p.mods, QString::fromUtf8(p.text));
    QApplication::sendEvent(view, &e);
  }
  // A key pressed with Shift or Control held when its modifiers say so;
  // release() lets go of all of it, once the core has taken the key (the
  // core reads the modifiers when it takes a key, as a hand holds them).
  void hold(const press &p) {
    if (p.mods & Qt::ShiftModifier) send(QEvent::KeyPress, {Qt::Key_Shift, Qt::ShiftModifier, ""});
    if (p.mods & Qt::ControlModifier) send(QEvent::KeyPress, {Qt::Key_Control, Qt::ControlModifier, ""});
    send(QEvent::KeyPress, p);
  }
  void release(const press &p) {
    send(QEvent::KeyRelease, p);
    if (p.mods & Qt::ControlModifier) send(QEvent::KeyRelease, {Qt::Key_Control, Qt::NoModifier, ""});
    if (p.mods & Qt::ShiftModifier) send(QEvent::KeyRelease, {Qt::Key_Shift, Qt::NoModifier, ""});
  }

  // Runs screen on a core thread; each step's key goes in once the core
  // waits for a key and is let go when the core has taken it; then look(i)
  // sees the screen the key left once the core waits again.
  bool run(const std::function<void()> &screen, const std::vector<press> &steps,
           const std::function<void(std::size_t)> &look) {
    std::size_t next = 0;
    enum { PRESS, RELEASE, LOOK } phase = PRESS;
    return run_core_call(screen, [&] {
      if (phase == RELEASE) {
        // As soon as the core has taken the key: a function key is read
        // from the held keys, and one held on would count again.
        if (XQuil_key_count() != 0) return;
        release(steps[next - 1]);
        phase = LOOK;
        return;
      }
      if (!XQuil_core_idle()) return;
      switch (phase) {
        case PRESS:
          if (next == steps.size()) return;
          hold(steps[next++]);
          phase = RELEASE;
          break;
        case RELEASE: break;
        case LOOK:
          look(next - 1);
          phase = PRESS;
          break;
      }
    });
  }

  static std::string row(int r) {
    std::string all = screen_text();
    std::size_t at = 0;
    for (int i = 0; i < r; ++i) at = all.find('\n', at) + 1;
    return all.substr(at, all.find('\n', at) - at);
  }

  X68kView *view = nullptr;
  rcd_entries keep{};
};

TEST_F(QtModuleScreens, RhythmAssignKeysFromTheKeyboard) {
  rhinit();
  for (int i = 0; i < 32; ++i) rhyno[2 * i] = 0;
  rhyno[0] = 40;
  const std::vector<press> steps = {
      {Qt::Key_Right, Qt::NoModifier, ""},          // the key field
      {Qt::Key_Plus, Qt::KeypadModifier, "+"},      // keypad plus: one up
      {Qt::Key_Greater, Qt::ShiftModifier, ">"},    // shifted ">": twelve up
      {Qt::Key_Minus, Qt::NoModifier, "-"},         // one down
      {Qt::Key_Escape, Qt::NoModifier, "\x1b"},     // the question
      {Qt::Key_N, Qt::NoModifier, "n"},             // no rewrite: left
  };
  std::vector<std::string> keys;
  ASSERT_TRUE(run([] { rhy_as(); }, steps, [&](std::size_t) { keys.push_back(row(13).substr(19, 9)); }));
  EXPECT_EQ(keys, (std::vector<std::string>{"  40 (E 2", "  41 (F 2", "  53 (F 3", "  52 (E 3", "  52 (E 3"}));
  EXPECT_EQ(rhyno[0], 52);
}

TEST_F(QtModuleScreens, Cm64KeysFromTheKeyboard) {
  mdlflag = 1;
  cminit();
  cm6_file[0] = 0;
  const std::vector<press> steps = {
      {Qt::Key_F2, Qt::NoModifier, ""},             // LA patches
      {Qt::Key_PageDown, Qt::NoModifier, ""},       // patches 65-128
      {Qt::Key_U, Qt::ControlModifier, "\x15"},     // sound test of patch 65
      {Qt::Key_F5, Qt::ShiftModifier, ""},          // the user timbre list
      {Qt::Key_Escape, Qt::NoModifier, "\x1b"},
      {Qt::Key_F10, Qt::NoModifier, ""},            // exit: the screen ends
  };
  std::vector<std::string> rows;
  std::vector<sent> test_note;
  ASSERT_TRUE(run([] { cm64_con(); }, steps, [&](std::size_t i) {
    rows.push_back(row(i == 3 ? 5 : 12).substr(0, 14));
    if (i == 2)
      for (const sent &m : midi_taken())
        if (m.bytes[0] != 0xF0 && (m.bytes[0] & 0xF0) != 0xB0) test_note.push_back(m);
    if (i == 1) midi_taken();
  }));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "000:A01       ");
  EXPECT_EQ(rows[1], "064:B01       ");
  // Patch 65 as a program on the receive channel of LA part 1 (channel 2).
  EXPECT_EQ(test_note, (std::vector<sent>{{0, {0xC1, 64}}, {0, {0x91, 60, 127}}, {0, {0x91, 60, 0}}})) << show(test_note);
  EXPECT_EQ(rows[3], "  USER TIMBRE ");
  EXPECT_EQ(rows[4], "064:B01       ") << "back on the patch page";
}

}  // namespace
}  // namespace quil::test
