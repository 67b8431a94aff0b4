// The event reader of the converter, inline for the drivers' loops: one
// table look-up sorts the event code; notes, channel messages, measure ends
// and continuations are handled here, every other kind by its handler in
// rcp_events.cpp.
#pragma once
#include "midi/rcp_convert.h"
#include "midi/rcp_events.h"
#include "midi/rcp_notes.h"

namespace quil {

// How the reader treats each event code.
enum : u8 {
  RK_END,          // ends the track (0xFE and every code without a meaning)
  RK_NOTE,         // 0x00-0x7F
  RK_QUIET,        // module parameters and the key scan: nothing sent, the step counts
  RK_CHANNEL2,     // channel message with one data byte (gate)
  RK_CHANNEL3,     // channel message with two data bytes (gate, velocity)
  RK_MEASURE_END,  // 0xFD
  RK_CONTINUED,    // 0xF7 on its own: nothing, no time
  RK_HANDLER,      // a handler of rcp_events.cpp
};

// The kind of every code, and the status byte of the channel messages.
struct rcp_code_table {
  u8 kind[256];
  u8 status[256];
};
extern const rcp_code_table rcp_codes;

inline void rcp_finish(rcp_track_state &tr) {
  tr.finished = 1;
  tr.step = -1;
  tr.pos = -1;
}

// A note event: a note-on unless the note sounds already (it then takes the
// new gate); nothing for a rest or a track switched off.
inline void rcp_note_on(rcp_conv_state *s, rcp_track_state &tr) {
  int g = tr.gate, v = tr.vel;
  if (!tr.on || g == 0 || v == 0 || v > 0x7F) return;
  int k = tr.code;
  if (tr.key_shift != RCP_NO_SHIFT) {
    // The remainder of a division towards zero, a negative one taken as 0.
    k += tr.key_shift + s->bias;
    k = k < 0 ? 0 : k & 127;
  }
  if (rcp_note_start(tr, k, tr.slot, g)) {
    rcp_put3(s->ev, 0x90 + tr.channel, k, v);
    s->ev_len = 3;
  }
}

// Reads the current event of track t into the event buffer and moves on.
// Returns 0 for an event that keeps its step, 1 for an event without time,
// -1 when the track has finished. tr is the track's state: s->trk[t], or a
// copy of it that a driver keeps in its own frame while it runs the track
// (the handlers get it through s->trk[t]).
inline int rcp_read_event(rcp_conv_state *s, rcp_track_state &tr, int t) {
  s->ev_len = 0;
  s->ev_note_off = 0;
  s->ev_port = tr.port;
  // A finished track's position is -1, so this sees it too.
  if (static_cast<unsigned>(tr.pos) + 4u > static_cast<unsigned>(tr.end)) {
    if (!tr.finished) rcp_finish(tr);
    return -1;
  }
  if (--s->budget < 0) {
    s->overrun = 1;
    rcp_finish(tr);
    return -1;
  }
  const u8 *e = s->image + tr.pos;
  int code = e[0];
  tr.code = code;
  tr.step = e[1];
  tr.gate = e[2];
  tr.vel = e[3];
  int timeless = 0;
  // Notes first, outside the table: most events are notes.
  if (code < 0x80) {
    rcp_note_on(s, tr);
    tr.pos += 4;
    return 0;
  }
  switch (rcp_codes.kind[code]) {
    case RK_QUIET:
      break;
    case RK_CHANNEL2:
      if (tr.gate <= 0x7F) {
        rcp_put3(s->ev, rcp_codes.status[code] + tr.channel, tr.gate, 0);
        s->ev_len = 2;
      }
      break;
    case RK_CHANNEL3:
      if ((tr.gate | tr.vel) <= 0x7F) {
        rcp_put3(s->ev, rcp_codes.status[code] + tr.channel, tr.gate, tr.vel);
        s->ev_len = 3;
      }
      break;
    case RK_MEASURE_END:
      // The end of a referenced measure goes back after its reference.
      if (tr.sm_flag) {
        tr.sm_flag = 0;
        tr.pos = tr.sm_ret;
      }
      timeless = 1;
      break;
    case RK_CONTINUED:
      timeless = 1;
      break;
    case RK_HANDLER:
      if (&tr == &s->trk[t]) {
        timeless = rcp_handle_event(s, t);
      } else {
        s->trk[t] = tr;
        timeless = rcp_handle_event(s, t);
        tr = s->trk[t];
      }
      if (s->overrun) {
        rcp_finish(tr);
        return -1;
      }
      break;
    default:
      rcp_finish(tr);
      return -1;
  }
  if (timeless) tr.step = 0;
  // A track whose data ends without an end event ends where its end event
  // would stand: after the last event's step, at the next read.
  tr.pos += 4;
  return timeless;
}

inline int rcp_read_event(rcp_conv_state *s, int t) { return rcp_read_event(s, s->trk[t], t); }

}  // namespace quil
