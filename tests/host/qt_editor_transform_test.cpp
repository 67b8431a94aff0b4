// Real Qt key events into the screen view while the track editor runs on a
// thread of its own: the keys of the track transformations and the values
// typed at their prompts.
#include <QKeyEvent>

#include <vector>

#include "console/key_buffer.h"
#include "core/event_fixture.h"
#include "editor/track_editor.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"

namespace quil::test {
namespace {

using key = qt_key;
key down(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const char *text = "") { return {true, k, m, text}; }
key up(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const char *text = "") { return {false, k, m, text}; }
const Qt::KeyboardModifiers SHIFT = Qt::ShiftModifier;

std::vector<ev> track_events() {
  std::vector<ev> v;
  for (int p = 0; p < tr_len[0]; p += 4) v.push_back(event_at(0, p));
  return v;
}

TEST(QtEditorTransform, TransformationKeysAndTheirPrompts) {
  qt_app();
  XQuil_key_reset();
  auto *view = new X68kView(1);
  view->show();
  core_setup();
  const ev g4 = note(67, 0, 40), e4 = note(64, 0, 40), c4 = note(60, 48, 40);
  lay(0, {g4, e4, c4, mend(), note(62, 10), note(64, 38), mend(), note(62, 0), note(64, 48), mend()});
  mch[0] = 1;
  // Each step is sent once the editor waits for a key.
  const std::vector<std::vector<key>> steps = {
      // SHIFT+F1, mode U: the chord sorted up.
      {down(Qt::Key_Shift), down(Qt::Key_F1, SHIFT), up(Qt::Key_F1, SHIFT), up(Qt::Key_Shift)},
      {down(Qt::Key_U, {}, "u"), up(Qt::Key_U, {}, "u")},
      // Q, resolution 48, rate 100 (RETURN keeps it).
      {down(Qt::Key_Q, {}, "q"), up(Qt::Key_Q, {}, "q")},
      {down(Qt::Key_4, {}, "4"), down(Qt::Key_8, {}, "8"), down(Qt::Key_Return, {}, "\r")},
      {down(Qt::Key_Return, {}, "\r")},
      // SHIFT+^ (the character ~): measure 3 now equals measure 2.
      {down(Qt::Key_Shift), down(Qt::Key_AsciiTilde, SHIFT, "~"), up(Qt::Key_AsciiTilde, SHIFT, "~"),
       up(Qt::Key_Shift)},
      {down(Qt::Key_Escape)},
  };
  std::size_t next = 0;
  bool ended = run_core_call([] { trk_ed(); },
                             [&] {
                               if (next >= steps.size() || !XQuil_core_idle()) return;
                               for (const key &k : steps[next]) {
                                 send_key(view, k);
                               }
                               ++next;
                             });
  delete view;
  ASSERT_TRUE(ended) << "steps sent: " << next;
  EXPECT_EQ(next, steps.size());
  // Measure ends carry their numbers again after the editor's renumbering.
  std::vector<ev> want = {{60, 0, 40, 64}, e4, {67, 48, 40, 64}, {0xFD, 1, 0, 1}, note(62, 0), note(64, 48),
                          {0xFD, 1, 0, 2}, same(1), {0xFE, 0xFE, 0xFE, 0xFE}};
  std::vector<ev> got = track_events();
  for (ev &e : got)
    if (e[0] == 0xFC) e[2] &= 3, e[3] = 0;
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace quil::test
