// Path helpers that keep directory globals in the core's form: a drive
// prefix "A:", "/" separators and a final "/".
#pragma once

namespace quil {

void path_set(char *path);               // path buffers are PATH_SIZE bytes
void path_cut(char *dir, char *path);
void str_change(char *path);
// The last path component of name (the text after its last "/").
const char *path_last(const char *name);
// The last component of a file name a song or a file may give in any form:
// the text after its last "/", "\" or drive colon.
const char *name_last(const char *name);
// dst (PATH_SIZE bytes) <- the default data folder, "/" unless it ends in
// one, and the last component of name; false when that does not fit.
bool data_folder_name(char *dst, const char *name);
// True when the last component of name has the extension ext (after its last
// "."), compared exactly: callers pass each accepted spelling.
bool name_has_ext(const char *name, const char *ext);

// dst <- a followed by b in a buffer of cap bytes; false (dst then holds
// nothing usable) when it does not fit, since a cut path names another file.
bool path_join(char *dst, int cap, const char *a, const char *b);

// Replaces the extension of the last path component of src with ext (or
// appends it) into dst.
void strmfe(char *dst, const char *src, const char *ext);

// True when the last path component of name has that extension, in one of
// the two exact spellings (for example "RCP" or "rcp").
bool is_mid_name(const char *name);
bool is_r36_name(const char *name);
bool is_rcp_name(const char *name);
bool is_mdf_name(const char *name);


}  // namespace quil
