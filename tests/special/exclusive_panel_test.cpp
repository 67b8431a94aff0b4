// The panel answer after SHIFT+UNDO: what a player that shares the work
// area reported is shown until a key is pressed, and its flags are cleared;
// without a report nothing is shown.
#include <cstring>

#include "console/screen.h"
#include "core/event_fixture.h"
#include "core/work_area.h"
#include "special/exclusive.h"
#include "ui/toolkit_fixture.h"

namespace quil::test {
namespace {

class ExclusivePanel : public ToolkitTest {
 protected:
  void SetUp() override {
    isxwin = 1;  // other tests of this program run without a window
    ToolkitTest::SetUp();
  }
};

TEST_F(ExclusivePanel, AnswerShownOnceAndCleared) {
  lay(0, {timed(0x98, 0, 0, 0), cont(0x41, 0xF7), note(60, 48)});
  std::memcpy(rcd->panel_text1, "SC-88 PANEL     ", 16);
  rcd->panel_flags[1] = 1;
  home2(512);  // the track editor shows the lower graphics page
  start([] { exc_edit(0, -1); });
  mods(HOST_SHIFT);
  key(C_UNDO);
  mods(0);
  settle();
  EXPECT_EQ(row(3).substr(41, 9), " GS PANEL");
  EXPECT_EQ(row(6).substr(43, 11), "SC-88 PANEL");
  EXPECT_EQ(rcd->panel_flags[1], 0);
  key(C_SPACE);
  settle();
  EXPECT_EQ(row(3).substr(41, 21), " TRACK EXCLUSIVE EDIT");
  // No report: SHIFT+UNDO sends and shows nothing more.
  mods(HOST_SHIFT);
  key(C_UNDO);
  mods(0);
  settle();
  EXPECT_EQ(row(3).substr(41, 21), " TRACK EXCLUSIVE EDIT");
  key(C_ESC);
  finish();
}

}  // namespace
}  // namespace quil::test
