// Option words, option processing and validation, extension replacement and
// song file name completion.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/startup.h"
#include "core/settings.h"
#include "files/paths.h"
#include "support/core_env.h"

using namespace quil;

namespace {

// Runs option processing over words as the command line would give them.
int process(const std::vector<std::string> &words) {
  // Both resets come before the words are added: option_append_args continues after the words
  // already counted, so a leftover option_count would let an earlier case's words be processed
  // again.
  startup_reset_state();
  option_count = 0;
  // The entry in argv[0] stands for the program name and is skipped. The other pointers refer to
  // the strings in words, which must outlive both calls below.
  std::vector<char *> argv{const_cast<char *>("quil2")};
  for (const auto &w : words) argv.push_back(const_cast<char *>(w.c_str()));
  // A refused append gives -1 without running option_proc; the test with 128 characters relies on
  // this value.
  if (option_append_args(static_cast<int>(argv.size()), argv.data()) != OPTIONS_OK) return -1;
  return option_proc();
}

}  // namespace

TEST(OptionRead, SplitsOnRunsOfSpacesOnly) {
  // The tab does not separate words, so "-M64\t-L" stays one word. The leading and trailing spaces
  // yield no empty words, which leaves a count of 2.
  char text[] = "  -M64\t-L   song.rcp  ";
  EXPECT_EQ(option_read(text), 2);
  EXPECT_STREQ(env_opt[0], "-M64\t-L");
  EXPECT_STREQ(env_opt[1], "song.rcp");
}

TEST(OptionRead, StopsAfterThirtyTwoWords) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "w" + std::to_string(i) + " ";
  EXPECT_EQ(option_read(text.data()), 32);
  EXPECT_STREQ(env_opt[31], "w31");
}

TEST(OptionRead, EmptyTextHasNoWords) {
  char text[] = "";
  EXPECT_EQ(option_read(text), 0);
}

TEST(OptionRead, RefusesAWordLongerThan127) {
  // The limit is 127 characters before the terminator. One more makes option_read return a
  // negative value instead of a shortened word, and option_append_args refuses the same word when
  // it comes from the command line.
  std::string ok(127, 'a'), bad(128, 'b');
  EXPECT_EQ(option_read(ok.data()), 1);
  EXPECT_EQ(std::strlen(env_opt[0]), 127u);
  EXPECT_LT(option_read(bad.data()), 0);
  std::string arg = bad;
  EXPECT_EQ(process({arg}), -1);
}

