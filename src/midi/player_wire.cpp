// Converter output in the form a MIDI device receives.
#include <cstring>

#include "midi/midi_output.h"
#include "midi/player.h"
#include "midi/rcp_convert.h"

namespace quil {

static_assert(MIDI_MSG_MAX >= RCP_EXC_MAX + 1, "every converted exclusive can be sent");

namespace {

// Reads a variable-length number at i; returns the index after it, or -1
// when it runs past len.
int skip_number(const u8 *b, int i, int len, int *value) {
  int v = 0;
  for (int n = 0; n < 4; ++n) {
    if (i >= len) return -1;
    u8 c = b[i++];
    v = (v << 7) | (c & 0x7F);
    if (!(c & 0x80)) {
      *value = v;
      return i;
    }
  }
  return -1;
}

int channel_length(u8 status) {
  u8 hi = status & 0xF0;
  return hi == 0xC0 || hi == 0xD0 ? 2 : 3;
}

}  // namespace

int player_wire_form(const u8 *ev, int len, player_packet_fn out, void *ctx) {
  u8 packet[256];
  int plen = 0, packets = 0;
  auto flush = [&] {
    if (plen) out(packet, plen, ctx), ++packets;
    plen = 0;
  };
  int i = 0;
  while (i < len) {
    u8 b = ev[i];
    if (b == 0xFF) {  // meta: type, length, data
      int n = 0;
      int j = i + 2 <= len ? skip_number(ev, i + 2, len, &n) : -1;
      if (j < 0 || j + n > len) break;
      i = j + n;
    } else if (b == 0xF0) {  // exclusive: its length field is not sent
      int n = 0;
      int j = skip_number(ev, i + 1, len, &n);
      if (j < 0 || j + n > len) break;
      flush();
      // Whole, however long: the output refuses what it cannot carry.
      static thread_local u8 exc[MIDI_MSG_MAX];
      if (n + 1 <= MIDI_MSG_MAX) {
        exc[0] = 0xF0;
        std::memcpy(exc + 1, ev + j, static_cast<std::size_t>(n));
        out(exc, n + 1, ctx), ++packets;
      }
      i = j + n;
    } else if (b >= 0x80 && b < 0xF0) {
      int n = channel_length(b);
      if (i + n > len) break;
      if (plen + n > static_cast<int>(sizeof packet)) flush();
      for (int k = 0; k < n; ++k) packet[plen++] = ev[i + k];
      i += n;
    } else {
      break;  // not a message: the rest is dropped
    }
    // Between two messages of one event: their delta time.
    if (i < len) {
      int d = 0;
      int j = skip_number(ev, i, len, &d);
      if (j < 0) break;
      i = j;
    }
  }
  flush();
  return packets;
}

}  // namespace quil
