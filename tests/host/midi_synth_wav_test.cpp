// Offline rendering of the built-in synthesizers into WAV files, read back
// and checked sample by sample.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/synth_output.h"
#include "host/synth_wav.h"
#include "support/core_env.h"

namespace quil {
namespace {

// Each rendering test opens a writer on a path in a temporary folder, sends its MIDI bytes, if
// any, with times in nanoseconds, and closes it with the end time before read_wav parses the
// result. The end time fixes the expected length, so a case without messages still has to give a
// full-length file. A rejected file comes back with ok false, which is why tests assert ok before
// trusting other fields. The table of cases separates sound from exact silence by peak; the single
// tests cover onset, a missing folder and replacing an existing file.
struct wav_data {
  bool ok = false;
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::vector<short> samples;
};

// Built from single bytes, so the host's byte order does not matter: 0x44, 0xAC gives 0xAC44 =
// 44100.
unsigned le16(const unsigned char *p) { return p[0] | (p[1] << 8); }
unsigned le32(const unsigned char *p) { return le16(p) | (le16(p + 2) << 16); }

// Accepts just the plain 44-byte header with "data" at offset 36; an extra chunk before the
// samples makes it return with ok false.
wav_data read_wav(const std::string &path) {
  wav_data w;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return w;
  std::vector<unsigned char> b;
  unsigned char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
  std::fclose(f);
  // The size test comes first so that the fixed offsets after it stay inside the buffer.
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " ||
      std::string(b.begin() + 36, b.begin() + 40) != "data")
    return w;
  // Both stored sizes must match the real length exactly. For 66150 stereo frames the data is
  // 264600 bytes, the file 264644 and the RIFF size 264636.
  if (le32(&b[4]) != b.size() - 8 || le32(&b[40]) != b.size() - 44) return w;
  w.channels = static_cast<int>(le16(&b[22]));
  w.rate = static_cast<int>(le32(&b[24]));
  w.bits = static_cast<int>(le16(&b[34]));
  for (std::size_t i = 44; i + 1 < b.size(); i += 2)
    w.samples.push_back(static_cast<short>(le16(&b[i])));
  w.ok = true;
  return w;
}

int peak(const wav_data &w) {
  int p = 0;
  // Widening to int first lets -32768 count as 32768. No samples at all also gives 0.
  for (short s : w.samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

struct timed {
  int synth;
  std::vector<unsigned char> bytes;
  u64 at_ms;
};

struct render_case {
  const char *name;
  std::vector<timed> events;
  // True wants a peak above 300, false wants every sample to be 0.
  bool loud;
};

// The small General MIDI SoundFont for the table of cases, so that many
// test processes side by side stay light; ANoteStartsAtItsTime renders with
// the default fonts.
class SynthWav : public ::testing::TestWithParam<render_case> {
 protected:
  void SetUp() override {
    const char *small = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (access(small, R_OK) == 0) synth_soundfont_choose(small);
  }
  void TearDown() override { synth_soundfont_choose(""); }
};

TEST_P(SynthWav, RendersTheMessagesIntoSamples) {
  const render_case &c = GetParam();
  test::temp_dir dir;
  std::string path = dir.file("out.wav");
  synth_wav *w = synth_wav_open(path.c_str(), 44100);
  ASSERT_NE(w, nullptr);
  for (const timed &e : c.events)
    ASSERT_EQ(synth_wav_send(w, e.synth, e.bytes.data(), static_cast<int>(e.bytes.size()),
                             e.at_ms * 1000000u),
              0);
  ASSERT_EQ(synth_wav_close(w, 1500000000u), 0);
  wav_data got = read_wav(path);
  ASSERT_TRUE(got.ok);
  EXPECT_EQ(got.rate, 44100);
  EXPECT_EQ(got.channels, 2);
  EXPECT_EQ(got.bits, 16);
  // 1.5 s of stereo frames.
  EXPECT_EQ(got.samples.size(), 2u * 66150u);
  if (c.loud)
    EXPECT_GT(peak(got), 300) << c.name;
  else
    EXPECT_EQ(peak(got), 0) << c.name;
}

// The "all sound off" case sends both messages at 100 ms, so its silence depends on equal times
// keeping the order sent. The controllers case packs two messages into one send.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynthWav,
    ::testing::Values(
        render_case{"no note", {}, false},
        render_case{"controllers only", {{0, {0xB0, 7, 100, 0xB0, 10, 64}, 0}}, false},
        render_case{"note on the first synth", {{0, {0x90, 60, 100}, 100}, {0, {0x80, 60, 0}, 900}},
                    true},
        render_case{"note on the second synth", {{1, {0x91, 67, 110}, 100}}, true},
        render_case{"bank and program, then a note",
                    {{0, {0xB0, 0, 0, 0xC0, 19}, 0}, {0, {0x90, 64, 90}, 200}},
                    true},
        render_case{"drum note on channel 10", {{0, {0x99, 38, 120}, 50}}, true},
        render_case{"GS reset, then a note",
                    {{0, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, 0},
                     {0, {0x90, 72, 100}, 100}},
                    true},
        render_case{"note ended by all sound off at once",
                    {{0, {0x90, 60, 100}, 100}, {0, {0xB0, 120, 0}, 100}},
                    false},
        render_case{"note with velocity 0 is a note-off", {{1, {0x90, 60, 0}, 100}}, false}),
    [](const ::testing::TestParamInfo<render_case> &i) {
      // GoogleTest allows only letters, digits and underscores here and needs unique names, so "no
      // note" becomes "no_note"; names differing only in punctuation would clash.
      std::string n;
      for (const char *p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

TEST(SynthWavFile, ANoteStartsAtItsTime) {
  test::temp_dir dir;
  std::string path = dir.file("late.wav");
  synth_wav *w = synth_wav_open(path.c_str(), 22050);
  ASSERT_NE(w, nullptr);
  const unsigned char on[] = {0x90, 60, 100};
  ASSERT_EQ(synth_wav_send(w, 0, on, 3, 500000000u), 0);
  ASSERT_EQ(synth_wav_close(w, 1000000000u), 0);
  wav_data got = read_wav(path);
  ASSERT_TRUE(got.ok);
  ASSERT_EQ(got.samples.size(), 2u * 22050u);
  // Starting at the end makes an entirely silent file fail the upper bound below.
  std::size_t first = got.samples.size();
  for (std::size_t i = 0; i < got.samples.size(); ++i) {
    if (got.samples[i] != 0) {
      first = i;
      break;
    }
  }
  // Silence up to 0.5 s, sound from there on.
  EXPECT_GE(first / 2, 11025u);
  // Halving turns an interleaved index into a frame. The 2205 extra frames allow 100 ms for the
  // attack to become audible.
  EXPECT_LT(first / 2, 11025u + 2205u);
}

TEST(SynthWavFile, AFolderThatIsNotThereIsRefused) {
  test::temp_dir dir;
  EXPECT_EQ(synth_wav_open(dir.file("none/out.wav").c_str(), 44100), nullptr);
}

TEST(SynthWavFile, OnlyTheFinishedFileIsLeft) {
  test::temp_dir dir;
  std::string path = dir.file("song.wav");
  // These three bytes are too short for read_wav, so ok proves they were replaced.
  dir.write("song.wav", "old");
  synth_wav *w = synth_wav_open(path.c_str(), 44100);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(synth_wav_close(w, 10000000u), 0);
  wav_data got = read_wav(path);
  ASSERT_TRUE(got.ok);
  EXPECT_EQ(got.samples.size(), 2u * 441u);
  // -A also counts hidden names, so a leftover working file would raise the count above 1.
  std::string cmd = "ls -A '" + dir.path + "' | wc -l";
  FILE *p = popen(cmd.c_str(), "r");
  int count = -1;
  ASSERT_EQ(std::fscanf(p, "%d", &count), 1);
  pclose(p);
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace quil
