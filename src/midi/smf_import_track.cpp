// One track chunk turned into the RCP events of one track.
#include <cstring>

#include "midi/smf_import_state.h"

namespace quil::smfin {

void track_reset(import_state *s, int t) {
  s->trackidx = t;
  s->len = 0;
  s->full = false;
  s->last_head = 0;
  s->step = s->stepx = 0;
  s->barunit = 0;
  s->barno = 0;
  s->barlen = s->barlenb[0] ? s->barlenb[0] : 4 * s->rcp_base;
  s->midi_ch = -1;
  s->head_ch = s->pass_ch >= 0 ? s->pass_ch : 0;
  s->exc_no = 0x10;
  s->exc_id = 0x16;
  s->exc_open = s->exc_pad = false;
  s->exc_end = -1;
  s->memoflag = false;
  std::memset(s->tmemo, ' ', sizeof s->tmemo);
  for (int &a : s->age) a = 0;
  s->age_next = 0;
  s->long_used = 0;
}

namespace {

// Scaled time that passes with a delta (the running time is scaled, so the
// rounding of one delta never carries into the next).
i64 scaled(import_state *s, i64 delta) {
  s->step += delta;
  if (s->tb_mode) return delta;
  i64 x = s->step * s->rcp_base / s->ratio;
  i64 d = x - s->stepx;
  s->stepx = x;
  return d;
}

i64 scaled_gate(import_state *s, i64 g) {
  if (s->tb_mode) return g;
  g = g * s->rcp_base / s->ratio;
  return g < 1 ? 1 : g;
}

// Writes a channel message; returns false when the pass does not keep it.
bool channel_event(import_state *s, const smf_event &ev, int *note_index) {
  int kind = ev.status & 0xF0, ch = ev.status & 15;
  if (s->pass_ch >= 0 && ch != s->pass_ch) return false;
  if (kind == 0x80 || (kind == 0x90 && ev.d2 == 0)) return false;  // note-offs come from the note-on
  check(s, s->chport + ch);
  switch (kind) {
    case 0x90: {
      int i = (*note_index)++;
      note_on(s, ev.d1, ev.d2, scaled_gate(s, i < NOTE_TABLE && i < s->gate_count ? s->gates[i] : 1));
      break;
    }
    case 0xA0: entry(s, 0xED, 0, ev.d1, ev.d2); break;
    case 0xB0: entry(s, 0xEB, 0, ev.d1, ev.d2); break;
    case 0xC0: entry(s, 0xEC, 0, ev.d1, 0); break;
    case 0xD0: entry(s, 0xEA, 0, ev.d1, 0); break;
    default: entry(s, 0xEE, 0, ev.d1, ev.d2); break;
  }
  return true;
}

// True when the pass writes something for the event, so that time must pass
// before it.
bool kept(import_state *s, const smf_event &ev) {
  int status = ev.status;
  if (status < 0xF0) {
    int kind = status & 0xF0;
    if (kind == 0x80 || (kind == 0x90 && ev.d2 == 0)) return false;
    return s->pass_ch < 0 || (status & 15) == s->pass_ch;
  }
  return s->first_pass;
}

}  // namespace

bool proc_track(import_state *s, const u8 *p, int end) {
  pair_notes(s, p, end);
  int pos = 0, running = 0, note_index = 0;
  i64 waiting = 0;  // format 0: time not yet passed
  smf_event ev;
  for (;;) {
    read_result r = read_event(p, end, &pos, &running, &ev);
    switch (r) {
      case EV_OK: break;
      case EV_END:
      case EV_SHORT: fail(s, "Track data ends before its end of track\n"); return false;
      case EV_DATA: fail(s, "Invalid MIDI data (%02X)\n", ev.status); return false;
      default: fail(s, "Invalid MIDI message (%02X)\n", ev.status); return false;
    }
    if (ev.long_delta && s->first_pass) warn("Invalid delta time.\n");
    waiting += scaled(s, ev.delta);
    if (s->drop && ev.status != 0xFF && s->drop(ev)) {
      // A dropped note still takes its place among the gates paired.
      bool pass = s->pass_ch < 0 || (ev.status & 15) == s->pass_ch;
      if ((ev.status & 0xF0) == 0x90 && ev.d2 > 0 && pass) ++note_index;
      continue;
    }
    if (s->pass_ch < 0 || kept(s, ev)) {
      flash(s, waiting);
      waiting = 0;
    }
    if (ev.status < 0xF0) {
      channel_event(s, ev, &note_index);
    } else if (ev.status == 0xFF) {
      if (ev.type == 0x2F) {
        if (s->flush_end) flash(s, waiting);
        break;
      }
      meta_event(s, ev);
    } else if (s->first_pass) {
      exclusive(s, ev);
    }
  }
  track_end(s);
  return true;
}

}  // namespace quil::smfin
