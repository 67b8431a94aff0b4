// The yes/no question and the wait after an external program, with keys
// typed from another thread as the host's interface thread does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "console/key_buffer.h"
#include "song/song_screen.h"
#include "support/core_env.h"
#include "ui/yes_no.h"

namespace quil::test {
namespace {

void type(int c) {
  host_key_event e;
  e.chars = c;
  e.plain = c >= 'A' && c <= 'Z' ? c + 32 : c;
  e.kind = HOST_KEY_DOWN;
  XQuil_key_event(e);
  e.kind = HOST_KEY_UP;
  XQuil_key_event(e);
}

// Types text after the core has started waiting.
std::thread type_later(std::string text) {
  return std::thread([text] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    for (char c : text) type(static_cast<unsigned char>(c));
  });
}

int ask_with(const std::string &ahead, const std::string &later) {
  XQuil_key_reset();
  for (char c : ahead) type(static_cast<unsigned char>(c));
  std::thread t = type_later(later);
  int r = yn_sel();
  t.join();
  return r;
}

TEST(YesNo, AnswersAndKeysTypedAhead) {
  core_setup();
  const struct {
    const char *ahead, *later;
    int result;
  } cases[] = {
      {"", "y", 1}, {"", "Y", 1}, {"", "\r", 1}, {"", "n", -1}, {"", "N", -1}, {"", "\x1b", 0},
      {"", "xq7 y", 1},  // other keys are passed over
      {"y", "n", -1},    // a key typed before the question does not answer it
      {"\r", "\x1b", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(ask_with(c.ahead, c.later), c.result) << c.ahead << "|" << c.later;
  EXPECT_NE(take_output().find("? (Y/N)"), std::string::npos);
}

TEST(KeyPause, WaitsForReturn) {
  core_setup();
  XQuil_key_reset();
  type('\r');  // typed before: does not end the wait
  std::atomic<bool> typed{false};
  std::thread t([&typed] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    type('a');
    typed = true;
    type('\r');
  });
  key_pause();
  EXPECT_TRUE(typed) << "returned before RET was typed";
  t.join();
  EXPECT_NE(take_output().find("Return to Quil2 ! Press [RET]"), std::string::npos);
}

}  // namespace
}  // namespace quil::test
