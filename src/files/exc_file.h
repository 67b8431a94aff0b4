// Exclusive data as the editors hold it, and its text files.
//
// Editor form: the bytes after the implied F0, each 0x00-0x7F or one of the
// placeholders 0x80-0x84, an F0 between two messages and one F7 at the end
// (the end mark, counted in the length). An empty exclusive is the end mark
// alone.
//
// Text file: one message a line, "F0 ", each byte as two hexadecimal digits
// or a placeholder's name and a space, "F7"; long lines are broken. "*"
// starts a comment.
#pragma once
#include "core/types.h"

namespace quil {

enum : u8 {
  EXC_GT = 0x80,  // the event's gate value
  EXC_VE = 0x81,  // its velocity
  EXC_CH = 0x82,  // the channel
  EXC_CS = 0x83,  // the checksum sum starts again
  EXC_SS = 0x84,  // the checksum
  EXC_F0 = 0xF0,  // a further message begins
  EXC_F7 = 0xF7,  // the end mark
};

constexpr int EXC_MAX = 352;          // bytes the editor holds, the end mark included
constexpr long EXC_FILE_MAX = 1 << 20;  // longest exclusive text file read

// "gt", "ve", "ch", "cs" or "ss" for a placeholder, else nullptr.
const char *exc_name(int b);
// The text of one byte as the editors show it: a placeholder's name or two
// hexadecimal digits (a static buffer).
const char *exc_token(int b);

// Reads the text of an exclusive file into out (EXC_MAX bytes): the tokens
// of every line, the first F0 dropped when there is one, every F7 dropped,
// one F7 at the end. Returns the length, or -1 when the text is no
// exclusive file: a token that is not two characters, not hexadecimal or a
// placeholder's name, a byte 80-FF other than F0 and F7, no token at all,
// or more than EXC_MAX bytes.
int exc_text_read(const u8 *text, long len, u8 *out);
// Writes data (n bytes in editor form) as the text of an exclusive file into
// out (cap bytes); returns its length, or -1 when it does not fit or the
// data holds a byte the file cannot carry (80-FF other than the
// placeholders and F0, or no end mark).
int exc_text_write(const u8 *data, int n, char *out, int cap);

// Loads the file at path (an X68000 path) into out (EXC_MAX bytes): the
// length, or -1 with "File not found." or "Invalid file format.".
int exc_load(const char *path, u8 *out);
// Saves n bytes of data as the file at path: 0, or -1 with "Invalid data.",
// "Cannot open file." or "Cannot write file." (the old file is kept).
int exc_save(const char *path, const u8 *data, int n);

}  // namespace quil
