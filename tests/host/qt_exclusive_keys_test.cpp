// The exclusive editors with real Qt key events into the screen view, where
// the keys of a PC keyboard differ from the script's: "_" comes with SHIFT
// (so it inserts a new exclusive even on an exclusive line), "\" opens the
// existing one, SHIFT+RETURN inserts 0, "$" reads typed text, and the user
// exclusive memo goes through the line-input field.
#include <QKeyEvent>
#include <QLineEdit>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/host_api.h"
#include "console/fkey_strings.h"
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/event_fixture.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "host/qt_requests.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "special/exclusive.h"
#include "ui/function_key_sets.h"
#include "ui/toolkit_screen.h"

namespace quil::test {
namespace {

// One key as Qt delivers it: the modifier keys pressed around it.
struct press {
  int key;
  Qt::KeyboardModifiers mods;
  const char *text;
};

class QtExclusiveKeys : public ::testing::Test {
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
    view = new X68kView(1);
    view->show();
  }
  void TearDown() override {
    delete view;
    host.line_input = nullptr;
  }

  // The events of one press: the modifiers down, the key down and up, the
  // modifiers up.
  void key(const press &p) { tap_key(view, p.key, p.mods, p.text); }

  // Runs fn on a core thread; each time the core waits for a key the next
  // step runs: a press, or (while the line-input field is open) an action on
  // the field, which gets the field.
  using step = std::function<void(QLineEdit *)>;
  bool run(const std::function<void()> &fn, std::deque<step> steps) {
    return run_core_call(fn, [&] {
      if (steps.empty()) return;
      QLineEdit *field = dynamic_cast<QLineEdit *>(view->field());
      if (!field && !XQuil_core_idle()) return;
      if (field && !field->property("quil_seen").isNull()) return;  // already answered
      if (field) field->setProperty("quil_seen", true);
      step next = steps.front();
      steps.pop_front();
      XQuil_core_active();
      next(field);
    });
  }
  step k(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const char *text = "") {
    return [this, key, mods, text](QLineEdit *) { this->key({key, mods, text}); };
  }
  step chars(const char *text) {
    return [this, text](QLineEdit *) {
      for (const char *c = text; *c; ++c) {
        char s[2] = {*c, 0};
        int qk = *c >= 'a' && *c <= 'z' ? Qt::Key_A + (*c - 'a') : *c;
        bool upper = (*c >= 'A' && *c <= 'Z') || *c == '$';
        key({qk, upper ? Qt::ShiftModifier : Qt::NoModifier, s});
      }
    };
  }

  X68kView *view = nullptr;
};

const Qt::KeyboardModifiers SHIFT = Qt::ShiftModifier;

TEST_F(QtExclusiveKeys, UnderscoreWithShiftInsertsBackslashOpens) {
  lay(0, {note(60, 48, 40, 64)});
  std::deque<step> steps = {
      // "_" is SHIFT and minus: a new exclusive in front of the note.
      k(Qt::Key_Underscore, SHIFT, "_"),
      chars("41 "),
      // SHIFT+RETURN inserts 0.
      k(Qt::Key_Return, SHIFT, "\r"),
      // "$" reads text typed into its field.
      k(Qt::Key_Dollar, SHIFT, "$"),
      chars("Ab"),
      k(Qt::Key_Return, {}, "\r"),
      k(Qt::Key_Escape, {}, "\x1b"),
      // The cursor is on the note below the new line: up, and "\" opens it;
      // DEL takes its first byte.
      k(Qt::Key_Up),
      k(Qt::Key_Backslash, {}, "\\"),
      k(Qt::Key_Delete, {}, "\x7f"),
      k(Qt::Key_Escape, {}, "\x1b"),
      // On the exclusive line SHIFT+"_" (as every "_" of this keyboard)
      // inserts another one in front of it.
      k(Qt::Key_Underscore, SHIFT, "_"),
      chars("22 "),
      k(Qt::Key_Escape, {}, "\x1b"),
      k(Qt::Key_Escape, {}, "\x1b"),
  };
  ASSERT_TRUE(run([] { trk_ed(); }, steps));
  std::vector<ev> got;
  for (int p = 0; p < tr_len[0]; p += 4) got.push_back(event_at(0, p));
  std::vector<ev> want = {timed(0x98, 0, 0, 0), cont(0x22, 0xF7), timed(0x98, 0, 0, 0), cont(0x00, 0x41),
                          cont(0x62, 0xF7), note(60, 48, 40, 64), end_ev()};
  EXPECT_EQ(got, want);
}

TEST_F(QtExclusiveKeys, UserExclusiveMemoThroughTheLineField) {
  std::memset(user_exc_data, 0xF7, sizeof user_exc_data);
  std::deque<step> steps = {
      k(Qt::Key_Down),
      k(Qt::Key_Return, {}, "\r"),
      [](QLineEdit *f) {
        ASSERT_NE(f, nullptr);
        f->setText("Reset all");
        f->setModified(true);
        later([f] {
          QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
          QApplication::sendEvent(f, &e);
        });
      },
      k(Qt::Key_Right),
      k(Qt::Key_F1),
      k(Qt::Key_Escape, {}, "\x1b"),
  };
  ASSERT_TRUE(run([] { user_exc_as(0); }, steps));
  EXPECT_STREQ(user_exc_memo[1], "Reset all");
  EXPECT_EQ(user_exc_data[1][0], 0x80);
}

}  // namespace
}  // namespace quil::test
