// An external player program: the song handed over in a temporary file or
// the work area, the process started without a shell, and the handshake
// with a persistent player through the work area or command pipes.
#include "midi/external_player.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/config_tables.h"
#include "core/message.h"
#include "core/process.h"
#include "core/work_area.h"
#include "midi/player.h"
#include "midi/player_entries.h"
#include "midi/smf_export.h"

extern char **environ;

namespace quil {

int pipe_in_fd = -1, pipe_out_fd = -1;

namespace {

volatile sig_atomic_t child_ended = 0;
// The name handed to the player: its song file, or with the shared hand-over
// the name template the protocol passes.
char song_file[PLAY_PATH_SIZE];
constexpr char SHARED_NAME[] = "/tmp/quil2_file_XXXXXX";

void sleep_us(long us) {
  timespec ts{us / 1000000, (us % 1000000) * 1000};
  nanosleep(&ts, nullptr);
}

// The folder for temporary files: $TMPDIR when it names one short enough
// for every name made in it, else /tmp.
const char *temp_root() {
  const char *t = std::getenv("TMPDIR");
  if (t && t[0] == '/' && std::strlen(t) < PLAY_PATH_SIZE - 64) return t;
  return "/tmp";
}

// Formats into a PLAY_PATH_SIZE buffer; false when the result does not fit.
bool put_path(char *to, const char *fmt, const char *a, const char *b = "")
    __attribute__((format(printf, 2, 0)));
bool put_path(char *to, const char *fmt, const char *a, const char *b) {
  int n = std::snprintf(to, PLAY_PATH_SIZE, fmt, a, b);
  return n >= 0 && n < PLAY_PATH_SIZE;
}

// The song file and its folder go, on every path that made them.
void remove_song_file() {
  remove_play_file();
  song_file[0] = 0;
}

bool write_all(int fd, const u8 *p, long n) {
  while (n > 0) {
    ssize_t w = write(fd, p, static_cast<std::size_t>(n));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= w;
  }
  return true;
}

// Writes the song into a new file in a private folder; the file's name ends
// in ".r36" or ".mid". Returns false (nothing left behind) on failure. The
// names are recorded as soon as they exist, so that a signal removes them.
bool make_song_file(const u8 *bytes, long n, const char *ext) {
  remove_song_file();
  char dir[PLAY_PATH_SIZE], name[PLAY_PATH_SIZE], final_name[PLAY_PATH_SIZE];
  if (!put_path(dir, "%s/quil2_XXXXXX", temp_root()) || !mkdtemp(dir)) return false;
  std::memcpy(tmp_dir_name, dir, sizeof dir);
  int fd = -1;
  if (put_path(name, "%s/quil2_file_XXXXXX", dir)) fd = mkostemp(name, O_CLOEXEC);
  if (fd < 0) {
    remove_song_file();
    return false;
  }
  std::memcpy(tmp_file_name, name, sizeof name);
  bool ok = write_all(fd, bytes, n);
  ok = close(fd) == 0 && ok;
  struct stat st;
  ok = ok && put_path(final_name, "%s%s", name, ext) && lstat(final_name, &st) != 0;
  ok = ok && rename(name, final_name) == 0;
  if (!ok) {
    remove_song_file();
    return false;
  }
  std::memcpy(tmp_file_name, final_name, sizeof final_name);
  std::memcpy(song_file, final_name, sizeof final_name);
  return true;
}

// Prepares the song image of len bytes in the data buffer for the player:
// written to a file, or, with the shared hand-over of a Standard MIDI File,
// converted into the SMF buffer, and data_len then holds the length of that
// file, which is what the player reads there. A length of 0 is a player
// started for a request only: nothing to prepare. False when the song
// cannot be handed over.
bool prepare_song(int flag, int len) {
  if (!rcd || !data_adr) return false;
  if (len <= 0) return true;
  if (flag & PLAYER_FILE) {
    if (flag & PLAYER_RCP) return make_song_file(data_adr, len, ".r36");
    u8 *smf = nullptr;
    int n = rcpconv(data_adr, len, &smf);
    if (n < 0) return false;
    bool ok = make_song_file(smf, n, ".mid");
    std::free(smf);
    return ok;
  }
  if (!song_file[0]) std::memcpy(song_file, SHARED_NAME, sizeof SHARED_NAME);
  if (!(flag & PLAYER_RCP)) {
    u8 *smf = nullptr;
    int n = rcpconv(data_adr, len, &smf);
    rcd->data_len = n;
    if (n >= 0 && n <= rcd->data_size) std::memcpy(smf_adr, smf, static_cast<std::size_t>(n));
    std::free(smf);
  }
  return true;
}

void drain(int fd) {
  char buf[512];
  for (;;) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r > 0) continue;
    if (r < 0 && errno == EINTR) continue;
    break;
  }
}

