#include "files/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace quil {

namespace {

// Reads the open stream f as file_read_whole does, and closes it.
int read_stream(std::FILE *f, long max, bool refuse_larger, u8 **data, long *len) {
  struct stat st;
  long cap = 65536 < max ? 65536 : max;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
    if (refuse_larger && st.st_size > max) {
      std::fclose(f);
      return READ_TOO_LARGE;
    }
    // One byte more than the file holds, so that its end is seen at once.
    cap = st.st_size < max ? static_cast<long>(st.st_size) + 1 : max;
  }
  if (cap < 1) cap = 1;
  u8 *buf = static_cast<u8 *>(std::malloc(static_cast<std::size_t>(cap)));
  long n = 0;
  while (buf) {
    if (n == cap) {
      if (cap >= max) {
        // A file that grew past a refused size is refused too.
        if (refuse_larger && std::fgetc(f) != EOF) {
          std::free(buf);
          std::fclose(f);
          return READ_TOO_LARGE;
        }
        break;
      }
      cap = cap > max / 2 ? max : cap * 2;
      u8 *grown = static_cast<u8 *>(std::realloc(buf, static_cast<std::size_t>(cap)));
      if (!grown) std::free(buf);
      buf = grown;
      if (!buf) break;
    }
    std::size_t got = std::fread(buf + n, 1, static_cast<std::size_t>(cap - n), f);
    if (got == 0) break;
    n += static_cast<long>(got);
  }
  if (!buf) {
    std::fclose(f);
    return READ_NO_MEMORY;
  }
  bool bad = std::ferror(f) != 0;
  int e = errno;
  std::fclose(f);
  if (bad) {
    std::free(buf);
    errno = e ? e : EIO;
    return READ_FAILED;
  }
  *data = buf;
  *len = n;
  return 0;
}

}  // namespace

int file_read_whole(const char *path, long max, bool refuse_larger, u8 **data, long *len) {
  std::FILE *f = std::fopen(path, "rb");
  if (!f) return READ_FAILED;
  return read_stream(f, max, refuse_larger, data, len);
}

int file_read_regular(const char *path, long max, u8 **data, long *len) {
  // Opened without waiting, so that a FIFO without a writer is seen and
  // refused rather than waited for.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return READ_FAILED;
  struct stat st;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return READ_NOT_REGULAR;
  }
  std::FILE *f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    return READ_NO_MEMORY;
  }
  return read_stream(f, max, false, data, len);
}

u8 *file_read_all(const char *path, long max, int *size) {
  u8 *data = nullptr;
  long len = 0;
  int r = file_read_whole(path, max, true, &data, &len);
  if (r == READ_TOO_LARGE) errno = EFBIG;
  if (r == READ_NO_MEMORY) errno = ENOMEM;
  if (r != 0) return nullptr;
  *size = static_cast<int>(len);
  return data;
}

}  // namespace quil
