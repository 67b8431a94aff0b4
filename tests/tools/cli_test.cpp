// The command-line programs' habits: --help and --version, usage errors,
// failed conversions, "-" for standard input and output, batches with -d,
// the progress line on a terminal and outputs that are never left half
// written.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/core_env.h"
#include "support/program_io.h"
#include "support/rcp_builder.h"

namespace quil::test {
namespace {

// When s is the shorter one, compare finds them unequal and does not throw.
bool starts(const std::string &s, const std::string &with) { return s.compare(0, with.size(), with) == 0; }

// Every line of text starts with the program's name.
void each_line_named(const std::string &text, const std::string &prog, const std::string &what) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Usage lines, their indented continuations and the "Try '" hint may go without the name. An
    // empty line is not excused and fails the check.
    if (!starts(line, "usage:") && !starts(line, "       ") && !starts(line, "Try '")) {
      EXPECT_TRUE(starts(line, prog + ": ")) << what << ": " << line;
    }
    // The last line may lack its line break and is still checked.
    if (end == std::string::npos) break;
    pos = end + 1;
  }
}

// Skips "." and ".." but keeps names such as ".x", so a hidden temporary file left behind shows up
// in the comparisons. A directory that cannot be opened gives an empty list.
std::vector<std::string> names_in(const std::string &dir) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.')) names.push_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// A song with notes on track 1 (with many notes its file is large).
std::string song(int count = 18, int notes = 1) {
  // count serves as both the header's count byte and the number of tracks.
  rcp_builder b(count, count);
  b.title("Batch song");
  // The builder has already put an end event on the track. It is cleared so that the notes do not
  // land behind it, and end() adds a new one after them.
  b.track(0).channel(0).events.clear();
  for (int i = 0; i < notes; ++i) b.track(0).ev(60 + i % 12, 12, 6, 100);
  b.track(0).end();
  return b.image();
}

// A format 1 Standard MIDI File of n tracks, each with one note.
std::string smf(int n) {
  // Big-endian, as the MIDI file header and chunk lengths need: be(6, 4) is 00 00 00 06.
  auto be = [](unsigned v, int bytes) {
    std::string s;
    for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  std::string f = "MThd" + be(6, 4) + be(1, 2) + be(static_cast<unsigned>(n), 2) + be(48, 2);
  for (int t = 0; t < n; ++t) {
    // The length is given because the text holds zero bytes, the first at its very start; without
    // it the string would be empty.
    std::string d = std::string("\x00\x90\x3C\x64\x30\x80\x3C\x00\x00\xFF\x2F\x00", 12);
    // Bytes 1 and 5 are the note's two status bytes. There are 16 channels, so track index 16 goes
    // back to channel 0.
    d[1] = static_cast<char>(0x90 | (t & 15));
    d[5] = static_cast<char>(0x80 | (t & 15));
    f += "MTrk" + be(static_cast<unsigned>(d.size()), 4) + d;
  }
  return f;
}

io_options fed(const std::string &input) {
  io_options o{};
  o.input = input;
  return o;
}

// Help is checked by its first words only, but the version line in full, so all six programs must
// share one format. Standard error has to stay empty for both.
TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  for (const char *prog : {"rcptomid", "midtorcp", "rcptowav", "mkdfb", "quil2", "quil2-script"}) {
    io_result h = run_io(bin(prog), {"--help"});
    EXPECT_EQ(h.status, 0) << prog << h.err;
    EXPECT_TRUE(starts(h.out, std::string("usage: ") + prog + " ")) << prog << ": " << h.out;
    EXPECT_EQ(h.err, "") << prog;
    io_result v = run_io(bin(prog), {"--version"});
    EXPECT_EQ(v.status, 0) << prog;
    EXPECT_EQ(v.out, std::string(prog) + " (Quil2) " + QUIL_VERSION + "\n");
    EXPECT_EQ(v.err, "") << prog;
  }
}

