// The searches of FIND by line: measures of the wrong length, the text a
// line shows, the next control event and patterns, forwards and backwards,
// with their messages.
#include <cstring>
#include <string>
#include <vector>

#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/event_fixture.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "transform/find_replace.h"

using namespace quil;
using namespace quil::test;

namespace {

std::string s_msg;
void take_msg(const char *text) { s_msg = text; }
void drop_msg() { s_msg.clear(); }
// find() reports its result through this sink as well as by its return value. It has static
// storage, so the address given to message_sink_install() stays valid after setup() returns.
const message_sink s_sink = {take_msg, drop_msg};

void setup() {
  isxwin = 0;
  iswindowopened = 0;
  core_setup();
  message_sink_install(&s_sink);
  // 48 ticks a beat and 4/4 make a song measure of 4 * 48 = 192 ticks, the length that "$ST!="
  // without a number compares with.
  tbase = 48;
  beat1 = 4;
  beat2 = 4;
}

// Heads: 0 D4, 4 measure end (48 ticks), 8 C4, 12 C4, 16 measure end (192),
// 20 volume, 24 comment (to 36), 40 E4 96, 44 E4 96, 48 measure end (192),
// 52 end.
std::vector<ev> lines() {
  // Positions are byte offsets, four to an event. The text " xy " is split over two continuation
  // events, so finding it needs the comment joined into one line, and the hit is the comment's
  // head at 24.
  return {note(62, 48),  mend(),        note(60, 96), note(60, 96), mend(), timed(0xEB, 0, 7, 100), comment(),
          cont(' ', 'x'), cont('y', ' '), cont(), note(64, 96), note(64, 96), mend()};
}

TEST(TrackFindLines, EachFormForwardsAndBackwards) {
  setup();
  lay(0, lines());
  // A shift other than 0 searches backwards. The line at pos is not tested itself: "C4" from 12
  // finds nothing, although 12 is a C4, and there is no wrap to the other end.
  struct row {
    const char *srch;
    int pos, shift, want;
    const char *message;
  } rows[] = {
      {"$ST!=", 0, 0, 4, "Except specified TOTAL ST Find ..."},
      {"$st!=", 4, 0, -1, "Pattern not found."},
      {"$ST!=", 52, 1, 4, "Except specified TOTAL ST Find ..."},
      {"$ST!=48", 0, 0, 16, "Except specified TOTAL ST Find ..."},
      {"$ST!= 48", 16, 0, 48, "Except specified TOTAL ST Find ..."},
      {"", 0, 0, 20, "SPCIAL CONTROLER Find ..."},
      {"", 20, 0, 24, "SPCIAL CONTROLER Find ..."},
      {"", 52, 1, 24, "SPCIAL CONTROLER Find ..."},
      {"", 24, 0, -1, "Pattern not found."},
      {"$VOLUME", 0, 0, 20, "Strings Find ..."},
      {"$volume", 0, 0, -1, "Pattern not found."},
      {"$ xy ", 0, 0, 24, "Strings Find ..."},
      {"$E 4", 52, 1, 44, "Strings Find ..."},
      {"$<C4", 0, 0, 8, "Find ..."},
      {"c4", 8, 0, 12, "Find ..."},
      {"C4", 12, 0, -1, "Pattern not found."},
      {"C4", 40, 1, 12, "Find ..."},
      {"C4", 0, 1, -1, "Pattern not found."},
      {"E4|D4", 52, 1, 44, "Find ..."},
      {"X9", 0, 0, -1, "Invalid syntax."},
  };
  for (const row &r : rows) {
    std::strcpy(srch, r.srch);
    // Cleared for each row, so a message left by the row before cannot satisfy the check.
    s_msg.clear();
    EXPECT_EQ(find(r.pos, r.shift), r.want) << r.srch << " from " << r.pos;
    EXPECT_EQ(s_msg, r.message) << r.srch << " from " << r.pos;
  }
}

TEST(TrackFindLines, SongMeasureWithoutABeatDenominator) {
  setup();
  lay(0, lines());
  // The song measure is still 4 * 48 = 192 ticks, so the 48-tick measure at 4 is the first hit.
  // setup() puts beat2 back for the next test.
  beat2 = 0;  // counts as quarter notes
  std::strcpy(srch, "$ST!=");
  EXPECT_EQ(find(0, 0), 4);
}

TEST(TrackFindLines, EscapeEndsWhereTheSearchWas) {
  setup();
  XQuil_key_reset();
  // None of the 300 notes matches either search, so only the key can end them early.
  std::vector<ev> v(300, note(60, 12));
  lay(0, v);
  std::strcpy(srch, "");
  // Queued before the call, since find() does not return until it is done. The result is the
  // offset it had reached, 64 events of four bytes = 256, and not -1.
  XQuil_queue_key(0x011B);
  EXPECT_EQ(find(0, 0), 64 * 4);
  EXPECT_EQ(s_msg, "Terminated.");
  std::strcpy(srch, "D4");
  XQuil_queue_key(0x011B);
  EXPECT_EQ(find(0, 0), 64 * 4);
  EXPECT_EQ(s_msg, "Terminated.");
  // Keys left in the queue would reach whichever test reads the keyboard next.
  XQuil_key_reset();
}

}  // namespace
