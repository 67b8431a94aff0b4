// Panel play: the word file beside the song goes into the work area's word
// buffer before the panel program runs; an entry without a command says so
// and plays nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "play/play_prep.h"
#include "support/core_env.h"

using namespace quil;

namespace {

int plays = 0;
void count_play() { ++plays; }

// SetUp swaps the work area's play entry for a counter and saves the header; TearDown puts both
// back, so changes dplay makes to the header don't reach later tests.
struct PanelPlay : ::testing::Test {
  void (*keep_play)() = nullptr;
  rcd_header keep_head;
  test::temp_dir dir;
  void SetUp() override {
    test::core_setup();
    std::memcpy(&keep_head, rcd, sizeof keep_head);
    keep_play = rcd_entry.play_entry;
    rcd_entry.play_entry = count_play;
    plays = 0;
    // The word file is looked up beside the song: song.rcp in this directory pairs with the
    // song.wrd a test may write here.
    std::snprintf(rcp_path, PATH_SIZE, "%s/", dir.path.c_str());
    std::snprintf(rcp_file, sizeof rcp_file, "%s", "song.rcp");
    // With every other entry emptied, entry 1 is the only one with a command, and entry 2 can
    // serve as the one without.
    for (auto &m : mplay) m[0] = 0;
    std::snprintf(mplay[1], sizeof mplay[1], "%s", "true");
    // Drops output from the set-up, so a later take_output returns only what the test caused.
    test::take_output();
  }
  void TearDown() override {
    rcd_entry.play_entry = keep_play;
    std::memcpy(rcd, &keep_head, sizeof keep_head);
  }
  // The length is passed explicitly because the stored text holds zero bytes, which would end a C
  // string early.
  static std::string words(int n) { return std::string(reinterpret_cast<const char *>(word_adr), static_cast<std::size_t>(n)); }
};

TEST_F(PanelPlay, TheWordFileIsPlacedBeforeTheCommandRuns) {
  dir.write("song.wrd", "la la\r\nlu\r\n");
  dplay(1, 0, 0);
  EXPECT_EQ(rcd->word_valid, 1);
  EXPECT_EQ(words(9), std::string("la la\0lu\0\x1A", 9));
}

TEST_F(PanelPlay, WithoutAWordFileTheBufferStaysEmpty) {
  dplay(1, 0, 0);
  EXPECT_EQ(rcd->word_valid, 0);
}

TEST_F(PanelPlay, AnEntryWithoutACommandSaysSoAndPlaysNothing) {
  // Set beforehand so that the last check can notice a cleared flag.
  rcd->data_valid = 1;
  dplay(2, 0, 0);
  EXPECT_NE(test::take_output().find("No play command in #MPLAY= entry 2."), std::string::npos);
  EXPECT_EQ(plays, 0);
  EXPECT_EQ(rcd->data_valid, 1) << "the work area is left as it was";
}

// The word text as the buffer takes it.
TEST(WordBuffer, LineEndsAndTheBufferSize) {
  test::core_setup();
  const struct {
    const char *what;
    std::string text;
    int stored;          // bytes with the 0x1A
    std::string start;   // the first bytes stored
  } cases[] = {
      {"carriage returns end lines, line feeds go", "ab\r\ncd\n", 6, std::string("ab\0cd\x1A", 6)},
      {"only line feeds", "\n\n\n", 1, "\x1A"},
      {"longer than the buffer", std::string(70000, 'x'), 65536, "xxx"},
  };
  for (const auto &c : cases) {
    // The count includes the closing 0x1A: "ab\r\ncd\n" stores ab, 0, cd, 0x1A, which is 6, and
    // 70000 characters are cut to 65535 plus the 0x1A.
    int n = word_buf_trns(reinterpret_cast<const u8 *>(c.text.data()), static_cast<long>(c.text.size()));
    EXPECT_EQ(n, c.stored) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(word_adr), c.start.size()), c.start) << c.what;
    EXPECT_EQ(word_adr[n - 1], 0x1A) << c.what;
    // Text that leaves nothing but the 0x1A still counts as valid.
    EXPECT_EQ(rcd->word_valid, 1) << c.what;
  }
}

}  // namespace