// The cases cover missing and surplus operands, unknown options, -d without a directory or without
// inputs, and "-" as an input of a batch. Standard output must stay empty, so that a message is
// never mistaken for converted data.
TEST(CommandLine, UsageErrorsHaveStatusTwoAndNameTheProgram) {
  temp_dir d;
  d.write("a.rcp", song());
  struct {
    const char *prog;
    std::vector<std::string> args;
  } cases[] = {
      {"rcptomid", {}},
      {"rcptomid", {d.file("a.rcp")}},
      {"rcptomid", {d.file("a.rcp"), d.file("b.mid"), d.file("c.mid")}},
      {"rcptomid", {"--bogus", d.file("a.rcp"), d.file("b.mid")}},
      {"rcptomid", {d.file("a.rcp"), "-d"}},
      {"rcptomid", {"-d", d.path}},
      {"rcptomid", {"-d", d.path, "-"}},
      {"midtorcp", {}},
      {"midtorcp", {"-x"}},
      {"rcptowav", {d.file("a.rcp")}},
      {"rcptowav", {"-q", d.file("a.rcp"), d.file("a.wav")}},
      {"mkdfb", {}},
  };
  for (auto &c : cases) {
    io_result r = run_io(bin(c.prog), c.args);
    std::string what = std::string(c.prog) + " " + (c.args.empty() ? "" : c.args.back());
    EXPECT_EQ(r.status, 2) << what << r.err;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_TRUE(starts(r.err, std::string(c.prog) + ": ")) << what << ": " << r.err;
    each_line_named(r.err, c.prog, what);
  }
  // Several cases name an output file; none of them may have been created before the arguments
  // were refused.
  EXPECT_EQ(names_in(d.path), std::vector<std::string>{"a.rcp"});
}

// Status 1 means that the arguments were accepted and the work failed, against 2 for a usage
// error. Each case also names a piece of the message, so a failure for another reason does not
// pass.
TEST(CommandLine, FailedConversionsHaveStatusOneAndNameTheProgram) {
  temp_dir d;
  d.write("junk.rcp", "not a song");
  d.write("junk.mid", "not a file of MIDI");
  d.write("a.rcp", song());
  struct {
    const char *prog;
    std::vector<std::string> args;
    const char *says;
  } cases[] = {
      {"rcptomid", {d.file("none.rcp"), d.file("out.mid")}, "cannot read"},
      {"rcptomid", {d.file("junk.rcp"), d.file("out.mid")}, "not an RCP or R36 song"},
      {"rcptomid", {d.file("a.rcp"), d.file("no/such/out.mid")}, "cannot write"},
      {"rcptomid", {d.file("a.rcp"), d.path}, "Is a directory"},
      {"rcptomid", {"-d", d.file("none"), d.file("a.rcp")}, "cannot write into"},
      {"midtorcp", {d.file("junk.mid"), d.file("out.rcp")}, "cannot convert"},
      {"rcptowav", {d.file("junk.rcp"), d.file("out.wav")}, "not an RCP or R36 song"},
      {"rcptowav", {d.file("a.rcp"), d.file("no/such/out.wav")}, "cannot create"},
  };
  for (auto &c : cases) {
    io_result r = run_io(bin(c.prog), c.args);
    EXPECT_EQ(r.status, 1) << c.says << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    each_line_named(r.err, c.prog, c.says);
  }
  // Neither out.mid, out.rcp nor out.wav may remain, not even empty or under a temporary name.
  EXPECT_EQ(names_in(d.path), (std::vector<std::string>{"a.rcp", "junk.mid", "junk.rcp"}));
}

