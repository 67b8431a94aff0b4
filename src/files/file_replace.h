// Replacing a file safely: the new contents go to a temporary file in the
// same directory, which is renamed over the old name only when every write,
// the flush and the close have succeeded. A failed save leaves the old file
// as it was.
#pragma once
#include <cstddef>
#include <cstdio>

#include "core/settings.h"

namespace quil {

struct file_replace {
  std::FILE *f = nullptr;
  bool failed = false;
  int error = 0;             // errno of the first failed write
  char target[PATH_SIZE];    // host name of the file to replace
  char temp[PATH_SIZE + 16]; // the temporary file beside it
};

// Creates the temporary file for path (an X68000 path: a drive prefix is
// dropped). It gets the old file's permission bits, or those a new file would
// get. Returns 0, or -1 when it cannot be created.
int replace_open(file_replace *r, const char *path);
// The same for a host path, taken as it is (the command-line programs).
// errno tells why it failed.
int replace_open_host(file_replace *r, const char *path);
// Writes n bytes; a failure is remembered and reported by replace_commit.
void replace_write(file_replace *r, const void *data, std::size_t n);
// Flushes, syncs and closes the temporary file and renames it over the old
// name. Returns 0, or -1 (errno telling why) after removing the temporary
// file.
int replace_commit(file_replace *r);
// Drops the temporary file without replacing anything.
void replace_abort(file_replace *r);

// The same for the savers of the editor's files, with their messages:
// save_open shows "Cannot open file." when the file cannot be created,
// save_commit "Cannot write file." when it could not be written whole.
// Each returns 0 or -1.
int save_open(file_replace *r, const char *path);
int save_commit(file_replace *r);
// Writes n bytes as the new contents of path through both.
int save_bytes(const char *path, const void *data, std::size_t n);

}  // namespace quil
