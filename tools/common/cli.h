// The habits every command-line program keeps: --help and --version on
// standard output with status 0, a usage error with status 2, a failed
// conversion with status 1, every message starting with the program's name,
// "-" naming standard input or output.
#pragma once
#include <cstddef>
#include <cstdio>

#include "core/types.h"

namespace quil::cli {

enum : int { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

// Names the program for its messages; usage is the synopsis (one or more
// "usage: ..." lines), help what follows it under --help.
void begin(const char *name, const char *usage, const char *help);
const char *name();

// --help or --version: prints to standard output and returns true.
bool info_option(const char *arg);

// "NAME: " and the message on standard error, after clearing a progress
// line. Returns EXIT_FAILED.
int error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The message, the synopsis and a hint at --help. Returns EXIT_USAGE.
int usage_error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

bool is_stdio(const char *path);

// The whole input (at most max bytes, else refused with EFBIG); "-" reads
// standard input. nullptr with errno set; the caller frees the block.
u8 *read_input(const char *path, long max, int *size);

// Writes n bytes as the new contents of path: "-" is standard output,
// anything else is written beside the target and renamed over it only when
// complete, so the final name never holds half a file. 0, or -1 with errno.
int write_output(const char *path, const void *data, std::size_t n);

// The one-line progress count ("NAME: 3/40 song.rcp" while the third of 40 is converted) on standard error,
// shown only when it is a terminal and there are several files.
void progress(int done, int total, const char *current);
void progress_end();

}  // namespace quil::cli
