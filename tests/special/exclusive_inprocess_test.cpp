// The track exclusive editor in-process, keys typed into the real key
// buffer: the panel answer after SHIFT+UNDO (what a player that shares the
// work area reported, shown until a key is pressed, its flags cleared), and
// "$" text with a two-byte character.
#include <cstring>

#include "console/screen.h"
#include "core/event_fixture.h"
#include "core/work_area.h"
#include "special/exclusive.h"
#include "ui/toolkit_fixture.h"

namespace quil::test {
namespace {

class ExclusiveInProcess : public ToolkitTest {
 protected:
  void SetUp() override {
    isxwin = 1;  // other tests of this program run without a window
    ToolkitTest::SetUp();
  }
};

TEST_F(ExclusiveInProcess, AnswerShownOnceAndCleared) {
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

TEST_F(ExclusiveInProcess, TextKeepsPrintableAsciiOnly) {
  lay(0, {timed(0x98, 0, 0, 0), note(60, 48)});
  home2(512);
  start([] { exc_edit(0, -1); });
  key('$');
  // "A", a two-byte character (one character: one space), "~", RETURN.
  for (int c : {0x41, 0x82, 0xA0, 0x7E}) key(c);
  key(C_RET);
  key(C_ESC);
  finish();
  EXPECT_EQ(event_at(0, 4), cont(0x41, 0x20));
  EXPECT_EQ(event_at(0, 8), cont(0x7E, 0xF7));
  EXPECT_EQ(event_at(0, 12), note(60, 48));
}

}  // namespace
}  // namespace quil::test
