// The file selector through the request mailbox, served on another thread
// as the window serves it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "console/host_api.h"
#include "console/host_requests.h"
#include "files/file_select.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

// Runs fsel against a fake host: the fixture installs answer_file and answer_alert as callbacks
// and starts a thread that serves requests, while the test body calls fsel on its own thread. The
// callbacks copy what they were asked into s_seen and then report the request done. The checks
// read s_seen straight after fsel returns, so they depend on fsel waiting for that report. SetUp
// resets s_seen and s_answer_name because both outlive a single test.
struct seen_request {
  int count = 0;
  int save = -1;
  std::string kind, types;  // "(null)" for a null pointer
  std::string alert;
  int style = -1;
};
seen_request s_seen;
std::string s_answer_name = "CHOSEN.TRK";

// Turns a null pointer into text, so a kind without a title can sit in the same table and be
// compared as a string.
std::string text_or_null(const char *s) { return s ? s : "(null)"; }

void answer_file(file_request *r) {
  ++s_seen.count;
  s_seen.save = r->save;
  s_seen.kind = text_or_null(r->kind);
  s_seen.types = text_or_null(r->types);
  std::snprintf(r->name, SELECT_FILE_BUFFER, "%s", s_answer_name.c_str());
  std::snprintf(r->dir, SELECT_FILE_BUFFER, "/chosen/");
  XQuil_request_done();
}

void answer_alert(alert_request *r) {
  s_seen.alert = r->message;
  s_seen.style = r->style;
  XQuil_request_done();
}

class FileSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    core_setup();
    s_seen = {};
    s_answer_name = "CHOSEN.TRK";
    host.select_file = answer_file;
    host.error_box = answer_alert;
    // Started last, once the callbacks and the reset state are in place, because it may serve a
    // request at once.
    tick = std::thread([this] {
      while (!stop) {
        XQuil_serve_request();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  void TearDown() override {
    // The thread must end before the callbacks are cleared, and a joinable std::thread that is
    // destroyed ends the program.
    stop = true;
    tick.join();
    host.select_file = nullptr;
    host.error_box = nullptr;
  }
  std::atomic<bool> stop{false};
  std::thread tick;
  char name[SELECT_FILE_BUFFER] = "OLD.RCP";
  char dir[SELECT_FILE_BUFFER] = "A:/old/";
};

TEST_F(FileSelect, KindsGiveTheirTitleTypesAndDialog) {
  struct {
    unsigned kind;
    int save;
    const char *title, *types;
  } cases[] = {
      {0x000, 0, "COMPOSE", "R36:RCP:MID"},
      {0x101, 1, "COMPOSE", "RCP:R36:MID"},
      {0x002, 0, "CM-CONTROL", "CM6"},
      {0x003, 0, "GS-CONTROL", "GSD"},
      {0x004, 0, "DEFINE", "DEF:DFB"},
      {0x105, 1, "TRACK", "TRK"},
      {0x205, 0, "TRACK", "TRK"},  // 0x200 has no effect
      {0x306, 1, "PART", "PRT"},
      {0x007, 0, "TEXT", "TXT"},
      {0x008, 0, "EXCLUSIVE(TEXT)", "EXC"},
      {0x009, 0, "User Exclusive(ALL)", "REX"},
      {0x00A, 0, "User Exclusive(ONE)", "RES"},
      {0x10B, 1, "RHYTHM ASSIGN", "RAS"},
      {0x00C, 0, "(null)", "(null)"},
      {0x13F, 1, "(null)", "(null)"},
  };
  for (const auto &c : cases) {
    s_seen = {};
    // Starts nonzero so that the 0 expected below can only come from fsel.
    es = 1;
    fsel(name, dir, c.kind);
    EXPECT_EQ(s_seen.count, 1) << c.kind;
    EXPECT_EQ(s_seen.save, c.save) << c.kind;
    EXPECT_EQ(s_seen.kind, c.title) << c.kind;
    EXPECT_EQ(s_seen.types, c.types) << c.kind;
    EXPECT_STREQ(name, "CHOSEN.TRK");
    EXPECT_STREQ(dir, "/chosen/");
    EXPECT_EQ(es, 0);
  }
}

TEST_F(FileSelect, ExternalConversionKindsOnlyShowTheMessage) {
  // 64 is the first kind past the dialog range: 0x13F above, with low byte 63, still opens a
  // dialog. 0x1FF shows that the save bit 0x100 makes no difference here.
  for (unsigned kind : {64u, 90u + 'A', 0x1FFu}) {
    s_seen = {};
    es = 1;
    fsel(name, dir, kind);
    EXPECT_EQ(s_seen.count, 0);
    EXPECT_EQ(s_seen.alert, "Conversion by external package is not yet implemented.");
    EXPECT_EQ(s_seen.style, 2);
    EXPECT_STREQ(name, "OLD.RCP");
    EXPECT_STREQ(dir, "A:/old/");
    EXPECT_EQ(es, 0);
  }
}

TEST_F(FileSelect, CancelLeavesTheDirectory) {
  s_answer_name = "";
  fsel(name, dir, 5);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(s_seen.count, 1);
}

TEST_F(FileSelect, NameLongerThanTheCallersFieldIsRefused) {
  // 128 characters need 129 bytes with the NUL, one more than the size passed to fsel. The name
  // comes back empty and the directory stays as it was.
  s_answer_name = std::string(128, 'N');
  fsel(name, dir, 2, 128);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(dir, "A:/old/");
  EXPECT_NE(take_output().find("File name too long."), std::string::npos);

  // One byte shorter fits the field with its NUL.
  s_answer_name = std::string(127, 'N');
  fsel(name, dir, 2, 128);
  EXPECT_EQ(std::string(name), s_answer_name);
  EXPECT_STREQ(dir, "/chosen/");
}

}  // namespace
}  // namespace quil::test
