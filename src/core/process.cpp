#include "core/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"

extern char **environ;

namespace quil {

namespace {

// Signals that end the program: those that only ask it to end, and those
// that report a fault (clean up, then die by the signal with a core dump).
const int quit_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM};
const int fault_signals[] = {SIGILL, SIGABRT, SIGFPE, SIGBUS, SIGSEGV};

// Ends the external player: SIGTERM, up to 2 s for it to go, then SIGKILL.
// Async-signal-safe.
void end_player() {
  pid_t pid = player_pid;
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) {
      player_pid = 0;
      return;
    }
    sleep_ms(10);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  player_pid = 0;
}

void on_quit_signal(int sig) {
  end_player();
  remove_play_file();
  _exit(sig);
}

void on_fault_signal(int sig) {
  remove_play_file();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Drops drive prefixes (a blank, a letter, ":") outside quoted words.
void strip_drive_prefixes(char *line) {
  char quote = 0;
  for (int i = 0; line[i]; ++i) {
    char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
      else if (c == '\\' && quote == '"' && line[i + 1]) ++i;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\' && line[i + 1]) {
      ++i;
    } else if (c == ' ' && line[i + 1] && line[i + 2] == ':') {
      unsigned char d = static_cast<unsigned char>(line[i + 1]);
      if ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) {
        line[i + 1] = ' ';
        line[i + 2] = ' ';
      }
    }
  }
}

}  // namespace

char tmp_file_name[PLAY_PATH_SIZE];
char tmp_dir_name[PLAY_PATH_SIZE];
volatile int player_pid = 0;

void remove_play_file() {
  if (tmp_file_name[0]) unlink(tmp_file_name);
  if (tmp_dir_name[0]) rmdir(tmp_dir_name);
  tmp_file_name[0] = 0;
  tmp_dir_name[0] = 0;
}
void (*exit_notice)(int status) = nullptr;

void install_signal_handlers() {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_quit_signal;
  for (int sig : quit_signals) sigaction(sig, &sa, nullptr);
  sa.sa_handler = on_fault_signal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : fault_signals) sigaction(sig, &sa, nullptr);
  // A write to a player that has gone fails with EPIPE instead of ending us.
  signal(SIGPIPE, SIG_IGN);
}

void Exit(int status) {
  // The work area stays while a player may still read it; the process end
  // releases it in any case.
  if (rcd && rcd->play_state == 0) rcd_release();
  // The player goes before its song file.
  if (player_pid > 0) {
    signal(SIGCHLD, SIG_DFL);
    end_player();
  }
  remove_play_file();
  if (exit_notice) exit_notice(status);
  std::fflush(nullptr);
  _exit(status);
}

void spawn_attr_init(posix_spawnattr_t *attr) {
  posix_spawnattr_init(attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(attr, &none);
  posix_spawnattr_setsigdefault(attr, &all);
  posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

namespace {

// The environment for a child: the process's own, with env (NAME=value)
// put in place of an entry of the same name or added.
std::vector<char *> child_environment(const char *env) {
  std::vector<char *> out;
  const char *eq = env ? std::strchr(env, '=') : nullptr;
  std::size_t name_len = eq ? static_cast<std::size_t>(eq - env) + 1 : 0;
  for (char **e = environ; *e; ++e)
    if (!name_len || std::strncmp(*e, env, name_len) != 0) out.push_back(*e);
  if (name_len) out.push_back(const_cast<char *>(env));
  out.push_back(nullptr);
  return out;
}

// Hands what the child writes to out until it closes its end.
void pass_output(int fd, const child_io &io) {
  char buf[512];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) io.out(buf, static_cast<int>(n));
    else if (n == 0 || errno != EINTR) break;
  }
}

}  // namespace

int child(const char *command, const child_io *io) {
  if (std::strlen(command) > static_cast<std::size_t>(COMMAND_MAX)) {
    msg("Command line too long.");
    return EXE_CANNOT_RUN;
  }
  char line[COMMAND_MAX + 1];
  std::strcpy(line, command);
  strip_drive_prefixes(line);

  // The child never reads the editor's standard input (the terminal, or the
  // script of quil2-script); with io->out its output comes back through a
  // pipe.
  int fds[2] = {-1, -1};
  bool capture = io && io->out;
  if (capture && pipe2(fds, O_CLOEXEC) != 0) return EXE_CANNOT_RUN;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (capture) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  }
  std::vector<char *> envp = child_environment(io ? io->env : nullptr);

  char sh[] = "/bin/sh", dash_c[] = "-c";
  char *argv[] = {sh, dash_c, line, nullptr};
  posix_spawnattr_t attr;
  spawn_attr_init(&attr);
  pid_t pid;
  int rc = posix_spawn(&pid, sh, &actions, &attr, argv, envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (capture) {
    close(fds[1]);
    if (rc == 0) pass_output(fds[0], *io);
    close(fds[0]);
  }
  if (rc != 0) return EXE_CANNOT_RUN;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return EXE_CANNOT_RUN;
  }
  if (WIFSIGNALED(status)) return EXE_SIGNALLED;
  int code = WEXITSTATUS(status);
  if (code == 126 || code == 127) return EXE_CANNOT_RUN;
  return code;
}

int exe(const char *command, const child_io *io) {
  size_ref();
  int result;
  if (used_u) {
    result = child(command, io);
  } else if (rc_path[0]) {
    char line[COMMAND_MAX + 2 + sizeof rc_path];
    std::snprintf(line, sizeof line, "%s%s", rc_path, command);
    result = child(line, io);
    if (result < 0) result = child(command, io);
  } else {
    result = child(command, io);
  }
  buff_size = buff_max;
  return result;
}

const char *temp_root() {
  const char *t = std::getenv("TMPDIR");
  if (t && t[0] == '/' && std::strlen(t) < 3000) return t;
  return "/tmp";
}

int shell_quote(char *dst, int cap, const char *name) {
  // Host form: an X68000 drive prefix is dropped.
  if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':')
    name += 2;
  int o = 0;
  auto put = [&](const char *s) {
    for (; *s; ++s) {
      if (o + 1 >= cap) return false;
      dst[o++] = *s;
    }
    return true;
  };
  if (!put("'")) return -1;
  for (const char *p = name; *p; ++p) {
    char one[2] = {*p, 0};
    if (!put(*p == '\'' ? "'\\''" : one)) return -1;
  }
  if (!put("'")) return -1;
  dst[o] = 0;
  return 0;
}

void sleep_ms(long ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // A signal may end the sleep early: it goes on for the time left.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace quil