void close_pipes() {
  if (pipe_out_fd >= 0) close(pipe_out_fd);
  pipe_out_fd = -1;
  // The reading end belongs to its drain thread, which closes it at EOF.
  pipe_in_fd = -1;
}

// Ends the process: SIGTERM, up to 2 s, then SIGKILL.
void end_process() {
  pid_t pid = player_pid;
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 2000; ++i) {
    pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) {
      player_pid = 0;
      return;
    }
    sleep_us(1000);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  player_pid = 0;
}

// The player is gone: forget it and what was handed to it.
void forget_player(int flag) {
  player_pid = 0;
  close_pipes();
  if (flag & PLAYER_FILE) remove_song_file();
  if (rcd) rcd->play_state = 0;
}

void send_line(const char *text) {
  if (pipe_out_fd < 0) return;
  if (!write_all(pipe_out_fd, reinterpret_cast<const u8 *>(text), static_cast<long>(std::strlen(text)))) {
    // EPIPE: the player has gone.
    end_process();
    forget_player(player_flags());
  }
}

bool start_player(int flag) {
  bool pipes = (flag & PLAYER_PERSISTENT) && (flag & PLAYER_PIPES);
  static char words[8192];
  static char *argv[512];
  // The environment with the work area's shared identifier (ordinary
  // memory here: -1).
  static char shm[] = "QUIL_RCD_SHMID=-1";
  int n = 0;
  while (environ[n]) ++n;
  char **env = static_cast<char **>(std::calloc(static_cast<std::size_t>(n) + 2, sizeof(char *)));
  if (!env || player_argv(player_name, song_file, words, sizeof words, argv, 512) == 0) {
    std::free(env);
    remove_song_file();
    return false;
  }
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (std::strncmp(environ[i], "QUIL_RCD_SHMID=", 15) != 0) env[k++] = environ[i];
  env[k++] = shm;
  env[k] = nullptr;

  int to_player[2] = {-1, -1}, from_player[2] = {-1, -1};
  if (pipes && (pipe2(to_player, O_CLOEXEC) != 0 || pipe2(from_player, O_CLOEXEC) != 0)) {
    std::fputs("quil: cannot create pipe\n", stderr);
    Exit(1);
  }

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (pipes) {
    posix_spawn_file_actions_adddup2(&fa, to_player[0], 0);
    posix_spawn_file_actions_adddup2(&fa, from_player[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  spawn_attr_init(&attr);

  // The handler goes in before the child exists, so no ending is missed.
  struct sigaction sa{};
  sa.sa_handler = _exit_external_player;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigaction(SIGCHLD, &sa, nullptr);
  child_ended = 0;

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv, env);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  std::free(env);
  if (pipes) {
    close(to_player[0]);
    close(from_player[1]);
  }
  if (rc != 0) {
    if (pipes) close(to_player[1]), close(from_player[0]);
    remove_song_file();
    msg("Cannot start the player.");
    return false;
  }
  player_pid = pid;
  rcd->play_state = 1;
  rcd->play_request = 0;
  if (pipes) {
    pipe_out_fd = to_player[1];
    pipe_in_fd = from_player[0];
    // What the player writes is read and dropped, so it never blocks on a
    // full pipe.
    int fd = pipe_in_fd;
    std::thread([fd] {
      drain(fd);
      close(fd);
    }).detach();
  }
  return true;
}

// Waits, polling every 1 ms for about 2 s, while the player reports
// play_state 2. False on timeout.
bool wait_not_busy() {
  for (int i = 0; i < 2000; ++i) {
    if (rcd->play_state != 2) return true;
    sleep_us(1000);
  }
  return rcd->play_state != 2;
}

}  // namespace

int player_flags() {
  int f = player_flag;
  if (!(f & PLAYER_PERSISTENT)) f |= PLAYER_FILE;
  return f;
}

int player_argv(const char *command, const char *file, char *buf, int cap, char **argv, int max) {
  int n = 0, at = 0;
  for (const char *p = command; *p && n < max - 2;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    argv[n++] = buf + at;
    while (*p && *p != ' ' && *p != '\t' && at < cap - 1) buf[at++] = *p++;
    while (*p && *p != ' ' && *p != '\t') ++p;  // a word past the buffer is cut
    if (at < cap - 1) buf[at++] = 0;
    else buf[cap - 1] = 0;
  }
  if (n == 0) return 0;
  if (file && file[0]) argv[n++] = const_cast<char *>(file);
  argv[n] = nullptr;
  return n;
}

void _exit_external_player(int) { child_ended = 1; }

void player_reap() {
  if (!player_name[0]) {
    exit_coremidi_rcpplayer();
    return;
  }
  if (!child_ended || player_pid <= 0) return;
  child_ended = 0;
  int status = 0;
  pid_t r = waitpid(player_pid, &status, WNOHANG);
  if (r == player_pid || (r < 0 && errno == ECHILD)) forget_player(player_flags());
}

void external_play() {
  player_reap();
  if (!rcd) return;
  int flag = player_flags();
  if (player_pid > 0 && !(flag & PLAYER_PERSISTENT)) {
    // A player still running from an earlier play (callers stop first): it
    // ends before its song file goes, and a new one takes the new song.
    std::signal(SIGCHLD, SIG_DFL);
    end_process();
    forget_player(flag);
  }
  if (!prepare_song(flag, rcd->data_len)) return;
  if (player_pid <= 0) {
    start_player(flag);
    return;
  }
  if (!wait_not_busy()) {
    external_stop();
    return;
  }
  rcd->play_state = 0;
  sleep_us(10000);
  rcd->play_state = 1;
  rcd->play_request = 0;
  if (flag & PLAYER_PIPES) {
    char line[PLAY_PATH_SIZE + 8];
    std::snprintf(line, sizeof line, "PLAY %s\n", song_file);
    send_line(line);
  }
}

void external_stop() {
  player_reap();
  if (player_pid <= 0) return;
  int flag = player_flags();
  wait_not_busy();
  rcd->play_state = 0;
  if (flag & PLAYER_PERSISTENT) {
    if (flag & PLAYER_PIPES) send_line("STOP\n");
    if (flag & PLAYER_FILE) remove_song_file();
    return;
  }
  std::signal(SIGCHLD, SIG_DFL);
  end_process();
  forget_player(flag);
}

void external_request(const u8 *message) {
  int flag = player_flags();
  if (!(flag & PLAYER_PERSISTENT) || !rcd) return;
  // A message the request area cannot hold whole is not handed over: a cut
  // one would reach a module as another message. A run of such messages is
  // reported once.
  static bool too_long_told = false;
  int len = 0;
  while (len < RCD_REQUEST_SIZE && message[len] != 0xFF) ++len;
  if (len == RCD_REQUEST_SIZE) {
    if (!too_long_told) msg("Message too long for the player.");
    too_long_told = true;
    return;
  }
  too_long_told = false;
  player_reap();
  if (player_pid <= 0) {
    // The player is started for the request alone; a song laid out for the
    // play that follows stays where it is, and that play hands it over.
    int song = rcd->data_len;
    rcd->data_len = 0;
    external_play();
    rcd->data_len = song;
  }
  int i = 0;
  while (rcd->request_busy && i < 500) sleep_us(100), ++i;
  if (rcd->request_busy) {
    rcd->request_busy = 0;
    return;
  }
  std::memcpy(rcd->request_buf, message, static_cast<std::size_t>(len) + 1);
  rcd->request_busy = 1;
}

}  // namespace quil
