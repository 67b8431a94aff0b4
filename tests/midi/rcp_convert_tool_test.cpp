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

TEST(RcptomidProgram, WritesTheBytesOfTheConverter) {
  temp_dir dir;
  for (int count : {18, 36}) {
    rcp_builder song(count, count);
    song.title("Tool song");
    song.track(count - 1).channel(0x10).events.clear();
    song.track(count - 1).ev(60, 4, 2, 100).ev(0xE7, 0, 128).end();
    std::string image = song.image();
    dir.write("in.rcp", image);
    run_result r = run_program("rcptomid", {dir.file("in.rcp"), dir.file("out.mid")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    std::string want = convert(image);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(read_all(dir.file("out.mid")), want);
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
      {{dir.file("good.rcp"), dir.file("no/such/dir/a.mid")}, "rcptomid: cannot open"},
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
