// rcptowav renders a song through the player into a WAV file of the song's
// length that is not silent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/core_env.h"
#include "support/rcp_builder.h"

namespace quil::test {
namespace {

// sox's statistics of a sound file ("" when sox cannot run).
std::string sox_stat(const std::string &path) {
  std::string cmd = "sox '" + path + "' -n stat 2>&1";
  std::FILE *p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

double stat_value(const std::string &stat, const std::string &name) {
  std::size_t at = stat.find(name);
  if (at == std::string::npos) return -1;
  at = stat.find(':', at);
  return std::atof(stat.c_str() + at + 1);
}

TEST(PlayerWav, RendersTheSongAudibleAndOfItsLength) {
  temp_dir dir;
  rcp_builder song;
  song.tempo(120);
  song.track(0).channel(0).events.clear();
  song.track(0).ev(0xEC, 0, 0, 0);
  for (int i = 0; i < 8; ++i) song.track(0).ev(60 + i, 48, 40, 110);  // 8 quarters: 4 s
  song.track(0).end();
  song.track(1).channel(9).events.clear();
  song.track(1).ev(36, 96, 20, 120).ev(38, 96, 20, 120).end();
  song.write(dir.file("song.rcp"));
  run_result r = run_program("rcptowav", {dir.file("song.rcp"), dir.file("out.wav")});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string stat = sox_stat(dir.file("out.wav"));
  double length = stat_value(stat, "Length (seconds)");
  // The last note-off at step 376 (3.917 s) and one second to fade.
  EXPECT_NEAR(length, 4.917, 0.01) << stat;
  EXPECT_GT(stat_value(stat, "RMS     amplitude"), 0.001) << stat;
  EXPECT_GT(stat_value(stat, "Maximum amplitude"), 0.01) << stat;
}

TEST(PlayerWav, RefusesWhatIsNoSong) {
  temp_dir dir;
  dir.write("junk.rcp", std::string(3000, 'j'));
  run_result r = run_program("rcptowav", {dir.file("junk.rcp"), dir.file("out.wav")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("not an RCP or R36 song"), std::string::npos) << r.out;
  r = run_program("rcptowav", {dir.file("none.rcp"), dir.file("out.wav")});
  EXPECT_EQ(r.status, 1);
  r = run_program("rcptowav", {});
  EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace quil::test
