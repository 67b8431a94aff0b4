/*
 * Brings path text into the form the core uses and takes it apart again, mostly by editing the
 * caller's buffer in place. path_set completes a directory so that a file name can be appended
 * directly, and path_cut splits a full path after its last separator. The extension tests and
 * strmfe look only at the text after the last "/", which path_last finds for them.
 */
#include "files/paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "core/text_util.h"

namespace quil {

namespace {

// Host paths are UTF-8, so separators are searched byte by byte: a
// two-byte-aware search would step over a "/" that follows a UTF-8 byte.
char *find_char(char *text, char c) { return std::strchr(text, c); }

// Text that does not fit is cut, so the result and its terminator stay within PATH_SIZE. path must
// already be terminated within that size, or the room left would be negative.
void append(char *path, const char *text) {
  std::size_t len = std::strlen(path);
  std::size_t n = std::strlen(text);
  if (len + n >= static_cast<std::size_t>(PATH_SIZE)) n = PATH_SIZE - 1 - len;
  std::memcpy(path + len, text, n);
  path[len + n] = 0;
}

}  // namespace

// An empty path becomes "A:" and then takes the working directory: with "/home/x" it ends as
// "A:/home/x/". A relative "songs" becomes "A:songs/" without it.
void path_set(char *path) {
  unsigned char first = static_cast<unsigned char>(path[0]);
  if (path[0] == 0 || sjis_lead(first) || path[1] != ':') {
    char old[PATH_SIZE];
    std::strcpy(old, path);
    std::strcpy(path, "A:");
    append(path, old);
  }
  if (path[2] == 0) {
    char cwd[PATH_SIZE];
    if (getcwd(cwd, sizeof cwd) && cwd[1] != 0) {  // "/" alone adds nothing
      append(path, "/");
      append(path, cwd + 1);
    }
  }
  std::size_t len = std::strlen(path);
  // The drive prefix is in place by now, so len is at least 2 and the index is valid.
  if (path[len - 1] != '/') append(path, "/");
}

// Moves leading pieces from path to dir until no separator is left. "A:/songs/x.rcp" first gives
// "A:/" and "songs/x.rcp", then "A:/songs/" and "x.rcp". A colon counts only once no "/" remains,
// so "A:x.rcp" gives "A:" and "x.rcp".
void path_cut(char *dir, char *path) {
  dir[0] = 0;
  for (;;) {
    char *p = find_char(path, '/');
    if (!p) p = find_char(path, ':');
    if (!p) return;
    std::size_t n = static_cast<std::size_t>(p - path) + 1;
    std::size_t len = std::strlen(dir);
    std::memcpy(dir + len, path, n);
    dir[len + n] = 0;
    std::memmove(path, path + n, std::strlen(path + n) + 1);
  }
}

void str_change(char *path) {
  for (char *p = path; *p; ++p)
    if (*p == '\\') *p = '/';
  for (char *p = path; *p;) {
    if (p[0] == '/' && p[1] == '/') {
      // p stays where it is after the shift, so a run such as "///" shrinks to a single "/".
      std::memmove(p, p + 1, std::strlen(p + 1) + 1);
      continue;
    }
    ++p;
  }
}

const char *path_last(const char *name) {
  const char *slash = std::strrchr(name, '/');
  return slash ? slash + 1 : name;
}

const char *name_last(const char *name) {
  const char *last = name;
  for (const char *p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') last = p + 1;
  return last;
}

bool data_folder_name(char *dst, const char *name) {
  std::size_t len = std::strlen(s_quil_default_path);
  const char *sep = len > 0 && s_quil_default_path[len - 1] == '/' ? "" : "/";
  // snprintf returns the length the full text needs, so a result of PATH_SIZE or more means it was
  // cut.
  int n = std::snprintf(dst, PATH_SIZE, "%s%s%s", s_quil_default_path, sep, path_last(name));
  return n >= 0 && n < PATH_SIZE;
}

bool name_has_ext(const char *name, const char *ext) {
  // Without this step the "." of a folder, as in "a.b/song", would be taken for the start of an
  // extension.
  const char *base = path_last(name);
  const char *dot = std::strrchr(base, '.');
  return dot && std::strcmp(dot + 1, ext) == 0;
}

namespace {
bool ext_is(const char *name, const char *upper, const char *lower) {
  return name_has_ext(name, upper) || name_has_ext(name, lower);
}
}  // namespace

// The extension starts at the last "." of the last path component, unless
// that "." follows another "." (as in "a..b") .
void strmfe(char *dst, const char *src, const char *ext) {
  // The result is built in a separate buffer because callers pass the same string as dst and src.
  char buf[PATH_SIZE];
  std::snprintf(buf, sizeof buf, "%s", src);
  const char *base = path_last(buf);
  char *dot = std::strrchr(const_cast<char *>(base), '.');
  if (dot && dot > buf && dot[-1] == '.') dot = nullptr;
  // The "." itself is kept: "song.r36" becomes "song." and then "song.RCP". With dot null, "a..b"
  // becomes "a..b.RCP".
  if (dot) dot[1] = 0;
  std::size_t len = std::strlen(buf);
  std::snprintf(buf + len, sizeof buf - len, "%s%s", dot ? "" : ".", ext);
  std::strcpy(dst, buf);
}

bool is_mid_name(const char *name) { return ext_is(name, "MID", "mid"); }
bool is_r36_name(const char *name) { return ext_is(name, "R36", "r36"); }
bool is_rcp_name(const char *name) { return ext_is(name, "RCP", "rcp"); }
bool is_mdf_name(const char *name) { return ext_is(name, "MDF", "mdf"); }

bool path_join(char *dst, int cap, const char *a, const char *b) {
  int n = std::snprintf(dst, static_cast<std::size_t>(cap), "%s%s", a, b);
  return n >= 0 && n < cap;
}

}  // namespace quil
