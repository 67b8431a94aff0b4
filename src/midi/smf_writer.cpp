/*
 * Encodes Standard MIDI File numbers and appends bytes to a growing buffer. Appends reserve room
 * first and advance len after the copy, so a failed allocation keeps the earlier bytes. Growth may
 * move the buffer, so pointers into data must be taken again.
 */
#include "midi/smf_writer.h"

#include <cstdlib>
#include <cstring>

namespace quil {

namespace {
constexpr std::size_t STREAM_STEP = 65536;
}

int smf_number_conversion(u32 n, u8 out[4]) {
  if (n > SMF_NUMBER_MAX) return 0;
  int len = 1;
  while (len < 4 && (n >> (7 * len)) != 0) ++len;
  // 200 splits into the groups 1 and 72, written as 81 48 in hex.
  for (int i = 0; i < len; ++i) {
    u8 b = static_cast<u8>((n >> (7 * (len - 1 - i))) & 0x7F);
    out[i] = i < len - 1 ? static_cast<u8>(b | 0x80) : b;
  }
  return len;
}

bool smf_grow(smf_stream &s, std::size_t n) {
  std::size_t want = s.len + n;
  std::size_t cap = s.cap + s.cap / 2;
  if (cap < want) cap = want;
  // A full 65536-byte stream needing one more byte gets 98304, rounded up to 131072.
  cap = (cap + STREAM_STEP - 1) / STREAM_STEP * STREAM_STEP;
  u8 *p = static_cast<u8 *>(std::realloc(s.data, cap));
  if (!p) return false;
  s.data = p;
  s.cap = cap;
  return true;
}

void smf_free(smf_stream &s) {
  std::free(s.data);
  s = smf_stream{};
}

bool smf_put(smf_stream &s, const u8 *p, std::size_t n) {
  if (!smf_reserve(s, n)) return false;
  // An empty stream may hold null data, which memcpy must not receive even for zero bytes.
  if (n) std::memcpy(s.data + s.len, p, n);
  s.len += n;
  return true;
}

bool smf_put_byte(smf_stream &s, u8 b) { return smf_put(s, &b, 1); }

bool smf_put_delta(smf_stream &s, long long delta) {
  static constexpr u8 filler[] = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00};
  // A delta of 0x10000000 becomes one filler and a final delta of 1.
  while (delta > static_cast<long long>(SMF_NUMBER_MAX)) {
    if (!smf_put(s, filler, sizeof filler)) return false;
    delta -= SMF_NUMBER_MAX;
  }
  u8 v[4];
  int n = smf_number_conversion(static_cast<u32>(delta < 0 ? 0 : delta), v);
  return smf_put(s, v, static_cast<std::size_t>(n));
}

void smf_be32(u8 *p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}

void smf_be16(u8 *p, u32 v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}

}  // namespace quil
