// The rcptomid program: RCP and R36 files in, Standard MIDI Files out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "rcp_convert_helpers.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

std::string read_all(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The chunk "MTrk", its length and the data given in hex.
std::string chunk(const std::string &data_hex) {
  std::string d = unhex(data_hex);
  std::string len;
  for (int i = 3; i >= 0; --i) len += static_cast<char>((d.size() >> (8 * i)) & 0xFF);
  return "MTrk" + len + d;
}

TEST(RcptomidProgram, WritesTheSongAsAMidiFile) {
  temp_dir dir;
  for (int count : {18, 36}) {
    rcp_builder song(count, count);
    song.title("Tool song");
    song.track(count - 1).channel(0x10).events.clear();  // port B, channel 1
    song.track(count - 1).ev(60, 4, 2, 100).ev(0xE7, 0, 128).end();
    dir.write("in.rcp", song.image());
    run_result r = run_program("rcptomid", {dir.file("in.rcp"), dir.file("out.mid")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    // Worked out by hand: the title padded to 64 bytes, key C major, the
    // header tempo 120 and the doubled tempo at step 4; the note of 2 steps,
    // the end 2 steps later.
    std::string want = unhex("4D 54 68 64 00 00 00 06 00 01 00 02 00 30") +
                       chunk("00 FF 03 40 " + hex(std::string("Tool song") + std::string(55, ' ')) +
                             " 00 FF 59 02 00 00 00 FF 51 03 07 A1 20 04 FF 51 03 03 D0 90 00 FF 2F 00") +
                       chunk("00 FF 03 24 " + hex(std::string(36, ' ')) +
                             " 00 FF 21 01 01 00 90 3C 64 02 80 3C 00 02 FF 2F 00");
    EXPECT_EQ(hex(read_all(dir.file("out.mid"))), hex(want)) << count;
  }
}

TEST(RcptomidProgram, FailuresGoToStandardErrorWithAFailingStatus) {
  temp_dir dir;
  dir.write("text.rcp", "not a song at all");
  rcp_builder bad_tbase;
  bad_tbase.byte(0x1C0, 0);
  dir.write("tbase.rcp", bad_tbase.image());
  dir.write("good.rcp", rcp_builder().image());
  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{dir.file("missing.rcp"), dir.file("a.mid")}, "rcptomid: cannot read"},
      {{dir.file("text.rcp"), dir.file("a.mid")}, "not an RCP or R36 song"},
      {{dir.file("tbase.rcp"), dir.file("a.mid")}, "unsupported time base or tempo"},
      {{dir.file("good.rcp"), dir.file("no/such/dir/a.mid")}, "rcptomid: cannot write"},
      {{dir.file("good.rcp")}, "usage: rcptomid IN OUT"},
  };
  for (auto &c : cases) {
    run_result r = run_program("rcptomid", c.args);
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  EXPECT_FALSE(std::ifstream(dir.file("a.mid")).good());
}

}  // namespace
}  // namespace quil::test