TEST(OptionProc, AppendsArgumentsWhileFewerThan32Words) {
  char text[] = "a b c";
  // The three words read first hold indexes 0 to 2. Appending goes on from index 3, so 29 of the
  // 40 arguments fit: x0 lands at 3 and x28 at 31, and x29 to x39 are dropped.
  option_read(text);
  std::vector<std::string> args;
  for (int i = 0; i < 40; ++i) args.push_back("x" + std::to_string(i));
  std::vector<char *> argv{const_cast<char *>("quil2")};
  for (auto &a : args) argv.push_back(a.data());
  option_append_args(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(option_count, 32);
  EXPECT_STREQ(env_opt[3], "x0");
  EXPECT_STREQ(env_opt[31], "x28");
}

struct size_case {
  std::vector<std::string> words;
  bool valid;
  // Rows with valid set to false carry zeros here, because the test returns before it compares any
  // size.
  int track_size;  // after sizes_compute
  int buff_size;
};

class OptionSizes : public ::testing::TestWithParam<size_case> {};

TEST_P(OptionSizes, ValidateAndSize) {
  const auto &c = GetParam();
  ASSERT_EQ(process(c.words), OPTIONS_OK);
  // Validation has to succeed before sizes_compute runs; a refused row ends here with no sizes
  // computed.
  ASSERT_EQ(option_validate() == 0, c.valid);
  if (!c.valid) return;
  sizes_compute();
  EXPECT_EQ(TRACK_SIZE, c.track_size);
  EXPECT_EQ(buff_size, c.buff_size);
  EXPECT_GE(work_size, TRACK_SIZE + 32768);
}

// A track takes its size in KiB less 48 bytes: -M32 gives 32 * 1024 - 48 = 32720, and the default
// equals -M64, 65488. $40 and 40H are both hexadecimal for 64. The buffer holds 36 tracks unless
// -U sets a lower limit: -U64 caps it at 65536, while -U9216 allows 9437184 bytes, more than the
// 2357568 needed, and changes nothing. 4194368 is 4194304 + 64, so in 32 bits its product would
// look like that of -U64.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionSizes,
    ::testing::Values(size_case{{}, true, 65488, 36 * 65488},
                      size_case{{"-M32"}, true, 32720, 36 * 32720},
                      size_case{{"-m256"}, true, 262096, 36 * 262096},
                      size_case{{"-M31"}, false, 0, 0}, size_case{{"-M257"}, false, 0, 0},
                      size_case{{"-M"}, false, 0, 0}, size_case{{"-M$40"}, true, 65488, 36 * 65488},
                      size_case{{"-M40H"}, true, 65488, 36 * 65488},
                      size_case{{"-U64", "-M64"}, true, 65488, 65536},
                      size_case{{"-U63"}, false, 0, 0}, size_case{{"-U9216"}, true, 65488, 36 * 65488},
                      size_case{{"-U9217"}, false, 0, 0},
                      // A value whose product with 1024 would wrap into the
                      // accepted range is refused before the multiplication.
                      size_case{{"-U4194368"}, false, 0, 0},
                      size_case{{"-B16"}, true, 65488, 36 * 65488},
                      size_case{{"-B17"}, false, 0, 0},
                      size_case{{"-B272"}, true, 65488, 36 * 65488},
                      size_case{{"-W9217"}, false, 0, 0}),
    [](const ::testing::TestParamInfo<size_case> &info) {
      // GoogleTest wants unique names without punctuation. The index keeps them unique and the
      // filter drops '-' and '$', so {"-M$40"} at index 6 becomes case6M40.
      std::string name = "case" + std::to_string(info.index);
      for (const auto &w : info.param.words)
        for (char c : w)
          if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

TEST(OptionProc, WorkSizeIsTheLargerOfTrackAndRequest) {
  // 512 KiB is 524288 bytes, more than the 65488 + 32768 = 98256 a default track needs, so the
  // request wins. With -W1 the request is only 1024 bytes and the track's need wins, which also
  // shows that the earlier 512 was forgotten.
  ASSERT_EQ(process({"-W512"}), OPTIONS_OK);
  ASSERT_EQ(option_validate(), 0);
  sizes_compute();
  EXPECT_EQ(work_size, 512 * 1024);
  ASSERT_EQ(process({"-W1"}), OPTIONS_OK);
  sizes_compute();
  EXPECT_EQ(work_size, 65488 + 32768);
}

TEST(OptionProc, FlagsAndCardNumber) {
  ASSERT_EQ(process({"-L", "-s", "-R", "-P", "-o", "-B272"}), OPTIONS_OK);
  // The whole flag word is compared, so a stray extra bit fails as well as a missing one. Upper
  // and lower case letters are mixed to show that both are accepted.
  EXPECT_EQ(cmdflag, u32{CMD_LOAD_WORK_AREA | CMD_NO_EXIT_COPY | CMD_RCD_POINTPLAY | CMD_PANEL_PLAY |
                         CMD_OPTION_O});
  EXPECT_EQ(card_no, 16);
  ASSERT_EQ(process({"-U100"}), OPTIONS_OK);
  EXPECT_EQ(used_u, 1);
  EXPECT_EQ(buff_max, 100 * 1024);
}

TEST(OptionProc, PathOptionsTakeTheNextWord) {
  // The word after a bare -D is used up as the path and is not taken as a song name too, so
  // rcp_file stays empty.
  ASSERT_EQ(process({"-D", "/songs"}), OPTIONS_OK);
  EXPECT_STREQ(rcp_path, "/songs");
  EXPECT_STREQ(rcp_file, "");

  // A following word that starts with '-' is not taken as the path. The path stays empty and -L
  // still works as an option.
  ASSERT_EQ(process({"-D", "-L"}), OPTIONS_OK);
  EXPECT_STREQ(rcp_path, "");
  EXPECT_TRUE(cmdflag & CMD_LOAD_WORK_AREA);

  // With the path joined to the letter, the next word remains free to be the song name.
  ASSERT_EQ(process({"-D/data", "next.rcp"}), OPTIONS_OK);
  EXPECT_STREQ(rcp_path, "/data");
  EXPECT_STREQ(rcp_file, "next.rcp");

  ASSERT_EQ(process({"-f", "gs.def", "song"}), OPTIONS_OK);
  EXPECT_STREQ(def_file, "gs.def");
  EXPECT_STREQ(rcp_file, "song");
}

TEST(OptionProc, LastSongNameWins) {
  ASSERT_EQ(process({"one.rcp", "-L", "two.rcp"}), OPTIONS_OK);
  EXPECT_STREQ(rcp_file, "two.rcp");
}

TEST(OptionProc, UnknownLettersAskForUsageAfterAllWords) {
  EXPECT_EQ(process({"-X", "-L"}), OPTIONS_USAGE);
  EXPECT_TRUE(cmdflag & CMD_LOAD_WORK_AREA);  // later words were still processed
  EXPECT_EQ(process({"-"}), OPTIONS_USAGE);
  // Digits after an unknown letter do not make it acceptable.
  EXPECT_EQ(process({"-Q5"}), OPTIONS_USAGE);
}

TEST(OptionProc, UsageTextIsExact) {
  test::core_setup();
  print_usage();
  // The comparison covers every byte. The line "options" ends in CR LF while the others end in a
  // bare LF, so evening out the line ends on either side breaks the test.
  EXPECT_EQ(test::take_output(),
            "usage: Quil2 [option...] [file name] (.RCP/.R36/.MDF)\n"
            "options\r\n"
            "\t-M<size>\t Set the max size of track\n"
            "\t-U<size>\t Set the size of track buffer\n"
            "\t-W<size>\t Set the size of recording buffer\n"
            "\t-F<file>\t Specify Module configuration file\n"
            "\t-B<num>\t\t Specify the name of PCM card (CM64)\n"
            "\t-D<path>\t Specify the data directory\n"
            "\t-R\t\t Do pointplay with RCD function\n"
            "\t-P\t\t Set panel displaying as default playing command\n"
            "\t-L\t\t Read the data in RCD buffer at boot time\n"
            "\t-S\t\t Don't copy the data to RCD buffer when exit\n\n");
}

TEST(SongName, CompletionWithRealFiles) {
  test::temp_dir d;
  // song_name_complete rewrites rcp_file in place and returns 1 for an MDF song, 0 otherwise. The
  // helper hands back just the last path component, because the temporary folder differs from run
  // to run.
  auto complete = [&](const std::string &name, int want_mdf) {
    std::strcpy(rcp_file, d.file(name).c_str());
    EXPECT_EQ(song_name_complete(), want_mdf) << name;
    return std::string(path_last(rcp_file));
  };
  // Nothing exists: the RCP name is used (start-up then reports it missing).
  EXPECT_EQ(complete("tune", 0), "tune.RCP");
  d.write("tune.RCP", "x");
  d.write("tune.R36", "x");
  // With several candidates present the order is MDF, then R36, then RCP; each file written here
  // takes over from the one before.
  EXPECT_EQ(complete("tune", 0), "tune.R36");
  d.write("tune.MDF", "x");
  EXPECT_EQ(complete("tune", 1), "tune.MDF");
  // A name with a dot is used unchanged; an MDF name is one at once.
  EXPECT_EQ(complete("tune.RCP", 0), "tune.RCP");
  // No other.mdf exists, so the answer comes from the name alone, and a lower-case extension
  // counts too.
  EXPECT_EQ(complete("other.mdf", 1), "other.mdf");
  // A dot in a directory name does not count as an extension.
  d.write("v1.0/solo.RCP", "x");
  EXPECT_EQ(complete("v1.0/solo", 0), "solo.RCP");
}