TEST(CommandLine, DashIsStandardInputAndOutput) {
  temp_dir d;
  d.write("a.rcp", song());
  // The file-to-file result is the reference. The runs below replace both ends, then only the
  // input, then only the output, with "-" and must give the same bytes.
  ASSERT_EQ(run_io(bin("rcptomid"), {d.file("a.rcp"), d.file("a.mid")}).status, 0);
  std::string mid = file_bytes(d.file("a.mid"));
  ASSERT_TRUE(starts(mid, "MThd"));

  io_result r = run_io(bin("rcptomid"), {"-", "-"}, fed(song()));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, mid);
  r = run_io(bin("rcptomid"), {"-", d.file("b.mid")}, fed(song()));
  EXPECT_EQ(file_bytes(d.file("b.mid")), mid);
  r = run_io(bin("rcptomid"), {d.file("a.rcp"), "-"});
  EXPECT_EQ(r.out, mid);
  EXPECT_EQ(names_in(d.path), (std::vector<std::string>{"a.mid", "a.rcp", "b.mid"}));

  // Back again: the song read from standard input.
  r = run_io(bin("midtorcp"), {"-", "-"}, fed(mid));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(starts(r.out, "RED-IZ98V2.0(C)RERU DI ROVAR")) << r.out.substr(0, 40);

  r = run_io(bin("rcptowav"), {"-", "-"}, fed(song()));
  EXPECT_EQ(r.status, 0) << r.err;
  // This has to stop the test on failure, since the substr and le32 calls below read up to offset
  // 43.
  ASSERT_GT(r.out.size(), 44u);
  EXPECT_TRUE(starts(r.out, "RIFF"));
  EXPECT_EQ(r.out.substr(8, 8), "WAVEfmt ");
  // The header counts what follows it.
  auto le32 = [&](std::size_t at) {
    // Little-endian, so the loop goes from the highest byte down.
    unsigned v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(r.out[at + static_cast<std::size_t>(i)]);
    return v;
  };
  // The data size at offset 40 must be right on standard output too, where the sound follows a
  // 44-byte header.
  EXPECT_EQ(le32(40), r.out.size() - 44);
}

