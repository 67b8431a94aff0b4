// The exclusive editors' buffer: data in editor form (files/exc_file.h) with
// a cursor, and the changes the editing keys make to it.
#pragma once
#include "core/types.h"
#include "files/exc_file.h"

namespace quil {

struct exc_buf {
  u8 d[EXC_MAX];
  int n = 1;        // bytes held, the end mark d[n - 1] included
  int cap = EXC_MAX;  // most bytes held, the end mark included
  int cur = 0;      // the cursor, 0 to n - 1
};

// Empties the buffer (the end mark alone) for cap bytes at most.
void exc_clear(exc_buf &x, int cap);
// Takes n bytes of editor form (the end mark included); false, with the
// buffer unchanged, when they do not fit.
bool exc_take(exc_buf &x, const u8 *d, int n);

// Inserts v in front of byte at; false when the buffer is full.
bool excins(exc_buf &x, int at, u8 v);
// Deletes the byte at at (never the end mark).
void excdel(exc_buf &x, int at);

// Where the message holding byte at begins: after the last F0 before it.
int exc_msg_start(const exc_buf &x, int at);

// The checksum for byte at of the message that starts at data[0] (n is at's
// index in it): the sum runs from after the last "cs" (0x83) before it, else
// from byte 3 of a Yamaha message (first byte 0x43) or byte 4 of any other,
// which needs at least 6 bytes before it (-1 otherwise). A placeholder in
// the sum gives "ss" (0x84): its value is known when the message is sent.
int excsum(const u8 *data, int n);

// The first user exclusive's body as editor form, and back: a body ends at
// its first F7 or after its 24th byte.
void exc_from_body(exc_buf &x, const u8 *body);
void exc_to_body(const exc_buf &x, u8 *body);

constexpr int USER_EXC_BYTES = 24;  // bytes of a user exclusive's body
constexpr int USER_EXC_CAP = USER_EXC_BYTES + 1;  // with its end mark

}  // namespace quil
