// A range of a track written as text: one editor line per event, CR LF
// after each, continuation events folded into their line, the range kept
// inside the track, ESC stopping a long listing.
#include <cstdio>
#include <string>
#include <vector>

#include "console/key_buffer.h"
#include "core/event_fixture.h"
#include "editor/part_text.h"
#include "support/rcp_builder.h"

using namespace quil;
using namespace quil::test;

namespace {

// The 11 columns in front of a line: measure number, step number, ":".
std::string left(int meas, int step) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%5s%5s:", meas ? std::to_string(meas).c_str() : "",
                step ? std::to_string(step).c_str() : "");
  return buf;
}

std::vector<ev> listed_track() {
  std::vector<ev> t = {note(60, 48, 46, 64), {0xF6, 0, 'H', 'E'}, {0xF7, 0, 'L', 'L'}, {0xF7, 0, 'O', ' '}};
  for (int i = 0; i < 7; ++i) t.push_back({0xF7, 0, ' ', ' '});
  t.push_back(mend());
  t.push_back(note(62, 12, 0, 64));
  return t;
}

const std::string L1 = left(1, 1) + "C 4  60    48    46    64\r\n";
const std::string L2 = left(0, 0) + " [ HELLO                ]\r\n";
const std::string L3 = left(0, 0) + "--------   48 -----------\r\n";
const std::string L4 = left(2, 1) + "     62    12     0    64\r\n";

struct PartText : ::testing::Test {
  void SetUp() override {
    core_setup();
    XQuil_key_reset();
  }
  temp_dir dir;
  std::string out = dir.file("part.TXT");
};

}  // namespace

TEST_F(PartText, RangesOfTheTrack) {
  const struct {
    int pos, len;
    std::string text;
  } cases[] = {
      {0, 1 << 30, L1 + L2 + L3 + L4},    // the end event is not listed
      {0, 52, L1 + L2 + L3 + L4},         // exactly the events
      {4, 40, L2},                        // a comment with its continuations
      {8, 8, ""},                         // continuation events alone
      {-40, 8, L1 + L2},                  // from the start
      {42, 6, L3},                        // a position inside an event starts it
      {48, 100, L4},
      {52, 4, ""},
      {400, 4, ""},
      {0, 0, ""},
      {0, -4, ""},
  };
  lay(2, listed_track());
  for (const auto &c : cases) {
    EXPECT_EQ(part_text_save(out.c_str(), c.pos, c.len), 0) << c.pos << " " << c.len;
    EXPECT_EQ(file_bytes(out), c.text) << c.pos << " " << c.len;
  }
  EXPECT_EQ(take_output(), "");
}

// ESC stops the listing after the block it is seen behind; the lines so far
// stay. Another key read on the way does not stop it, and keys left are
// discarded.
TEST_F(PartText, EscapeStopsALongListing) {
  std::vector<ev> notes(200, note(60, 0, 10, 64));
  lay(1, notes);
  XQuil_queue_key('a');
  XQuil_queue_key(0x011B);
  XQuil_queue_key('b');
  EXPECT_EQ(part_text_save(out.c_str(), 0, 800), -1);
  std::string said = take_output();
  EXPECT_EQ(said.substr(0, 11), "Terminated.");
  std::string text = file_bytes(out);
  int lines = 0;
  for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 64);
  EXPECT_EQ(XQuil_key_count(), 0);

  XQuil_queue_key('a');
  EXPECT_EQ(part_text_save(out.c_str(), 0, 800), 0);
  EXPECT_EQ(file_bytes(out).size(), 200u * (11 + 25 + 2));
  EXPECT_EQ(XQuil_key_count(), 0);
}
