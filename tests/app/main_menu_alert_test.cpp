// The main menu in-process: the message boxes it asks the host for, with
// their styles.
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "console/host_api.h"
#include "console/host_requests.h"
#include "ui/toolkit_fixture.h"

namespace quil::test {
namespace {

struct shown_box {
  std::string message;
  int style;
};
std::vector<shown_box> s_boxes;

void record_box(alert_request *r) {
  s_boxes.push_back({r->message, r->style});
  XQuil_request_done();
}

class MainMenuAlerts : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    s_boxes.clear();
    host.error_box = record_box;
  }
  void TearDown() override {
    ToolkitTest::TearDown();
    host.error_box = nullptr;
  }
  // Presses the key and answers the boxes it opens until the menu waits
  // for a key again.
  void press(int code) {
    key(code);
    for (int ms = 0; ms < 10000; ms += 5) {
      XQuil_serve_request();
      if (XQuil_request_pending() == REQUEST_NONE && XQuil_core_idle()) return;
      nap(5);
    }
    FAIL() << "the menu did not wait for a key again";
  }
};

TEST_F(MainMenuAlerts, OptionBoxesAreWarnings) {
  start([] { com_sel(); });
  press(0x194F);  // O: OPTION
  mods(HOST_OPTION);
  press(0x266C);  // OPT.1 + l
  mods(HOST_SHIFT);
  key(0x2B58);  // SHIFT + X leaves at once
  finish();
  ASSERT_EQ(s_boxes.size(), 2u);
  for (const shown_box &b : s_boxes) {
    EXPECT_EQ(b.message, "No optional functions are available yet.");
    EXPECT_EQ(b.style, 0);
  }
}

}  // namespace
}  // namespace quil::test
