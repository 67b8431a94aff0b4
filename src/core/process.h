// Process-level utilities: the end of the process, the signal table and the
// running of external commands.
#pragma once
#include <spawn.h>

namespace quil {

[[noreturn]] void Exit(int status);
[[noreturn]] void end_proc();
int exe(const char *command);
int child(const char *command);
void install_signal_handlers();
// A spawn attribute that gives a child the default action for every signal
// and an empty signal mask, whatever the editor has installed.
void spawn_attr_init(posix_spawnattr_t *attr);

// Results of exe and child other than a command's own exit status.
constexpr int EXE_CANNOT_RUN = -1;  // no shell, too long, or status 126/127
constexpr int EXE_SIGNALLED = -2;   // the command died by a signal

// Writes into dst (of size cap) the file name in host form (without a drive
// prefix) quoted for the shell, so that no character of it can change the
// command. Returns 0, or -1 when it does not fit.
int shell_quote(char *dst, int cap, const char *name);

}  // namespace quil
