// Process-level utilities: the end of the process, the signal table and the
// running of external commands.
#pragma once
#include <spawn.h>

namespace quil {

// Ends the process: frees the work area when no player reads it, removes the
// temporary play file, ends an external player, tells the host
// (exit_notice), flushes the streams and exits with status.
[[noreturn]] void Exit(int status);
// Set by the layer that knows the host; Exit calls it last.
extern void (*exit_notice)(int status);

// The external player's process and temporary song file, which Exit and the
// signal handlers clean up.
constexpr int PLAY_PATH_SIZE = 4096;
extern char tmp_file_name[PLAY_PATH_SIZE];  // empty when none
extern char tmp_dir_name[PLAY_PATH_SIZE];   // the file's private folder, empty when none
extern volatile int player_pid;             // 0 when none
// Removes the temporary song file and its private folder and forgets both.
// Async-signal-safe.
void remove_play_file();
// How a command started by exe or child meets the editor. Its standard
// input is always /dev/null.
struct child_io {
  // Receives the command's standard output and error as they come; null:
  // the child writes to the editor's own streams.
  void (*out)(const char *text, int len) = nullptr;
  // One more environment entry "NAME=value" (replacing one of that name).
  const char *env = nullptr;
};
// Runs command through the shell and waits for it (exe first tries it with
// rc_path in front, unless used_u is set); the command's exit status or an
// EXE_ value.
int exe(const char *command, const child_io *io = nullptr);
int child(const char *command, const child_io *io = nullptr);
void install_signal_handlers();
// A spawn attribute that gives a child the default action for every signal
// and an empty signal mask, whatever the editor has installed.
void spawn_attr_init(posix_spawnattr_t *attr);

// Sleeps ms milliseconds (any length; async-signal-safe).
void sleep_ms(long ms);

// Results of exe and child other than a command's own exit status.
constexpr int EXE_CANNOT_RUN = -1;  // no shell, too long, or status 126/127
constexpr int EXE_SIGNALLED = -2;   // the command died by a signal

// The folder for temporary files: TMPDIR when it is an absolute path of
// reasonable length, else /tmp.
const char *temp_root();

// Writes into dst (of size cap) the file name in host form (without a drive
// prefix) quoted for the shell, so that no character of it can change the
// command. Returns 0, or -1 when it does not fit.
int shell_quote(char *dst, int cap, const char *name);

}  // namespace quil
