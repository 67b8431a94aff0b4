// Directory search: every entry of one directory, one at a time.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "console/dos_calls.h"

namespace quil {

namespace {

DIR *_dos_dir = nullptr;
char _dos_node[1024];

void close_search() {
  if (_dos_dir) closedir(_dos_dir);
  _dos_dir = nullptr;
}

// Fills the record from one entry; false for an entry that is skipped: its
// name does not fit the record, it cannot be examined (it vanished, a link
// leads nowhere or into a folder the user may not search, an I/O error),
// or it is neither a file nor a directory. One such entry never ends the
// listing of the others.
bool examine(filbuf *record, const char *name) {
  std::size_t len = std::strlen(name);
  if (len > 22) return false;
  char path[2048];
  if (std::snprintf(path, sizeof path, "%s%s", _dos_node, name) >= static_cast<int>(sizeof path))
    return false;
  struct stat st;
  if (stat(path, &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return false;
  std::tm t{};
  localtime_r(&st.st_mtime, &t);
  record->atr = S_ISDIR(st.st_mode) ? 0x10 : 0x21;
  record->time = dos_time_word(t);
  record->date = dos_date_word(t);
  record->filelen = static_cast<u32>(st.st_size);
  std::memcpy(record->name, name, len + 1);
  return true;
}

int next_entry(filbuf *record) {
  for (;;) {
    dirent *e = readdir(_dos_dir);
    if (!e) {
      close_search();
      return DOS_NO_FILES;
    }
    if (examine(record, e->d_name)) return 0;
  }
}

}  // namespace

u16 dos_time_word(const std::tm &t) {
  return static_cast<u16>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

u16 dos_date_word(const std::tm &t) {
  return static_cast<u16>(((t.tm_year & 127) << 9) | (t.tm_mon << 5) | t.tm_mday);
}

int _dos_files(filbuf *record, const char *pattern) {
  close_search();
  const char *host = name_conv(pattern);
  const char *slash = std::strrchr(host, '/');
  std::size_t len = slash ? static_cast<std::size_t>(slash - host) + 1 : 0;
  if (len >= sizeof _dos_node) return DOS_NO_FILES;
  std::memcpy(_dos_node, host, len);
  _dos_node[len] = 0;
  _dos_dir = opendir(len ? _dos_node : ".");
  if (!_dos_dir) return DOS_NO_FILES;
  return next_entry(record);
}

int _dos_nfiles(filbuf *record) {
  if (!_dos_dir) return DOS_NO_FILES;
  return next_entry(record);
}

}  // namespace quil
