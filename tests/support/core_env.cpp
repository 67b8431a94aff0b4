/*
 * Prepares the core inside the test process and runs built programs as child processes. In-process
 * text goes through one shared string: the terminal hook appends to it, core_setup empties it and
 * take_output drains it. core_setup must run before store_track, which copies into the buffers
 * allocated there. run_program is independent of that state and talks to its child only through
 * arguments, environment and a pipe.
 */
#include "support/core_env.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/layer_hooks.h"
#include "console/host_api.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"

namespace quil::test {

namespace {
std::string s_output;
void capture(const char *text, std::size_t len) { s_output.append(text, len); }
}  // namespace

void core_setup(int track_kb, int buff_max_bytes) {
  install_layer_hooks();
  host.terminal_out = capture;
  if (!rcd) rcd_check();
  static u8 *area = nullptr;
  static u8 *copy = nullptr, *spare = nullptr, *work1 = nullptr, *work2 = nullptr;
  // The statics still hold the blocks of the previous call, so repeated set-up replaces them; on
  // the first call they are null, which free accepts.
  std::free(area);
  std::free(copy);
  std::free(spare);
  std::free(work1);
  std::free(work2);
  TRACK_SIZE = track_kb * 1024 - 48;
  // With the default arguments TRACK_SIZE is 65488, and 36 times that is 2357568, below the
  // 9437184 bound, so the product is used.
  buff_size = 36 * TRACK_SIZE < buff_max_bytes ? 36 * TRACK_SIZE : buff_max_bytes;
  buff_max = buff_size;
  work_size = TRACK_SIZE + 32768;
  area = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(buff_size)));
  copy = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(TRACK_SIZE)));
  spare = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(TRACK_SIZE)));
  work1 = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(work_size)));
  work2 = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(work_size)));
  trk[0] = area;
  cpbuf = copy;
  rcpbuf = spare;
  dat = work1;
  dat2 = work2;
  dinit();
  // Emptied last, so text printed during set-up does not turn up in the first take_output.
  s_output.clear();
}

void store_track(int t, const std::vector<unsigned char> &events, int ch) {
  int n = static_cast<int>(events.size());
  // Room is made before the copy; a refusal ends the test process instead of letting memcpy write
  // past the track.
  if (size_change(t, n) != 0) std::abort();
  std::memcpy(trk[t], events.data(), events.size());
  tr_len[t] = n;
  mch[t] = static_cast<u8>(ch);
  trmod[t] = 0;
}

std::string take_output() {
  std::string out;
  out.swap(s_output);
  return out;
}

run_result run_program(const std::string &program, const std::vector<std::string> &args,
                       const std::vector<std::string> &env, const std::string &dir) {
  temp_dir home;
  std::string exe = std::string(QUIL_BIN_DIR) + "/" + program;
  int fds[2];
  run_result r;
  if (pipe(fds) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    // No script on standard input: quil2-script then ends once the core waits for a key.
    int nul = open("/dev/null", O_RDONLY);
    if (nul >= 0) dup2(nul, 0);
    close(fds[0]);
    close(fds[1]);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    setenv("HOME", home.path.c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path + "/data").c_str(), 1);
    unsetenv("QUIL2");
    unsetenv("RCP_DIR");
    unsetenv("PRT_DIR");
    unsetenv("RC_PATH");
    // putenv keeps the pointer it is given, hence the strdup. Running after the defaults above
    // lets the caller's entries override them.
    for (const auto &e : env) putenv(strdup(e.c_str()));
    std::vector<char *> argv;
    argv.push_back(strdup(program.c_str()));
    for (const auto &a : args) argv.push_back(strdup(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  // While the parent holds a write end, read would never report end of file and the loop below
  // would not finish.
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after the pipe is drained, since a child blocked on a full pipe could not exit.
  // Death by signal 9, for example, gives 137.
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

temp_dir::temp_dir() {
  char tmpl[] = "/tmp/quil-test-XXXXXX";
  path = mkdtemp(tmpl);
}

temp_dir::~temp_dir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which matters in a destructor.
  std::filesystem::remove_all(path, ec);
}

void temp_dir::write(const std::string &name, const std::string &bytes) const {
  // Parent directories are created first, so name may contain subdirectories.
  std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
  std::ofstream(file(name), std::ios::binary) << bytes;
}

}  // namespace quil::test
