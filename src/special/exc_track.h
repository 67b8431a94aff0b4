// A track exclusive (0x98) and the data of its continuation events.
#pragma once
#include "core/types.h"
#include "special/exc_data.h"

namespace quil {

// How a chain reads.
enum exc_chain_state {
  CHAIN_OK,
  CHAIN_EXTRA,     // bytes other than F7 after its first F7
  CHAIN_TOO_LONG,  // the message does not fit the buffer
};

// Reads the data of the 0x98 event at pos of the current track into x: the
// bytes of the continuation events that follow it, up to and including the
// first F7 (one is added when the chain has none). A message longer than
// the buffer is cut to it. *span gets the bytes of the event and its
// continuation events.
exc_chain_state exc_chain_read(int pos, exc_buf &x, int *span);

// The events that hold the data (n bytes, editor form) after the head event:
// a head and its continuation events for each message, the first head given
// (its step, gate and velocity kept), every later one 0x98 with step, gate
// and velocity 0. Each message ends with F7, and a second F7 makes its bytes
// even; continuation events carry two bytes each. Data that is only the end
// mark gives the head alone. Returns the bytes written into ev (room for
// exc_events_max(n)).
int exc_events(const u8 *head, const u8 *data, int n, u8 *ev);
int exc_events_max(int n);

// Replaces the *span bytes at pos of the current track with the events of
// the data; *span becomes their length. 0, or -1 ("Track buffer
// exhausted.") with the track unchanged.
int exc_write_back(int pos, int *span, const u8 *data, int n);

}  // namespace quil
