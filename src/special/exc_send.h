// Sending an exclusive from the editors: the messages of the data with their
// placeholders filled in, through the work area's request entry to port A or
// B of the channel.
#pragma once
#include "core/types.h"
#include "midi/module_send.h"

namespace quil {

constexpr int EXC_WIRE_MAX = REQUEST_MAX;  // longest message the request entry takes

// The message of data (editor form) that starts at *at, as it goes on the
// wire: F0, the bytes with 0x80/0x81 given g and v, 0x82 the channel (0-15),
// the checksums worked out, and F7. *at moves past the message and the F0
// that ends it. Returns its length, 0 after the last message, or -1 when it
// is longer than cap (out holds cap bytes).
int exc_wire(const u8 *data, int n, int *at, int g, int v, int ch, u8 *out, int cap);

// Sends every message of data for an event with gate g and velocity v on a
// track whose channel byte is chbyte, on that channel's port (off: the
// current port, channel 1). Nothing is sent when g or v is above 127 (as the
// player does), nor, with "Too long to send.", when a message is longer than
// the request entry takes. Returns the messages sent, or -1.
int exc_send(const u8 *data, int n, int g, int v, int chbyte);

}  // namespace quil
