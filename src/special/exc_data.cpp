/*
 * Changes an exclusive editor's buffer in place, keeping F7 as its last byte and its length
 * between 1 and cap. A new exc_buf has length 1 but no end mark written, so exc_clear or exc_take
 * has to come first. Inserts and deletes then shift the tail, end mark included.
 */
#include "special/exc_data.h"

#include <cstring>

namespace quil {

void exc_clear(exc_buf &x, int cap) {
  x.cap = cap < 1 ? 1 : cap > EXC_MAX ? EXC_MAX : cap;
  x.d[0] = EXC_F7;
  x.n = 1;
  x.cur = 0;
}

bool exc_take(exc_buf &x, const u8 *d, int n) {
  if (n < 1 || n > x.cap || d[n - 1] != EXC_F7) return false;
  std::memmove(x.d, d, static_cast<std::size_t>(n));
  x.n = n;
  if (x.cur >= n) x.cur = n - 1;
  return true;
}

bool excins(exc_buf &x, int at, u8 v) {
  if (x.n >= x.cap || at < 0 || at >= x.n) return false;
  std::memmove(x.d + at + 1, x.d + at, static_cast<std::size_t>(x.n - at));
  x.d[at] = v;
  ++x.n;
  return true;
}

void excdel(exc_buf &x, int at) {
  if (at < 0 || at >= x.n - 1) return;
  std::memmove(x.d + at, x.d + at + 1, static_cast<std::size_t>(x.n - at - 1));
  --x.n;
  // Only a cursor on the end mark needs this; it follows the mark down.
  if (x.cur >= x.n) x.cur = x.n - 1;
}

int exc_msg_start(const exc_buf &x, int at) {
  int s = at;
  while (s > 0 && x.d[s - 1] != EXC_F0) --s;
  return s;
}

int excsum(const u8 *data, int n) {
  int start = -1;
  for (int i = n - 1; i >= 0; --i)
    if (data[i] == EXC_CS) {
      start = i + 1;
      break;
    }
  if (start < 0) {
    if (n < 6) return -1;
    start = data[0] == 0x43 ? 3 : 4;
  }
  int sum = 0;
  for (int i = start; i < n; ++i) {
    if (data[i] > 0x7F) return EXC_SS;
    sum += data[i];
  }
  // Brings the sum up to a multiple of 128: 40 00 7F 00 adds to 191, giving 65 (0x41), and 191 +
  // 65 is 256.
  return (-sum) & 0x7F;
}

void exc_from_body(exc_buf &x, const u8 *body) {
  exc_clear(x, USER_EXC_CAP);
  int n = 0;
  while (n < USER_EXC_BYTES && body[n] != EXC_F7) ++n;
  std::memcpy(x.d, body, static_cast<std::size_t>(n));
  x.d[n] = EXC_F7;
  x.n = n + 1;
}

// A body of fewer than 24 bytes needs an F7 for exc_from_body to stop at; a full one ends by its
// length.
void exc_to_body(const exc_buf &x, u8 *body) {
  int n = x.n - 1 < USER_EXC_BYTES ? x.n - 1 : USER_EXC_BYTES;
  std::memcpy(body, x.d, static_cast<std::size_t>(n));
  // The bytes after the end mark are cleared: nothing reads them.
  for (int i = n; i < USER_EXC_BYTES; ++i) body[i] = EXC_F7;
}

}  // namespace quil
