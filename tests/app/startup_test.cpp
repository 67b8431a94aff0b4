// Start-up of the real program: banner, option errors and the song check.
#include <gtest/gtest.h>

#include <string>

#include "support/core_env.h"

using quil::test::run_program;

namespace {
bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
}  // namespace

TEST(Startup, BannerThenInvalidOptions) {
  // 31 is one below the smallest track size accepted, so the option parses but fails validation.
  // The checks look for both texts without testing their order.
  auto r = run_program("quil2-script", {"-M31"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "MIDI Music Composer Quil 2.07m + 20030601")) << r.out;
  EXPECT_TRUE(has(r.out, "Invalid options.")) << r.out;
}

TEST(Startup, UnknownOptionPrintsUsage) {
  auto r = run_program("quil2-script", {"-X", "-M64"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "usage: Quil2 [option...] [file name] (.RCP/.R36/.MDF)")) << r.out;
  EXPECT_TRUE(has(r.out, "Don't copy the data to RCD buffer when exit")) << r.out;
  // An unknown letter ends in the usage text, not in the message for a value out of range.
  EXPECT_FALSE(has(r.out, "Invalid options.")) << r.out;
}

TEST(Startup, EnvironmentWordsCountOnlyWithACommandLine) {
  // The same bad -M31 is ignored without arguments and refused once -L is given. The variable is
  // set in upper case here and in lower case below.
  auto alone = run_program("quil2-script", {}, {"QUIL2=-M31"});
  EXPECT_FALSE(has(alone.out, "Invalid options.")) << alone.out;
  auto with_args = run_program("quil2-script", {"-L"}, {"quil2=-M31"});
  EXPECT_EQ(with_args.status, 1);
  EXPECT_TRUE(has(with_args.out, "Invalid options.")) << with_args.out;
}

TEST(Startup, ANamedSongMustExist) {
  quil::test::temp_dir d;
  // No candidate file exists, so completion falls back to .RCP and the message shows the completed
  // path.
  auto r = run_program("quil2-script", {d.file("missing")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, d.file("missing.RCP") + ": File not found.")) << r.out;
}

TEST(Startup, OverlongValuesAreRefusedNotCut) {
  // The path has 301 characters with its slash, and the word below has 200 against a limit of 127.
  // Both end the program with status 1.
  std::string long_dir(300, 'd');
  auto r = run_program("quil2-script", {}, {"RC_PATH=/" + long_dir});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "RC_PATH: value too long.")) << r.out;
  auto w = run_program("quil2-script", {std::string(200, 'x')});
  EXPECT_EQ(w.status, 1);
  EXPECT_TRUE(has(w.out, "Option word too long.")) << w.out;
}