// The bad song stands second, so the two outputs after it prove that the batch went on, while the
// status still reports the failure. An extension is replaced whatever its case, and "three", which
// has none, gets .mid added.
TEST(CommandLine, BatchesNameTheOutputsAfterTheInputsAndGoOnAfterAFailure) {
  temp_dir in, out;
  in.write("one.rcp", song());
  in.write("two.R36", song(36));
  in.write("bad.rcp", "not a song");
  in.write("three", song());
  io_result r = run_io(bin("rcptomid"), {"-d", out.path, in.file("one.rcp"), in.file("bad.rcp"),
                                         in.file("two.R36"), in.file("three")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(names_in(out.path), (std::vector<std::string>{"one.mid", "three.mid", "two.mid"}));
  EXPECT_NE(r.err.find("rcptomid: cannot convert " + in.file("bad.rcp")), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("rcptomid: 1 of 4 files failed"), std::string::npos) << r.err;
  each_line_named(r.err, "rcptomid", "batch");
  // Both inputs hold the same song, so the input's name must not leak into the output.
  EXPECT_EQ(file_bytes(out.file("one.mid")), file_bytes(out.file("three.mid")));

  // All well: status 0 and nothing said.
  temp_dir out2;
  // Here the directory is joined to -d in one argument, where the run above gave it separately.
  r = run_io(bin("rcptomid"), {"-d" + out2.path, in.file("one.rcp"), in.file("two.R36")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // Two inputs of one name would give one output: the second is refused.
  temp_dir sub, out3;
  // This one.rcp has 36 tracks where the first has 18. The final comparison with the first batch's
  // one.mid checks that the first input's output was kept.
  sub.write("one.rcp", song(36));
  r = run_io(bin("rcptomid"), {"-d", out3.path, in.file("one.rcp"), sub.file("one.rcp")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("an earlier input"), std::string::npos) << r.err;
  EXPECT_EQ(file_bytes(out3.file("one.mid")), file_bytes(out.file("one.mid")));
}

// 18 and 19 tracks lie on either side of the limit: 18 still fit an .rcp with count byte 18, while
// 19 need an .r36 with count byte 36. The upper-case .MID must be replaced as well.
TEST(CommandLine, MidtorcpChoosesTheExtensionTheTrackCountNeeds) {
  temp_dir in, out;
  struct {
    const char *name;
    int tracks;
    const char *output;
    int count_byte;
  } cases[] = {
      {"few.mid", 3, "few.rcp", 18},
      {"eighteen.MID", 18, "eighteen.rcp", 18},
      {"many.mid", 19, "many.r36", 36},
  };
  std::vector<std::string> args = {"-d", out.path};
  for (auto &c : cases) {
    in.write(c.name, smf(c.tracks));
    args.push_back(in.file(c.name));
  }
  io_result r = run_io(bin("midtorcp"), args);
  EXPECT_EQ(r.status, 0) << r.err;
  for (auto &c : cases) {
    std::string image = file_bytes(out.file(c.output));
    // Guards the index below; 0x1E6 is where rcp_builder::count() puts the count byte.
    ASSERT_GT(image.size(), 0x1E6u) << c.output;
    EXPECT_EQ(static_cast<unsigned char>(image[0x1E6]), c.count_byte) << c.output;
  }
  EXPECT_EQ(names_in(out.path).size(), 3u);
}

TEST(CommandLine, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  temp_dir d;
  // 400 notes of four bytes make 1600 bytes of events, enough to push the outputs past the limit
  // set below.
  d.write("a.rcp", song(18, 400));
  // Checks the premise: if the MIDI output fitted into 512 bytes, the limit would never be hit and
  // the test would show nothing.
  ASSERT_GT(run_io(bin("rcptomid"), {d.file("a.rcp"), "-"}).out.size(), 1024u);
  struct {
    const char *prog;
    const char *out;
  } cases[] = {{"rcptomid", "old.mid"}, {"midtorcp", "old.rcp"}, {"rcptowav", "old.wav"}};
  // midtorcp needs a MIDI input, made here from the same song without a limit.
  d.write("a.mid", run_io(bin("rcptomid"), {d.file("a.rcp"), "-"}).out);
  for (auto &c : cases) {
    d.write(c.out, "the old contents");
    const char *in = std::string(c.prog) == "midtorcp" ? "a.mid" : "a.rcp";
    io_options o{};
    o.file_limit_blocks = 1;  // 512 bytes: every output here is longer
    io_result r = run_io(bin(c.prog), {d.file(in), d.file(c.out)}, o);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process, and run_io would
    // then report 128 + signal. Status 1 shows that the program survived it and reported the
    // failed write itself.
    EXPECT_EQ(r.status, 1) << c.prog << r.err;
    EXPECT_TRUE(starts(r.err, std::string(c.prog) + ": cannot ")) << r.err;
    EXPECT_EQ(file_bytes(d.file(c.out)), "the old contents") << c.prog;
  }
  // The list is exact, so a partly written temporary file next to the outputs would fail it, even
  // one with a hidden name.
  EXPECT_EQ(names_in(d.path), (std::vector<std::string>{"a.mid", "a.rcp", "old.mid", "old.rcp", "old.wav"}));
}

TEST(CommandLine, ATerminalShowsOneProgressLineOverManyFiles) {
  temp_dir in, out;
  std::vector<std::string> args = {"-d", out.path};
  for (int i = 0; i < 5; ++i) {
    std::string name = "s" + std::to_string(i) + ".rcp";
    in.write(name, song());
    args.push_back(in.file(name));
  }
  io_options tty;
  tty.err_on_tty = true;
  io_result r = run_io(bin("rcptomid"), args, tty);
  EXPECT_EQ(r.status, 0);
  // Each step returns to the line's start and erases it before writing, with the count from 1:
  // "1/5" for s0.rcp up to "5/5" for s4.rcp.
  for (int i = 0; i < 5; ++i)
    EXPECT_NE(r.err.find("\r\033[Krcptomid: " + std::to_string(i + 1) + "/5 " + in.file("s" + std::to_string(i) + ".rcp")),
              std::string::npos)
        << i << r.err;
  // Rewritten in place and cleared at the end: no line break at all.
  EXPECT_EQ(r.err.find('\n'), std::string::npos);
  // The erasing sequence is four characters long, and as the very last output it leaves the line
  // blank for the shell's prompt.
  EXPECT_EQ(r.err.substr(r.err.size() - 4), "\r\033[K");
  // Not on a pipe, and not for one file on a terminal.
  EXPECT_EQ(run_io(bin("rcptomid"), args).err, "");
  EXPECT_EQ(run_io(bin("rcptomid"), {"-d", out.path, in.file("s0.rcp")}, tty).err, "");
}

}  // namespace
}  // namespace quil::test
