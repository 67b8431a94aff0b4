// Building blocks of a Standard MIDI File: variable-length numbers, growing
// byte streams, delta times and chunk headers.
#pragma once
#include <cstddef>

#include "core/types.h"

namespace quil {

// Largest value a variable-length number carries (four groups of 7 bits).
constexpr u32 SMF_NUMBER_MAX = 0x0FFFFFFF;

// Writes n as a variable-length number into out (most significant group
// first, bit 7 set on every byte but the last) and returns the byte count:
// 1..4, or 0 when n is above SMF_NUMBER_MAX.
int smf_number_conversion(u32 n, u8 out[4]);

// The same, for the writer's most common case inline.
inline int smf_number(u32 n, u8 *out) {
  if (n < 0x80) {
    out[0] = static_cast<u8>(n);
    return 1;
  }
  return smf_number_conversion(n, out);
}

// A byte buffer that grows in 64 KB steps (and by at least half its size, so
// long streams are not copied over and over). A zeroed stream is empty and
// holds no memory.
struct smf_stream {
  u8 *data;
  std::size_t len;
  std::size_t cap;
};

// Makes room for n more bytes; false when memory runs out (the stream is
// left as it was).
bool smf_grow(smf_stream &s, std::size_t n);
inline bool smf_reserve(smf_stream &s, std::size_t n) { return s.cap - s.len >= n || smf_grow(s, n); }
void smf_free(smf_stream &s);

// Appends bytes; false when memory runs out.
bool smf_put(smf_stream &s, const u8 *p, std::size_t n);
bool smf_put_byte(smf_stream &s, u8 b);

// Appends a delta time. A delta above SMF_NUMBER_MAX is carried by empty
// text events (FF 01 00) of delta SMF_NUMBER_MAX until the rest fits.
bool smf_put_delta(smf_stream &s, long long delta);

// Writes a 4-byte and a 2-byte big-endian number.
void smf_be32(u8 *p, u32 v);
void smf_be16(u8 *p, u32 v);

}  // namespace quil
