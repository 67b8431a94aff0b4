// Number and field formatting of the screen toolkit. Each function returns a
// static buffer that the next call of the same function overwrites.
#pragma once

namespace quil {

constexpr int FSTR_MAX = 32;   // widest fstr field
constexpr int SPADD_MAX = 128; // widest spadd field

// value in decimal, right-aligned in exactly width characters; a longer
// number keeps its last width characters (1234 in width 3 is "234").
const char *fstr(int value, int width);
// value in decimal.
const char *nstr(int value);
// The low width hexadecimal digits of value, upper case, zero-padded.
const char *hex_s(int value, int width);
// text padded with blanks or cut to exactly n bytes; a two-byte character
// that does not fit whole is replaced by a blank.
const char *spadd(const char *text, int n);

}  // namespace quil
