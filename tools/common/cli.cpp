/*
 * Gives the command-line programs their messages, their input and output and a progress line.
 * begin() sets the name and help texts that the other functions print, so it belongs before them.
 * Errors and progress go to standard error, which keeps them out of a result written to standard
 * output. line_shown links the two: a message first wipes the progress line, which would otherwise
 * run into it.
 */
#include "common/cli.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "files/file_read.h"
#include "files/file_replace.h"

namespace quil::cli {

namespace {

const char *prog = "quil2";
const char *synopsis = "";
const char *more = "";
bool line_shown = false;  // a progress line stands on the terminal

void say(const char *fmt, va_list ap) {
  progress_end();
  std::fprintf(stderr, "%s: ", prog);
  std::vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
}

// Standard input read to its end, growing the block as it comes.
u8 *read_stdin(long max, int *size) {
  // Reads until end of input, doubling the block whenever it is full.
  std::size_t cap = 65536, n = 0;
  auto *buf = static_cast<u8 *>(std::malloc(cap));
  if (!buf) return nullptr;
  for (;;) {
    if (n == cap) {
      // A full block larger than max already holds too much, so endless input is stopped here.
      // With max 100000 the block grows from 65536 to 131072 and is refused once that is full.
      if (cap > static_cast<std::size_t>(max)) {
        std::free(buf);
        errno = EFBIG;
        return nullptr;
      }
      auto *bigger = static_cast<u8 *>(std::realloc(buf, cap * 2));
      if (!bigger) {
        // A failed realloc leaves the old block allocated.
        std::free(buf);
        errno = ENOMEM;
        return nullptr;
      }
      buf = bigger;
      cap *= 2;
    }
    ssize_t got = read(STDIN_FILENO, buf + n, cap - n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int e = errno;
      std::free(buf);
      errno = e;
      return nullptr;
    }
    if (got == 0) break;
    n += static_cast<std::size_t>(got);
  }
  // Catches input that ended inside the last block but beyond max, such as 110000 bytes in the
  // example above.
  if (n > static_cast<std::size_t>(max)) {
    std::free(buf);
    errno = EFBIG;
    return nullptr;
  }
  *size = static_cast<int>(n);
  // Empty input gives a block with size 0, not null, so it is not taken for a failure. The caller
  // frees it.
  return buf;
}

int write_stdout(const void *data, std::size_t n) {
  const auto *p = static_cast<const u8 *>(data);
  while (n > 0) {
    ssize_t put = write(STDOUT_FILENO, p, n);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, or the loop would never end.
    if (put <= 0) return -1;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace

void begin(const char *name, const char *usage, const char *help) {
  // Only the pointers are kept, so the strings have to outlive every later message.
  prog = name;
  synopsis = usage;
  more = help;
}

const char *name() { return prog; }

bool info_option(const char *arg) {
  if (std::strcmp(arg, "--help") == 0) {
    std::fputs(synopsis, stdout);
    std::fputs(more, stdout);
    return true;
  }
  if (std::strcmp(arg, "--version") == 0) {
    std::printf("%s (Quil2) %s\n", prog, QUIL_VERSION);
    return true;
  }
  return false;
}

// The fixed result lets a caller report and leave in one statement, as in return error(...).
int error(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  say(fmt, ap);
  va_end(ap);
  return EXIT_FAILED;
}

int usage_error(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  say(fmt, ap);
  va_end(ap);
  std::fputs(synopsis, stderr);
  std::fprintf(stderr, "Try '%s --help' for more.\n", prog);
  return EXIT_USAGE;
}

bool is_stdio(const char *path) { return std::strcmp(path, "-") == 0; }

u8 *read_input(const char *path, long max, int *size) {
  if (is_stdio(path)) return read_stdin(max, size);
  return file_read_all(path, max, size);
}

int write_output(const char *path, const void *data, std::size_t n) {
  if (is_stdio(path)) return write_stdout(data, n);
  file_replace w;
  if (replace_open_host(&w, path) != 0) return -1;
  replace_write(&w, data, n);
  return replace_commit(&w);
}

void progress(int done, int total, const char *current) {
  // With one file, or standard error sent to a file or pipe, nothing is printed, so logs get no
  // control codes.
  if (total < 2 || !isatty(STDERR_FILENO)) return;
  // One line, rewritten in place; a long name is cut to keep it one line.
  std::fprintf(stderr, "\r\033[K%s: %d/%d %.60s", prog, done, total, current);
  std::fflush(stderr);
  line_shown = true;
}

void progress_end() {
  // Without a line to wipe this does nothing, so it can be called before every message.
  if (!line_shown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  line_shown = false;
}

}  // namespace quil::cli
