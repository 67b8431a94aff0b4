// The word (lyrics) file beside a song, which a panel program shows while
// the song plays.
#pragma once

namespace quil {

// Places the word file path (core form) in the work area's word buffer.
// 0, or -1 when there is no such file (the buffer is left as it was).
int word_load(const char *path);

}  // namespace quil
