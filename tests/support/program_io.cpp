/*
 * Runs a program with given input and collects its standard output and standard error separately,
 * the latter optionally through a pseudo-terminal. The parent forks, then uses one poll loop to
 * feed input and read output, and reaps the child once the loop ends. Terminal text is gathered
 * only after that. A result returned before the fork keeps its initial values.
 */
#include "support/program_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/core_env.h"

namespace quil::test {

std::string bin(const std::string &program) { return std::string(QUIL_BIN_DIR) + "/" + program; }

io_result run_io(const std::string &exe, const std::vector<std::string> &args, const io_options &o) {
  io_result r;
  temp_dir fresh;
  std::string home = o.home.empty() ? fresh.path : o.home;
  int in[2], out[2], err[2] = {-1, -1};
  if (pipe(in) != 0 || pipe(out) != 0) return r;
  // The pty's slave stays open here until the end, so that reading the
  // master never sees a hang-up before the program has opened it.
  int tty = -1, slave = -1;
  if (o.err_on_tty) {
    tty = posix_openpt(O_RDWR | O_NOCTTY);
    if (tty < 0 || grantpt(tty) != 0 || unlockpt(tty) != 0) return r;
    slave = open(ptsname(tty), O_RDWR | O_NOCTTY);
    if (slave < 0) return r;
  } else if (pipe(err) != 0) {
    return r;
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    if (o.err_on_tty) {
      dup2(slave, 2);
    } else {
      dup2(err[1], 2);
    }
    // Drops the inherited pipe ends too; a leftover write end of its own input pipe would keep the
    // program from ever seeing end of file.
    for (int fd = 3; fd < 256; ++fd) close(fd);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    for (const char *v : {"QUIL2", "RCP_DIR", "PRT_DIR", "RC_PATH", "XDG_CONFIG_HOME"}) unsetenv(v);
    for (const auto &e : o.env) putenv(strdup(e.c_str()));
    if (o.file_limit_blocks >= 0) {
      // A write past the limit then fails with EFBIG instead of ending the program.
      signal(SIGXFSZ, SIG_IGN);
      // The limit is counted in 512-byte blocks, so 8 allows files of 4096 bytes; a negative
      // option sets no limit.
      rlimit lim{static_cast<rlim_t>(o.file_limit_blocks) * 512, static_cast<rlim_t>(o.file_limit_blocks) * 512};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    std::vector<char *> argv;
    argv.push_back(strdup(exe.c_str()));
    for (const auto &a : args) argv.push_back(strdup(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (err[1] >= 0) close(err[1]);
  int err_fd = o.err_on_tty ? tty : err[0];
  // Standard input is fed while both outputs are read, so no pipe fills up.
  std::size_t fed = 0;
  int in_fd = in[1];
  // With nothing to feed, closing at once gives the program an immediate end of file.
  if (o.input.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    // Non-blocking, so a large input is written in pieces as the pipe has room, and reading of the
    // outputs continues between them.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  // A program that exits without reading its input would otherwise end the test process; now write
  // fails and the loop closes the input. The setting outlasts this call.
  signal(SIGPIPE, SIG_IGN);
  bool out_open = true, err_open = !o.err_on_tty;
  while (out_open || err_open) {
    pollfd p[3] = {{out[0], POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    // poll ignores negative descriptors and reports no events for them, so finished streams drop
    // out.
    p[0].fd = out_open ? out[0] : -1;
    p[1].fd = err_open ? err_fd : -1;
    // The 10 seconds restart at each round, limiting silence and not the total run time.
    if (poll(p, 3, 10000) <= 0) break;
    char buf[65536];
    for (int k = 0; k < 2; ++k) {
      if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(p[k].fd, buf, sizeof buf);
      if (n > 0) (k ? r.err : r.out).append(buf, static_cast<std::size_t>(n));
      else (k ? err_open : out_open) = false;  // a pty reports EIO once the program is gone
    }
    if (in_fd >= 0 && (p[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_fd, o.input.data() + fed, o.input.size() - fed);
      if (n > 0) fed += static_cast<std::size_t>(n);
      if (n < 0 || fed == o.input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (o.err_on_tty) {
    char buf[65536];
    pollfd p = {tty, POLLIN, 0};
    // The slave is still open here, so a read with nothing waiting would block; the zero-timeout
    // poll stops the loop once the terminal is drained.
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(tty, buf, sizeof buf);
      if (n <= 0) break;
      r.err.append(buf, static_cast<std::size_t>(n));
    }
    close(slave);
  }
  close(err_fd);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace quil::test
