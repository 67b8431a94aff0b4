/*
 * Converts between a 16 x 16 dot picture and the data bytes of a display message, and puts a
 * picture back into an exclusive buffer. dattopat and pattodat share the same row arithmetic.
 * gs_put assembles the new message in a scratch array before it touches the buffer.
 */
#include "special/gs_bar.h"

#include <cstring>

namespace quil {

namespace {

const u8 head[GS_HEAD] = {0x41, 0x10, 0x45, 0x12, 0x83, 0x10, 0x01, 0x00};

// The row group (0-3) of row r and the bit of its row in the group's byte.
int group(int r) { return r / 5; }
int bit(int r) { return 4 - r % 5; }

// Where the message that begins the data ends: its first F0 or F7 from the
// data bytes on.
int msg_end(const u8 *data, int n) {
  int e = GS_HEAD;
  while (e < n && data[e] != EXC_F0 && data[e] != EXC_F7) ++e;
  return e;
}

}  // namespace

bool gs_display(const u8 *data, int n, bool page) {
  if (n < GS_HEAD) return false;
  if (std::memcmp(data, head, 6) != 0 || data[7] != 0) return false;
  return !page || data[6] != 0;
}

void dattopat(const u8 *data, int n, gs_pattern pat) {
  int e = msg_end(data, n);
  for (int r = 0; r < GS_DOTS; ++r)
    for (int i = 0; i < GS_DOTS; ++i) {
      // Row 7, column 3 is group 1, bit 2: byte 8 + 16 + 3 = 27, mask 4.
      int at = GS_HEAD + 16 * group(r) + i;
      int b = at < e && data[at] <= 0x7F ? data[at] : 0;
      pat[r][i] = static_cast<u8>((b >> bit(r)) & 1);
    }
}

void pattodat(const gs_pattern pat, u8 *data) {
  // Cleared first because the dots are ORed in one at a time.
  std::memset(data + GS_HEAD, 0, GS_DATA);
  for (int r = 0; r < GS_DOTS; ++r)
    for (int i = 0; i < GS_DOTS; ++i)
      if (pat[r][i]) data[GS_HEAD + 16 * group(r) + i] |= static_cast<u8>(1 << bit(r));
}

void dot_ctrl(gs_pattern pat, int kind) {
  gs_pattern old;
  // The moves read from a copy, since pat is overwritten as they go.
  std::memcpy(old, pat, sizeof old);
  for (int r = 0; r < GS_DOTS; ++r)
    for (int i = 0; i < GS_DOTS; ++i) {
      int last = GS_DOTS - 1;
      if (kind == 0) pat[r][i] = old[r][last - i];
      else if (kind == 1) pat[r][i] = old[last - r][i];
      else if (kind == 2) pat[r][i] = old[last - i][r];
    }
}

bool gs_put(exc_buf &x, const gs_pattern pat) {
  static u8 out[EXC_MAX + GS_LEN];
  const u8 *d = x.d;
  int n = x.n;
  if (n <= 1) {
    static const u8 empty[GS_HEAD + 1] = {0x41, 0x10, 0x45, 0x12, 0x83, 0x10, 0x01, 0x00, EXC_F7};
    d = empty;
    n = GS_HEAD + 1;
  }
  std::memcpy(out, d, GS_HEAD);
  pattodat(pat, out);
  int e = msg_end(d, n);
  int len = GS_HEAD + GS_DATA;
  int from = GS_HEAD + GS_DATA;
  // A message ending at byte 40 gets ss at 72 and its tail, from byte 40 on, at 73. With the end
  // mark past 72 the old checksum stays, as the first byte of the tail.
  if (e <= from) {
    out[len++] = EXC_SS;
    from = e;
  }
  int tail = n - from;
  if (len + tail > x.cap) return false;
  std::memcpy(out + len, d + from, static_cast<std::size_t>(tail));
  return exc_take(x, out, len + tail);
}

}  // namespace quil
