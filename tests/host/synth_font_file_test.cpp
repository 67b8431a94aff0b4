// SoundFonts read through the threaded reader sound exactly as through
// FluidSynth's own, and broken files are refused the same way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/synth_engine.h"
#include "host/synth_font_file.h"
#include "support/core_env.h"

namespace quil {
namespace {

// Small enough for a test, large enough (about 6 MB) that its sample data
// is read in pieces.
const char *const small_font = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::string file_bytes(const char *path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct synth_pair {
  fluid_settings_t *settings = synth_settings(44100.0);
  fluid_synth_t *synth = nullptr;
  synth_pair(bool reader) {
    synth = new_fluid_synth(settings);
    if (reader) synth_add_font_reader(synth, settings);
  }
  ~synth_pair() {
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
  }
};

// A few notes on several programs and the drums, rendered for half a second.
std::vector<float> play(fluid_synth_t *s) {
  const int programs[] = {0, 19, 40, 56, 73};
  for (int ch = 0; ch < 5; ++ch) {
    fluid_synth_program_change(s, ch, programs[ch]);
    fluid_synth_noteon(s, ch, 48 + 7 * ch, 100);
  }
  fluid_synth_noteon(s, 9, 38, 120);
  std::vector<float> out(2 * 22050);
  fluid_synth_write_float(s, 22050, out.data(), 0, 2, out.data(), 1, 2);
  return out;
}

TEST(SynthFontFile, ASoundFontSoundsAsThroughFluidSynthsOwnReader) {
  if (access(small_font, R_OK) != 0) GTEST_SKIP() << small_font << " is not installed";
  // Two copies under other names: FluidSynth keeps one copy of the sample
  // data per file, which would hide a reader that reads them wrong.
  test::temp_dir dir;
  std::string bytes = file_bytes(small_font);
  ASSERT_GT(bytes.size(), 4u << 20);
  dir.write("own.sf2", bytes);
  dir.write("threaded.sf2", bytes);
  synth_pair own(false), threaded(true);
  ASSERT_GE(fluid_synth_sfload(own.synth, dir.file("own.sf2").c_str(), 1), 0);
  ASSERT_GE(fluid_synth_sfload(threaded.synth, dir.file("threaded.sf2").c_str(), 1), 0);
  std::vector<float> want = play(own.synth), got = play(threaded.synth);
  float loudest = 0;
  for (float v : want) loudest = std::max(loudest, v < 0 ? -v : v);
  EXPECT_GT(loudest, 0.01f);
  EXPECT_TRUE(want == got);
}

TEST(SynthFontFile, BrokenFilesAreRefused) {
  if (access(small_font, R_OK) != 0) GTEST_SKIP() << small_font << " is not installed";
  test::temp_dir dir;
  std::string bytes = file_bytes(small_font);
  struct {
    const char *name;
    std::string path;
  } cases[] = {
      {"a file cut inside its sample data", dir.file("cut.sf2")},
      {"a file that is not there", dir.file("none.sf2")},
      {"a folder", dir.path},
  };
  dir.write("cut.sf2", bytes.substr(0, bytes.size() / 2));
  for (const auto &c : cases) {
    synth_pair threaded(true);
    EXPECT_LT(fluid_synth_sfload(threaded.synth, c.path.c_str(), 1), 0) << c.name;
  }
}

}  // namespace
}  // namespace quil
