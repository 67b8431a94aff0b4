// The editor utilities take real Qt key events: "|" typed with Shift for a
// glide and its mode key, then R with its prompt fields filled in with
// Backspace, digits, a minus sign, Tab and lone Ctrl and Alt presses that
// change nothing, on the screen view.
#include <QKeyEvent>

#include <cstring>
#include <vector>

#include "console/key_buffer.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "host/screen_text.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

using key = qt_key;

const Qt::KeyboardModifiers NONE = Qt::NoModifier, SHIFT = Qt::ShiftModifier, CTRL = Qt::ControlModifier,
                            ALT = Qt::AltModifier;

std::vector<key> tap(int k, const char *text = "", Qt::KeyboardModifiers m = NONE) {
  return {{true, k, m, text}, {false, k, m, text}};
}

void send(X68kView *view, const key &k) {
  send_key(view, k);
}

void put_track(int t, const std::vector<u8> &events) {
  track = t;
  ASSERT_EQ(size_change(t, static_cast<int>(events.size())), 0);
  std::memcpy(trk[t], events.data(), events.size());
  tr_len[t] = static_cast<int>(events.size());
}

TEST(QtUtilityKeys, GlideAndReplicateTypedIntoTheEditor) {
  qt_app();
  core_setup();
  XQuil_key_reset();
  auto *view = new X68kView(1);
  view->show();
  put_track(1, {70, 48, 40, 64, 0xFD, 0, 0, 0, 0xFE, 0, 0, 0});
  put_track(0, {60, 10, 8, 64, 65, 10, 8, 64, 0xFE, 0, 0, 0});
  // Groups of keys, each sent once the editor waits for a key again.
  std::vector<std::vector<key>> groups(3);
  std::vector<key> *keys = &groups[0];
  auto add = [&](const std::vector<key> &k) { keys->insert(keys->end(), k.begin(), k.end()); };
  auto hold = [&](int k, Qt::KeyboardModifiers m) { keys->push_back({true, k, m, ""}); };
  auto let_go = [&](int k) { keys->push_back({false, k, NONE, ""}); };
  hold(Qt::Key_Shift, SHIFT);
  add(tap(Qt::Key_Bar, "|", SHIFT));
  let_go(Qt::Key_Shift);
  add(tap(Qt::Key_1, "1"));  // the mode, typed ahead of its question
  keys = &groups[1];
  add(tap(Qt::Key_R, "r"));
  add(tap(Qt::Key_Tab, "\t"));  // no use in a number field
  add(tap(Qt::Key_Backspace, "\b"));
  add(tap(Qt::Key_2, "2"));
  add(tap(Qt::Key_Return, "\r"));  // track 2
  add(tap(Qt::Key_Return, "\r"));  // TOP 1
  hold(Qt::Key_Control, CTRL);
  let_go(Qt::Key_Control);
  add(tap(Qt::Key_Return, "\r"));  // END 1
  add(tap(Qt::Key_Backspace, "\b"));
  add(tap(Qt::Key_3, "3"));
  add(tap(Qt::Key_Return, "\r"));  // TIMES 3
  hold(Qt::Key_Alt, ALT);
  let_go(Qt::Key_Alt);
  add(tap(Qt::Key_Minus, "-"));
  add(tap(Qt::Key_5, "5"));
  add(tap(Qt::Key_Return, "\r"));  // BIAS -5
  keys = &groups[2];
  add(tap(Qt::Key_Escape, "\x1b"));
  std::size_t sent = 0;
  ASSERT_TRUE(run_core_call([] { trk_ed(); },
                            [&] {
                              if (sent == groups.size() || XQuil_key_count() || !XQuil_core_idle()) return;
                              for (const key &k : groups[sent]) send(view, k);
                              ++sent;
                            }))
      << sent << " keys " << XQuil_key_count() << " idle " << XQuil_core_idle() << "\n" << screen_text();
  // Three copies of track 2's measure a fourth down, then the glide.
  std::vector<int> codes, steps;
  for (int p = 0; p < tr_len[0]; p += 4) {
    codes.push_back(trk[0][p]);
    steps.push_back(trk[0][p] < 0xF0 ? trk[0][p + 1] : 0);
  }
  EXPECT_EQ(codes, (std::vector<int>{65, 0xFD, 65, 0xFD, 65, 0xFD, 60, 62, 64, 65, 0xFE}));
  EXPECT_EQ(steps, (std::vector<int>{48, 0, 48, 0, 48, 0, 3, 3, 4, 10, 0}));
  delete view;
}

}  // namespace
}  // namespace quil::test
