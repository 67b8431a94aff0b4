// The track editor's pattern fields take real Qt key events: F3 and SHIFT +
// F3 pressed on the screen view, the pattern typed with Shift for ":" and
// capitals, Tab, Ctrl and Alt on their own changing nothing in the text.
#include <QKeyEvent>

#include <cstring>
#include <vector>

#include "console/key_buffer.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "support/core_env.h"
#include "transform/find_replace.h"

namespace quil::test {
namespace {

using key = qt_key;

const Qt::KeyboardModifiers NONE = Qt::NoModifier, SHIFT = Qt::ShiftModifier, CTRL = Qt::ControlModifier,
                            ALT = Qt::AltModifier;

// A key pressed and released, and a modifier's own press or release.
std::vector<key> tap(int k, const char *text = "", Qt::KeyboardModifiers m = NONE) {
  return {{true, k, m, text}, {false, k, m, text}};
}
key hold(int k, Qt::KeyboardModifiers m) { return {true, k, m, ""}; }
key let_go(int k) { return {false, k, NONE, ""}; }

void send(X68kView *view, const key &k) {
  send_key(view, k);
}

TEST(QtFindFields, PatternsTypedIntoTheEditor) {
  qt_app();
  core_setup();
  XQuil_key_reset();
  auto *view = new X68kView(1);
  view->show();
  track = 0;
  const u8 events[] = {60, 48, 40, 64, 64, 48, 40, 64, 62, 48, 40, 64, 0xFE, 0, 0, 0};
  ASSERT_EQ(size_change(0, sizeof events), 0);
  std::memcpy(trk[0], events, sizeof events);
  tr_len[0] = sizeof events;
  repl[0] = delt[0] = 0;
  // Groups of keys, each sent once the editor waits for a key again (a
  // command that changes the track discards keys typed ahead).
  std::vector<std::vector<key>> groups(3);
  std::vector<key> *keys = &groups[0];
  auto add = [&](const std::vector<key> &k) { keys->insert(keys->end(), k.begin(), k.end()); };
  add(tap(Qt::Key_F3));
  add(tap(Qt::Key_C, "c"));
  add(tap(Qt::Key_4, "4"));
  keys->push_back(hold(Qt::Key_Shift, SHIFT));
  add(tap(Qt::Key_Colon, ":", SHIFT));
  add(tap(Qt::Key_E, "E", SHIFT));
  keys->push_back(let_go(Qt::Key_Shift));
  add(tap(Qt::Key_Tab, "\t"));
  keys->push_back(hold(Qt::Key_Control, CTRL));
  keys->push_back(let_go(Qt::Key_Control));
  keys->push_back(hold(Qt::Key_Alt, ALT));
  keys->push_back(let_go(Qt::Key_Alt));
  add(tap(Qt::Key_4, "4"));
  add(tap(Qt::Key_Return, "\r"));
  // SHIFT + F3: the delete pattern.
  keys = &groups[1];
  keys->push_back(hold(Qt::Key_Shift, SHIFT));
  add(tap(Qt::Key_F3, "", SHIFT));
  keys->push_back(let_go(Qt::Key_Shift));
  add(tap(Qt::Key_D, "d"));
  add(tap(Qt::Key_4, "4"));
  add(tap(Qt::Key_Return, "\r"));
  keys = &groups[2];
  add(tap(Qt::Key_Escape, "\x1b"));
  std::size_t sent = 0;
  ASSERT_TRUE(run_core_call([] { trk_ed(); },
                            [&] {
                              if (sent == groups.size() || XQuil_key_count() || !XQuil_core_idle()) return;
                              for (const key &k : groups[sent]) send(view, k);
                              ++sent;
                            }));
  EXPECT_STREQ(repl, "c4:E4");
  EXPECT_STREQ(delt, "d4");
  const u8 want[] = {64, 48, 40, 64, 64, 48, 40, 64, 0xFE};
  ASSERT_EQ(tr_len[0], 12);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(trk[0][i], want[i]) << i;
  delete view;
}

}  // namespace
}  // namespace quil::test
