/*
 * Strips an X68000 drive prefix from each path and hands the rest to the host's C and POSIX file
 * calls. Rename, delete and change-directory discard the result, so a caller learns nothing of a
 * failure there.
 */
#include "console/dos_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "console/dos_calls.h"

namespace quil {

const char *name_conv(const char *name) {
  char c = name[0];
  // "A:song" gives "song", a pointer into the argument itself and not a copy.
  if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && name[1] == ':') return name + 2;
  return name;
}

std::FILE *fopen2(const char *name, const char *mode) { return std::fopen(name_conv(name), mode); }

void _dos_rename(const char *old_name, const char *new_name) {
  std::rename(name_conv(old_name), name_conv(new_name));
}

void _dos_delete(const char *name) { std::remove(name_conv(name)); }

void _dos_chdir(const char *path) {
  if (chdir(name_conv(path)) != 0) {
    // Failures are not reported: the caller keeps its own path.
  }
}

int _dos_curdir(int, char *buf) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return -1;
  const char *p = cwd[0] == '/' ? cwd + 1 : cwd;
  // At most 255 bytes pass, which leaves room for the NUL in 256.
  if (std::strlen(p) >= 256) return -1;
  std::strcpy(buf, p);
  return 0;
}

int _dos_curdrv() { return 0; }
int _dos_drvctrl(int, int) { return 2; }
int dskf(int) { return 58371500; }

}  // namespace quil
