/*
 * Carries a block of bytes to a child process and back through a file in a fresh folder. Creating
 * the file fills the paths in work_file, which the later steps rely on; reading back copies only
 * when the bytes differ, and removal comes last because it empties those paths. One pair of
 * functions applies this to the shared buffer at data_adr, whose length is kept in rcd.
 */
#include "external/work_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/message.h"
#include "core/process.h"
#include "core/work_area.h"
#include "files/file_read.h"

namespace quil {

namespace {

bool write_all(int fd, const u8 *p, long n) {
  // write may accept fewer bytes than asked: if 60 of 100 go out, the next pass sends the other
  // 40.
  while (n > 0) {
    ssize_t w = write(fd, p, static_cast<std::size_t>(n));
    if (w < 0) return false;
    p += w;
    n -= w;
  }
  return true;
}

}  // namespace

int work_file_put(work_file *w, const char *name, const char *var, const u8 *bytes, long len) {
  std::snprintf(w->dir, sizeof w->dir, "%s/quil2_XXXXXX", temp_root());
  if (!mkdtemp(w->dir)) {
    w->dir[0] = 0;
    msg("Cannot write file.");
    return -1;
  }
  std::snprintf(w->path, sizeof w->path, "%s/%s", w->dir, name);
  std::snprintf(w->env, sizeof w->env, "%s=%s", var, w->path);
  int fd = open(w->path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && write_all(fd, bytes, len);
  // close can report a delayed write error, so its failure counts too.
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (!ok) {
    work_file_remove(w);
    msg("Cannot write file.");
    return -1;
  }
  return 0;
}

int work_file_write(work_file *w, bool track) {
  return work_file_put(w, track ? "track.dat" : "song.r36", "QUIL_RCD_FILE", data_adr, rcd->data_len);
}

int work_file_get(work_file *w, u8 *bytes, long len) {
  u8 *data = nullptr;
  long got = 0;
  // The extra byte makes a longer file show up as a wrong size.
  if (file_read_regular(w->path, len + 1, &data, &got) != 0) {
    msg("Cannot read file.");
    return -1;
  }
  int result = 0;
  if (got != len) {
    msg("Invalid file.");
    result = -1;
  } else if (std::memcmp(data, bytes, static_cast<std::size_t>(len)) != 0) {
    std::memcpy(bytes, data, static_cast<std::size_t>(len));
    result = 1;
  }
  std::free(data);
  return result;
}

int work_file_take(work_file *w) {
  u8 *data = nullptr;
  long len = 0;
  // One byte more than the buffer holds tells a file that no longer fits.
  if (file_read_regular(w->path, rcd->data_size + 1L, &data, &len) != 0) {
    msg("Cannot read file.");
    return -1;
  }
  int result = 0;
  if (len > rcd->data_size) {
    msg("Too small RCD buffer.");
    result = -1;
  } else if (len != rcd->data_len || std::memcmp(data, data_adr, static_cast<std::size_t>(len)) != 0) {
    std::memcpy(data_adr, data, static_cast<std::size_t>(len));
    // Unlike work_file_get, a changed length is accepted up to data_size, so it is stored with the
    // bytes.
    rcd->data_len = static_cast<s32>(len);
    result = 1;
  }
  std::free(data);
  return result;
}

void work_file_remove(work_file *w) {
  // rmdir needs an empty folder, so the file goes first.
  if (w->path[0]) unlink(w->path);
  if (w->dir[0]) rmdir(w->dir);
  w->path[0] = w->dir[0] = w->env[0] = 0;
}

}  // namespace quil
