#include "files/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "console/dos_file.h"
#include "core/message.h"

namespace quil {

namespace {

// The process's file creation mask, read without changing it where the
// system reports it; otherwise set and put back at once.
mode_t creation_mask() {
  if (std::FILE *f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) {
        found = true;
        break;
      }
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask);
  }
  mode_t m = umask(022);
  umask(m);
  return m;
}

}  // namespace

int replace_open(file_replace *r, const char *path) { return replace_open_host(r, name_conv(path)); }

int replace_open_host(file_replace *r, const char *host) {
  r->f = nullptr;
  r->failed = false;
  if (!host[0] || std::strlen(host) >= sizeof r->target) {
    errno = host[0] ? ENAMETOOLONG : ENOENT;
    return -1;
  }
  std::strcpy(r->target, host);
  // A symbolic link stays a link: the file it points to is replaced.
  struct stat st;
  if (lstat(host, &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (realpath(host, real) && std::strlen(real) < sizeof r->target) std::strcpy(r->target, real);
  }
  // A directory cannot be replaced by a file, and a file the user may not
  // write to is not replaced either (as writing it in place would fail).
  if (stat(r->target, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (stat(r->target, &st) == 0 && access(r->target, W_OK) != 0) return -1;
  const char *slash = std::strrchr(r->target, '/');
  std::size_t dir_len = slash ? static_cast<std::size_t>(slash - r->target + 1) : 0;
  std::memcpy(r->temp, r->target, dir_len);
  std::strcpy(r->temp + dir_len, ".quil2-XXXXXX");
  int fd = mkstemp(r->temp);
  if (fd < 0) return -1;
  bool exists = stat(r->target, &st) == 0;
  if (exists) {
    if (fchmod(fd, st.st_mode & 07777) != 0) {
      // The temporary file keeps mode 0600; the save itself still works.
    }
    if ((st.st_uid != geteuid() || st.st_gid != getegid()) && fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Only a privileged user can give the file back to its owner.
    }
  } else if (fchmod(fd, 0666 & ~creation_mask()) != 0) {
    // As above: a new file readable only by its owner is still saved.
  }
  r->f = fdopen(fd, "wb");
  if (!r->f) {
    close(fd);
    unlink(r->temp);
    return -1;
  }
  return 0;
}

void replace_write(file_replace *r, const void *data, std::size_t n) {
  if (r->failed || n == 0) return;
  if (std::fwrite(data, 1, n, r->f) != n) {
    r->failed = true;
    r->error = errno;
  }
}

int replace_commit(file_replace *r) {
  if (r->failed) errno = r->error ? r->error : EIO;
  if (std::fflush(r->f) != 0) r->failed = true;
  // Some file systems cannot sync; that alone is no failure of the save.
  if (!r->failed && fsync(fileno(r->f)) != 0 && errno != EINVAL && errno != ENOTSUP)
    r->failed = true;
  if (std::fclose(r->f) != 0) r->failed = true;
  r->f = nullptr;
  if (!r->failed && std::rename(r->temp, r->target) != 0) r->failed = true;
  if (r->failed) {
    int e = errno;
    unlink(r->temp);
    errno = e;
    return -1;
  }
  return 0;
}

void replace_abort(file_replace *r) {
  if (r->f) std::fclose(r->f);
  r->f = nullptr;
  unlink(r->temp);
}

int save_open(file_replace *r, const char *path) {
  if (replace_open(r, path) == 0) return 0;
  msg("Cannot open file.");
  return -1;
}

int save_commit(file_replace *r) {
  if (replace_commit(r) == 0) return 0;
  msg("Cannot write file.");
  return -1;
}

int save_bytes(const char *path, const void *data, std::size_t n) {
  file_replace w;
  if (save_open(&w, path) != 0) return -1;
  replace_write(&w, data, n);
  return save_commit(&w);
}

}  // namespace quil
