// Conversion of Shift_JIS texts (as CP932) to and from UTF-8, for the host's
// text fields and for reading the screen as text.
#pragma once
#include <cstddef>

namespace quil {

enum : int { SJIS_TOO_LONG = -1, SJIS_NOT_REPRESENTABLE = -2 };

// Converts NUL-terminated UTF-8 into Shift_JIS in dst (cap bytes with the
// NUL). Returns the length, SJIS_NOT_REPRESENTABLE when a character has no
// Shift_JIS form, SJIS_TOO_LONG when it does not fit; dst is then unchanged.
int utf8_to_sjis(const char *src, char *dst, std::size_t cap);

// Converts n Shift_JIS bytes to UTF-8 in dst (cap bytes with the NUL).
// Bytes that do not convert become "?". Returns the length written.
int sjis_to_utf8(const char *src, std::size_t n, char *dst, std::size_t cap);

// A host text (a file name, UTF-8 on this system) as the screen shows it,
// in Shift_JIS into dst (cap bytes with the NUL): each character that has
// no Shift_JIS form becomes "?"; a text that is not UTF-8 is taken to be
// Shift_JIS already and copied. Cut at a character boundary to fit.
void utf8_for_screen(const char *src, char *dst, std::size_t cap);

}  // namespace quil
