// Number prompts of the transformations on the message line, placed by
// screen column in either half of the split editor.
#pragma once

namespace quil {

// Shows text on the message line (col < 0: as the whole message, else at
// column col of it, after what is there) and reads a number in a field
// right after it with vinput(value, mode). es tells whether ESC ended it.
int prompt_value(const char *text, int col, int value, int mode);

}  // namespace quil
