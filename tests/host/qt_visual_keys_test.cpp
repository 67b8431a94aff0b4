// The controller visual editor takes real Qt key events on the screen view,
// where their path differs from the script's: control characters for the
// cursor and the values (Ctrl+D, Ctrl+E, Ctrl+S), Clear with and without
// Ctrl, F3 typed as Ctrl+3, End as UNDO for the audition, and the label bar
// that follows a lone Shift press and release.
#include <QKeyEvent>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/key_buffer.h"
#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "editor/track_editor.h"
#include "host/screen_text.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

using key = qt_key;

const Qt::KeyboardModifiers NONE = Qt::NoModifier, SHIFT = Qt::ShiftModifier, CTRL = Qt::ControlModifier;

std::vector<key> tap(int k, const char *text = "", Qt::KeyboardModifiers m = NONE) {
  return {{true, k, m, text}, {false, k, m, text}};
}
// The key with Ctrl held around it.
std::vector<key> ctrl(int k, const char *text) {
  std::vector<key> v = {{true, Qt::Key_Control, CTRL, ""}};
  for (const key &t : tap(k, text, CTRL)) v.push_back(t);
  v.push_back({false, Qt::Key_Control, NONE, ""});
  return v;
}

void send(X68kView *view, const key &k) {
  send_key(view, k);
}

int plays = 0;
void count_play() { ++plays; }

std::string row_of(const std::string &screen, int r) {
  std::size_t at = 0;
  for (int i = 0; i < r && at != std::string::npos; ++i) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

TEST(QtVisualKeys, CurveEditedAndMergedFromTheKeyboard) {
  qt_app();
  core_setup();
  XQuil_key_reset();
  tbase = 48;
  beat1 = beat2 = 4;
  cnfflag = 0;
  void (*keep)() = rcd_entry.play_entry;
  rcd_entry.play_entry = count_play;
  lsp_wait = 1;
  plays = 0;
  auto *view = new X68kView(1);
  view->show();
  const std::vector<u8> events = {0xEB, 0, 7, 10, 60, 48, 40, 64, 0xEB, 0, 7, 90, 62, 48, 40, 64,
                                  0xEB, 0, 7, 30, 64, 96, 40, 64, 0xFD, 0, 0, 0, 0xFE, 0, 0, 0};
  track = 0;
  ASSERT_EQ(size_change(0, static_cast<int>(events.size())), 0);
  std::memcpy(trk[0], events.data(), events.size());
  tr_len[0] = static_cast<int>(events.size());
  mch[0] = 1;
  // Groups of keys, each sent once the editor waits for a key again.
  std::vector<std::vector<key>> groups;
  auto group = [&](const std::vector<key> &k) { groups.push_back(k); };
  std::vector<key> mark = tap(Qt::Key_F6);
  for (int i = 0; i < 7; ++i)
    for (const key &k : tap(Qt::Key_Down)) mark.push_back(k);
  group(mark);
  std::vector<key> open = tap(Qt::Key_V, "v");
  for (const key &k : tap(Qt::Key_V, "v")) open.push_back(k);  // volume
  group(open);
  group({{true, Qt::Key_Shift, SHIFT, ""}});  // the shifted labels
  group({{false, Qt::Key_Shift, NONE, ""}});
  group(ctrl(Qt::Key_D, "\x04"));  // entry 2
  group(ctrl(Qt::Key_E, "\x05"));  // 91
  group(ctrl(Qt::Key_Clear, ""));  // every value 10, the level before
  group(ctrl(Qt::Key_S, "\x13"));  // entry 1
  group(tap(Qt::Key_Clear));       // 0
  group(ctrl(Qt::Key_3, "3"));     // F3: a line 0, 5, 10, the steps made even
  group(tap(Qt::Key_End));         // UNDO: heard
  group(tap(Qt::Key_Return, "\r"));
  group(tap(Qt::Key_Escape, "\x1b"));
  std::vector<std::string> seen;  // the screen before each group
  std::size_t sent = 0;
  ASSERT_TRUE(run_core_call([] { trk_ed(); },
                            [&] {
                              if (sent == groups.size() || XQuil_key_count() || !XQuil_core_idle()) return;
                              seen.push_back(screen_text());
                              for (const key &k : groups[sent]) send(view, k);
                              ++sent;
                            }))
      << sent << " keys " << XQuil_key_count() << " idle " << XQuil_core_idle() << "\n" << screen_text();
  ASSERT_EQ(seen.size(), groups.size());
  EXPECT_EQ(row_of(seen[2], 31).substr(0, 20), "  TOP POSI LAST POS ");
  EXPECT_EQ(row_of(seen[3], 31).substr(0, 20), "  REV. U&D REV. L&R ");
  EXPECT_EQ(row_of(seen[4], 31).substr(0, 20), "  TOP POSI LAST POS ");
  EXPECT_EQ(row_of(seen[5], 26).substr(42, 43), "STEP=   2/   3    STEP TIME=  48   PARA= 90");
  EXPECT_EQ(row_of(seen[6], 26).substr(77, 8), "PARA= 91");
  EXPECT_EQ(row_of(seen[7], 26).substr(77, 8), "PARA= 10");
  EXPECT_EQ(row_of(seen[9], 26).substr(42, 43), "STEP=   1/   3    STEP TIME=  48   PARA=  0");
  EXPECT_EQ(row_of(seen[10], 26).substr(42, 43), "STEP=   1/   3    STEP TIME=  64   PARA=  0");
  EXPECT_EQ(plays, 1);
  // Merged: the volumes at 0, 64 and 128, the notes where they were.
  std::vector<int> codes, steps, values;
  for (int p = 0; p < tr_len[0]; p += 4) {
    codes.push_back(trk[0][p]);
    steps.push_back(trk[0][p] < 0xF0 ? trk[0][p + 1] : 0);
    if (trk[0][p] == 0xEB) values.push_back(trk[0][p + 3]);
  }
  EXPECT_EQ(codes, (std::vector<int>{0xEB, 60, 62, 0xEB, 64, 0xEB, 0xFD, 0xFE}));
  EXPECT_EQ(steps, (std::vector<int>{0, 48, 16, 32, 32, 64, 0, 0}));
  EXPECT_EQ(values, (std::vector<int>{0, 5, 10}));
  rcd_entry.play_entry = keep;
  delete view;
}

}  // namespace
}  // namespace quil::test
