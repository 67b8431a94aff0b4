// One track chunk turned into the RCP events of one track.
#include <cstring>

#include "midi/smf_import_state.h"

namespace quil::smfin {

void track_reset(int t) {
  trackidx = t;
  len = 0;
  full = false;
  last_head = 0;
  step = stepx = 0;
  barunit = 0;
  barno = 0;
  barlen = barlenb[0] ? barlenb[0] : 4 * rcp_base;
  midi_ch = -1;
  head_ch = pass_ch >= 0 ? pass_ch : 0;
  exc_no = 0x10;
  exc_id = 0x16;
  exc_open = exc_pad = false;
  exc_end = -1;
  memoflag = false;
  std::memset(tmemo, ' ', sizeof tmemo);
  for (int &a : age) a = 0;
  age_next = 0;
}

namespace {

// Scaled time that passes with a delta (the running time is scaled, so the
// rounding of one delta never carries into the next).
i64 scaled(i64 delta) {
  step += delta;
  if (tb_mode) return delta;
  i64 x = step * rcp_base / ratio;
  i64 d = x - stepx;
  stepx = x;
  return d;
}

i64 scaled_gate(i64 g) {
  if (tb_mode) return g;
  g = g * rcp_base / ratio;
  return g < 1 ? 1 : g;
}

// Writes a channel message; returns false when the pass does not keep it.
bool channel_event(const smf_event &ev, int *note_index) {
  int s = ev.status, kind = s & 0xF0, ch = s & 15;
  if (pass_ch >= 0 && ch != pass_ch) return false;
  if (kind == 0x80 || (kind == 0x90 && ev.d2 == 0)) return false;  // note-offs come from the note-on
  check(chport + ch);
  switch (kind) {
    case 0x90: {
      int i = (*note_index)++;
      note_on(ev.d1, ev.d2, scaled_gate(i < NOTE_TABLE && i < gate_count ? gates[i] : 1));
      break;
    }
    case 0xA0: entry(0xED, 0, ev.d1, ev.d2); break;
    case 0xB0: entry(0xEB, 0, ev.d1, ev.d2); break;
    case 0xC0: entry(0xEC, 0, ev.d1, 0); break;
    case 0xD0: entry(0xEA, 0, ev.d1, 0); break;
    default: entry(0xEE, 0, ev.d1, ev.d2); break;
  }
  return true;
}

// True when the pass writes something for the event, so that time must pass
// before it.
bool kept(const smf_event &ev) {
  int s = ev.status;
  if (s < 0xF0) {
    int kind = s & 0xF0;
    if (kind == 0x80 || (kind == 0x90 && ev.d2 == 0)) return false;
    return pass_ch < 0 || (s & 15) == pass_ch;
  }
  return first_pass;
}

}  // namespace

bool proc_track(const u8 *p, int end) {
  pair_notes(p, end);
  int pos = 0, running = 0, note_index = 0;
  i64 waiting = 0;  // format 0: time not yet passed
  smf_event ev;
  for (;;) {
    read_result r = read_event(p, end, &pos, &running, &ev);
    switch (r) {
      case EV_OK: break;
      case EV_END:
      case EV_SHORT: fail("Track data ends before its end of track\n"); return false;
      case EV_DATA: fail("Invalid MIDI data (%02X)\n", ev.status); return false;
      default: fail("Invalid MIDI message (%02X)\n", ev.status); return false;
    }
    if (ev.long_delta && first_pass) warn("Invalid delta time.\n");
    waiting += scaled(ev.delta);
    if (pass_ch < 0 || kept(ev)) {
      flash(waiting);
      waiting = 0;
    }
    if (ev.status < 0xF0) {
      channel_event(ev, &note_index);
    } else if (ev.status == 0xFF) {
      if (ev.type == 0x2F) break;
      meta_event(ev);
    } else if (first_pass) {
      exclusive(ev);
    }
  }
  track_end();
  return true;
}

}  // namespace quil::smfin
