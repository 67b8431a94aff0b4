// Path helpers that keep directory globals in the core's form: a drive
// prefix "A:", "/" separators and a final "/".
#pragma once

namespace quil {

void path_set(char *path);               // path buffers are PATH_SIZE bytes
void path_cut(char *dir, char *path);
void str_change(char *path);
// The last path component of name (the text after its last "/").
const char *path_last(const char *name);
// True when the last component of name has the extension ext (after its last
// "."), compared exactly: callers pass each accepted spelling.
bool name_has_ext(const char *name, const char *ext);

}  // namespace quil
