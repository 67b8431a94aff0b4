// Running external commands and ending the process on signals.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/process.h"
#include "core/settings.h"
#include "midi/player_entries.h"
#include "support/core_env.h"

using namespace quil;

namespace {

std::string slurp(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs body in a forked child and returns its wait status.
template <class F>
int in_child(F body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    // Reached only when body returns. _exit keeps the child from running the rest of the test
    // program or flushing output buffers copied from the parent, and 99 differs from the statuses
    // the tests below expect.
    _exit(99);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace

TEST(Child, DropsDrivePrefixesOutsideQuotes) {
  test::temp_dir d;
  std::string out = d.file("out");
  // printf repeats its format for each argument, so each word shows up closed by a bar: A:/x
  // arrives as /x and B:y as y, while the quoted C:/q keeps its prefix.
  ASSERT_EQ(child(("printf '%s|' cmd A:/x B:y 'C:/q' > " + out).c_str()), 0);
  EXPECT_EQ(slurp(out), "cmd|/x|y|C:/q|");
  ASSERT_EQ(child(("A:printf x > " + out + " || echo kept > " + out).c_str()), 0);
  EXPECT_EQ(slurp(out), "kept\n");  // a prefix at the very start stays
}

TEST(Child, ReturnsTheCommandsExitStatus) {
  EXPECT_EQ(child("exit 3"), 3);
  EXPECT_EQ(child("true"), 0);
  // 127 is also the shell's own status for a command it cannot find, so a command that itself
  // exits with 127 cannot be told apart.
  EXPECT_EQ(child("exit 127"), EXE_CANNOT_RUN);
  EXPECT_EQ(child("/nonexistent/program"), EXE_CANNOT_RUN);
  // $$ is the shell's own process number, so the shell dies by the signal and leaves no exit
  // status to return.
  EXPECT_EQ(child("kill -KILL $$"), EXE_SIGNALLED);
}

TEST(Child, RefusesACommandLongerThanItsBuffer) {
  test::core_setup();
  // Four letters and COMMAND_MAX - 4 blanks make exactly COMMAND_MAX characters, the longest
  // command accepted; one more blank is refused.
  std::string longest = "true" + std::string(COMMAND_MAX - 4, ' ');
  EXPECT_EQ(child(longest.c_str()), 0);
  EXPECT_EQ(child((longest + " ").c_str()), EXE_CANNOT_RUN);
}

TEST(Exe, CompactsTheSongAndTriesTheCommandPrefixFirst) {
  test::core_setup();
  test::temp_dir d;
  d.write("bin/hello", "#!/bin/sh\necho prefixed > \"$1\"\n");
  chmod(d.file("bin/hello").c_str(), 0755);
  std::string out = d.file("out");
  used_u = 0;
  // The prefix ends in a slash because it goes directly before the program name.
  std::snprintf(rc_path, sizeof rc_path, "%s/bin/", d.path.c_str());
  ASSERT_EQ(exe(("hello " + out).c_str()), 0);
  EXPECT_EQ(slurp(out), "prefixed\n");
  // Without the program under the prefix the plain command runs.
  ASSERT_EQ(exe(("echo plain > " + out).c_str()), 0);
  EXPECT_EQ(slurp(out), "plain\n");
  rc_path[0] = 0;
  EXPECT_EQ(buff_size, buff_max);
}

TEST(ShellQuote, NoFileNameCanChangeTheCommand) {
  test::temp_dir d;
  const char *names[] = {"plain.rcp", "with space.rcp", "it's.rcp", "$(touch pwned).rcp",
                         "semi;colon`x`.rcp", "back\\slash\".rcp"};
  for (const char *name : names) {
    // The drive prefix goes through the quoting too, yet the path printed below comes back without
    // it.
    std::string full = "A:" + d.path + "/" + name;
    char quoted[4096];
    ASSERT_EQ(shell_quote(quoted, sizeof quoted, full.c_str()), 0);
    std::string out = d.file("out");
    ASSERT_EQ(child(("printf '%s' " + std::string(quoted) + " > " + out).c_str()), 0) << name;
    EXPECT_EQ(slurp(out), d.path + "/" + name);
  }
  EXPECT_NE(access(d.file("pwned").c_str(), F_OK), 0);
  char small[8];
  EXPECT_EQ(shell_quote(small, sizeof small, "longer than eight"), -1);
}

TEST(Signals, QuitSignalsCleanUpAndEndWithTheSignalNumber) {
  test::temp_dir d;
  std::string play_file = d.file("play.mid");
  d.write("play.mid", "x");
  pid_t player = 0;
  int status = in_child([&] {
    install_signal_handlers();
    std::strcpy(tmp_file_name, play_file.c_str());
    pid_t p = fork();
    if (p == 0) {
      execl("/bin/sleep", "sleep", "30", nullptr);
      _exit(1);
    }
    player_pid = p;
    // The temporary stream closes at the end of this statement, so the number is on disk before
    // the signal ends the child.
    std::ofstream(d.file("player")) << p;
    raise(SIGTERM);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), SIGTERM);
  EXPECT_NE(access(play_file.c_str(), F_OK), 0);
  std::ifstream(d.file("player")) >> player;
  ASSERT_GT(player, 0);
  // Signal 0 only asks whether the process exists. A killed process that nobody has waited for
  // would still be found, so ESRCH means it is gone entirely.
  EXPECT_EQ(kill(player, 0), -1);  // the external player was ended
  EXPECT_EQ(errno, ESRCH);
}

TEST(Signals, BrokenPipeIsIgnored) {
  int status = in_child([] {
    install_signal_handlers();
    int fds[2];
    if (pipe(fds) != 0) _exit(2);
    close(fds[0]);
    ssize_t n = write(fds[1], "x", 1);
    // With the default action SIGPIPE would kill the child inside write, and the parent would see
    // no normal exit.
    _exit(n < 0 && errno == EPIPE ? 0 : 3);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Signals, FaultSignalsRemoveThePlayFileAndDieByTheSignal) {
  test::temp_dir d;
  std::string play_file = d.file("play.mid");
  d.write("play.mid", "x");
  int status = in_child([&] {
    install_signal_handlers();
    std::strcpy(tmp_file_name, play_file.c_str());
    raise(SIGFPE);
  });
  // Unlike after SIGTERM, the parent must see a death by signal here, not an exit status.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGFPE);
  EXPECT_NE(access(play_file.c_str(), F_OK), 0);
}
