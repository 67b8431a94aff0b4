// Real Qt key events into the screen view while the track editor runs on a
// thread of its own: CTRL + Tab sets a tag and SHIFT + Tab (Qt's Backtab)
// jumps to it from another track, whose cursor is kept; "}" and "{" typed
// with Shift open the presets and the part assignment, where Shift + "+"
// steps a preset by twelve; the tone list, the special events and the
// recording filter take Page Down, Tab, Shift with a letter and the minus
// key.
#include <QKeyEvent>

#include <cstring>
#include <functional>
#include <vector>

#include "console/key_buffer.h"
#include "core/config_tables.h"
#include "core/event_fixture.h"
#include "core/record_filter.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "host/screen_text.h"
#include "host/x68k_view.h"
#include "special/pick_lists.h"
#include "special/rec_filter.h"
#include "special/sound_test.h"
#include "special/tone_list.h"
#include "ui/toolkit_screen.h"
#include "qt_fixture.h"

namespace quil::test {
namespace {

using key = qt_key;
const Qt::KeyboardModifiers NONE = Qt::NoModifier, SHIFT = Qt::ShiftModifier, CTRL = Qt::ControlModifier;

std::vector<key> tap(int k, const char *text = "") { return {{true, k, NONE, text}, {false, k, NONE, text}}; }
// A key pressed and released while a modifier key is held.
std::vector<key> with(int mod_key, Qt::KeyboardModifiers m, int k, const char *text = "") {
  return {{true, mod_key, m, ""}, {true, k, m, text}, {false, k, m, text}, {false, mod_key, NONE, ""}};
}

std::vector<key> and_then(std::vector<key> a, const std::vector<key> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs core on the core thread and sends each step once the core waits
// for a key; *sent counts the steps sent. False when core did not end.
bool drive(X68kView *view, const std::function<void()> &core, const std::vector<std::vector<key>> &steps,
           std::size_t *sent) {
  *sent = 0;
  return run_core_call(core, [&] {
    if (*sent >= steps.size() || XQuil_key_count() || !XQuil_core_idle()) return;
    for (const key &k : steps[*sent]) {
      send_key(view, k);
    }
    ++*sent;
  });
}

std::vector<s32> tag_words(int i) {
  s32 w[3];
  std::memcpy(w, tag[i], sizeof w);
  return {w[0], w[1], w[2]};
}

TEST(QtLists, TagsPresetsAndPartsFromTheEditor) {
  qt_app();
  XQuil_key_reset();
  auto *view = new X68kView(1);
  view->show();
  core_setup();
  lay(2, {note(72, 48), mend(), note(74, 24), note(76, 24)});
  lay(0, {note(60, 48), mend(), note(62, 48)});
  mch[0] = 1;
  mch[2] = 3;
  stgt_init();
  asin_init();
  // Each step is sent once the editor waits for a key.
  const std::vector<std::vector<key>> steps = {
      with(Qt::Key_Control, CTRL, Qt::Key_Tab, "\t"),          // the tag list, to set
      tap(Qt::Key_Return, "\r"),                                 // A at track 1, measure 1
      // JUMP TRACK= and its number at once: the field leaves the release
      // of CTRL to the editor.
      and_then(with(Qt::Key_Control, CTRL, Qt::Key_T, "\x14"), {{true, Qt::Key_3, NONE, "3"}, {true, Qt::Key_Return, NONE, "\r"}}),
      tap(Qt::Key_Down),
      tap(Qt::Key_Down),                                         // track 3, row 2
      with(Qt::Key_Shift, SHIFT, Qt::Key_Backtab),               // the tag list, to jump
      {{true, Qt::Key_A, NONE, "a"}, {true, Qt::Key_Return, NONE, "\r"}},
      with(Qt::Key_Shift, SHIFT, Qt::Key_BraceRight, "}"),       // the presets
      tap(Qt::Key_Right),                                        // gate times
      with(Qt::Key_Shift, SHIFT, Qt::Key_Plus, "+"),             // F1's by twelve
      tap(Qt::Key_Escape, "\x1b"),
      with(Qt::Key_Shift, SHIFT, Qt::Key_BraceLeft, "{"),        // the part assignment
      tap(Qt::Key_C, "c"),                                       // A1 to part 12
      tap(Qt::Key_Escape, "\x1b"),
      tap(Qt::Key_Escape, "\x1b"),                               // the editor left
  };
  std::size_t next = 0;
  bool ended = drive(view, [] { trk_ed(); }, steps, &next);
  delete view;
  ASSERT_TRUE(ended) << "steps sent: " << next << "\n" << screen_text();
  EXPECT_EQ(next, steps.size());
  EXPECT_EQ(track, 0);
  EXPECT_EQ(tag_words(0), (std::vector<s32>{0, 1, 0}));
  EXPECT_EQ(tag_words(22), (std::vector<s32>{2, 2, 0}));
  // Track 3 keeps the cursor it had when the jump left it.
  EXPECT_EQ(saved_cursor(2)[2], 2);
  EXPECT_EQ(stgt_tbl[10], 188 + 12);
  EXPECT_EQ(tim_asin[1], 12);
  stgt_init();
  asin_init();
  dinit();
}

TEST(QtLists, ToneListSpecialListAndFilterKeys) {
  qt_app();
  XQuil_key_reset();
  auto *view = new X68kView(1);
  view->show();
  core_setup();
  tim_asin[1] = 5;
  home2(512);
  // The tone list of A1: Page Down (ROLL UP) to the second page, Down, then
  // Tab and a number; K with a note name typed, then Return.
  const std::vector<std::vector<key>> tone_steps = {
      tap(Qt::Key_PageDown),
      tap(Qt::Key_Down),
      and_then(tap(Qt::Key_Tab, "\t"), {{true, Qt::Key_3, NONE, "3"}, {true, Qt::Key_0, NONE, "0"}}),
      tap(Qt::Key_Return, "\r"),
      {{true, Qt::Key_K, NONE, "k"}},
      {{true, Qt::Key_E, SHIFT, "E"}, {true, Qt::Key_4, NONE, "4"}, {true, Qt::Key_Return, NONE, "\r"}},
      tap(Qt::Key_Return, "\r"),
  };
  int chosen = -9;
  std::size_t sent = 0;
  ASSERT_TRUE(drive(view, [&] { chosen = timsel(1, 0, 0, 0); }, tone_steps, &sent)) << screen_text();
  EXPECT_EQ(chosen, 30);
  EXPECT_EQ(tkey, 64);
  // The special events: Shift + "r" is R (Rol.Para), Return takes it.
  int code = -9;
  ASSERT_TRUE(drive(view, [&] { code = spc_select(); }, {with(Qt::Key_Shift, SHIFT, Qt::Key_R, "R"), tap(Qt::Key_Return, "\r")},
                    &sent))
      << screen_text();
  EXPECT_EQ(code, 'R');
  // The filter: row 12 (Up twice) on, -12 typed with the minus key.
  const std::vector<std::vector<key>> filter_steps = {
      tap(Qt::Key_Up),
      tap(Qt::Key_Up),
      tap(Qt::Key_Return, "\r"),
      {{true, Qt::Key_Minus, NONE, "-"}, {true, Qt::Key_1, NONE, "1"}, {true, Qt::Key_2, NONE, "2"},
       {true, Qt::Key_Return, NONE, "\r"}},
      tap(Qt::Key_Escape, "\x1b"),
  };
  ASSERT_TRUE(drive(view, [] { rec_filter(0); }, filter_steps, &sent)) << screen_text();
  EXPECT_EQ(filt_switch(FILTER_SHIFT), 1);
  EXPECT_EQ(filt_shift(), 116);
  delete view;
  filt_init();
  tkey = 60;
  asin_init();
  dinit();
}

}  // namespace
}  // namespace quil::test
