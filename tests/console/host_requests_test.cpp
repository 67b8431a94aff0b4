// The request mailbox: the core thread posts and waits, a host thread serves
// on its ticks, as the window does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "console/host_api.h"
#include "console/host_requests.h"

namespace quil {
namespace {

// Counted on the tick thread but reset and read by the test's thread, hence atomic.
std::atomic<int> s_line_calls{0};
std::string s_alert;

void answer_file(file_request *r) {
  // The answer is written before XQuil_request_done, because the waiting core thread may read the
  // buffers as soon as the request is done.
  std::strcpy(r->name, r->save ? "OUT.R36" : "SONG.RCP");
  std::snprintf(r->dir, SELECT_FILE_BUFFER, "/x/%s/", r->kind ? r->kind : "none");
  XQuil_request_done();
}

void answer_alert(alert_request *r) {
  s_alert = std::string(r->message) + "/" + std::to_string(r->style);
  XQuil_request_done();
}

// Opens the "field" on the first call and ends it on the third tick.
void answer_line(line_request *r) {
  // Returning without XQuil_request_done leaves the request pending, so the next tick calls this
  // handler again. Calls 1 and 2 return early and call 3 finishes.
  int n = ++s_line_calls;
  if (n == 1) {
    EXPECT_EQ(r->first, 1);
    r->first = 0;
    return;
  }
  if (n < 3) return;
  // The field's starting text selects the ending: "keep" is cancelled, anything else is replaced
  // and accepted.
  if (std::strcmp(r->buf, "keep") == 0) {
    r->escaped = 1;
  } else {
    std::snprintf(r->buf, static_cast<std::size_t>(r->len), "typed");
    r->escaped = 0;
  }
  XQuil_request_done();
}

class Mailbox : public ::testing::Test {
 protected:
  void SetUp() override {
    host.select_file = answer_file;
    host.error_box = answer_alert;
    host.line_input = answer_line;
    // The handlers above are set before the thread starts, so its first tick already finds them.
    stop = false;
    tick = std::thread([this] {
      while (!stop) {
        XQuil_serve_request();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  void TearDown() override {
    // The thread is stopped and joined before the handlers are cleared; otherwise a tick could run
    // while they change.
    stop = true;
    tick.join();
    host.select_file = nullptr;
    host.error_box = nullptr;
    host.line_input = nullptr;
  }
  std::atomic<bool> stop{false};
  std::thread tick;
};

TEST_F(Mailbox, RequestsAreServedOnTheHostThread) {
  char name[SELECT_FILE_BUFFER] = "old", dir[SELECT_FILE_BUFFER] = "old/";
  MacSelectFile(name, dir, 0, "TRACK", "TRK");
  EXPECT_STREQ(name, "SONG.RCP");
  EXPECT_STREQ(dir, "/x/TRACK/");
  MacSelectFile(name, dir, 1, nullptr, nullptr);
  EXPECT_STREQ(name, "OUT.R36");
  EXPECT_STREQ(dir, "/x/none/");
  EXPECT_EQ(XQuil_request_pending(), REQUEST_NONE);

  MacErrorBox("No optional functions are available yet.", 0);
  EXPECT_EQ(s_alert, "No optional functions are available yet./0");

  s_line_calls = 0;
  char text[20] = "start";
  // Starting from 1 proves that accepting the text resets es. Acceptance leaves 13, carriage
  // return, in ecode, and cancelling leaves 27, escape.
  es = 1;
  line_input(text, sizeof text);
  EXPECT_STREQ(text, "typed");
  EXPECT_EQ(s_line_calls, 3) << "served over several ticks";
  EXPECT_EQ(es, 0);
  EXPECT_EQ(ecode, 13);

  s_line_calls = 0;
  char keep[20] = "keep";
  line_input(keep, sizeof keep);
  EXPECT_STREQ(keep, "keep");
  EXPECT_EQ(es, 1);
  EXPECT_EQ(ecode, 27);
}

TEST(LineInputFrame, CoversTheFieldCells) {
  // Cells are 8 by 16 dots with a margin of 2 on each side, and y counts from the bottom of 512
  // lines. For (28, 3, 64): x = 28 * 8 - 2 = 222, y = 512 - 4 * 16 - 2 = 446, width 64 * 8 + 4 =
  // 516. The length 300 is held to 44 cells, 356 dots.
  struct row {
    int cx, cy, len;
    line_frame want;
  } rows[] = {{28, 3, 64, {222, 446, 516, 24}}, {0, 0, 20, {-2, 494, 164, 24}}, {10, 30, 300, {78, 14, 356, 24}}};
  for (const row &r : rows) {
    line_frame f = line_input_frame(r.cx, r.cy, r.len);
    EXPECT_EQ(f.x, r.want.x);
    EXPECT_EQ(f.y, r.want.y);
    EXPECT_EQ(f.w, r.want.w) << r.len;
    EXPECT_EQ(f.h, r.want.h);
  }
}

TEST(MailboxWithoutHost, AnswersCancelAtOnce) {
  char name[SELECT_FILE_BUFFER] = "x", dir[SELECT_FILE_BUFFER] = "/d/";
  // No thread serves requests here, so a call that waited would hang the test. The cancelled
  // selection empties the name but keeps the folder.
  MacSelectFile(name, dir, 0, "SONG", "RCP");
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(dir, "/d/");
  MacErrorBox("nobody sees this", 2);
  char text[8] = "abc";
  line_input(text, sizeof text);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(es, 1);
  EXPECT_EQ(XQuil_request_pending(), REQUEST_NONE);
}

}  // namespace
}  // namespace quil
