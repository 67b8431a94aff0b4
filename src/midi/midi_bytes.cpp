/*
 * Turns single bytes into whole MIDI messages for the host output. Each byte first goes raw to the
 * put entry, if one is set, then into the gather state of the current port, which persists between
 * calls. The two ports gather separately, so switching in mid-message mixes nothing.
 */
#include "midi/midi_bytes.h"

#include "core/types.h"
#include "core/work_area.h"
#include "midi/midi_output.h"

namespace quil {

namespace {

// A message being gathered for one port.
struct gather {
  u8 buf[MIDI_MSG_MAX];
  int len = 0;
  int need = 0;      // data bytes the message in buf takes
  u8 running = 0;    // channel status that data bytes may continue
  bool sysex = false;
};
gather s_port[2];

int data_bytes(int status) {
  if (status < 0xF0) return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
  if (status == 0xF1 || status == 0xF3) return 1;
  if (status == 0xF2) return 2;
  return 0;
}

void send(gather &g, int port) {
  CoreMIDISend(g.buf, g.len, port, 0);
  g.len = 0;
}

void feed(gather &g, int port, u8 b) {
  // Real-time bytes may fall inside another message, so the gathered state stays untouched.
  if (b >= 0xF8) {
    CoreMIDISend(&b, 1, port, 0);
    return;
  }
  if (b == 0xF7) {
    if (g.sysex) {
      // A full buffer gives up its last data byte so that the cut exclusive still ends in F7.
      if (g.len == MIDI_MSG_MAX) --g.len;
      g.buf[g.len++] = b;
      send(g, port);
    }
    g.sysex = false;
    g.len = 0;
    return;
  }
  if (b >= 0x80) {
    g.sysex = b == 0xF0;
    g.running = b < 0xF0 ? b : 0;
    g.need = data_bytes(b);
    g.buf[0] = b;
    g.len = 1;
    if (!g.sysex && g.need == 0) send(g, port);
    return;
  }
  if (g.sysex) {
    if (g.len < MIDI_MSG_MAX) g.buf[g.len++] = b;
    return;
  }
  if (g.len == 0) {
    if (!g.running) return;  // a stray data byte
    // Running status: after 90 3C 40 was sent, 3E 00 goes out as 90 3E 00.
    g.buf[0] = g.running;
    g.need = data_bytes(g.running);
    g.len = 1;
  }
  g.buf[g.len++] = b;
  if (g.len == g.need + 1) send(g, port);
}

}  // namespace

void midi_put_byte(int byte) {
  if (rcd_entry.put_entry) rcd_entry.put_entry(byte & 0xFF);
  int port = rcd ? rcd->out_port & 1 : 0;
  feed(s_port[port], port, static_cast<u8>(byte));
}

void midi_put_reset() {
  for (gather &g : s_port) g = gather{};
}

}  // namespace quil
