#include "midi/rcp_convert.h"

#include <cstdlib>
#include <cstring>

#include "midi/rcp_events.h"

namespace quil {

namespace {

constexpr char RCP_SIGNATURE[] = "RED-IZ98V2.0(C)RERU DI ROVAR";

void finish(rcp_track_state &tr) {
  tr.finished = 1;
  tr.step = -1;
  tr.pos = -1;
}

// A track that the image does not hold: off, without events.
void set_missing(rcp_track_state &tr) {
  tr.on = 0;
  tr.size = 0;
  tr.end = 0;
  finish(tr);
}

int read_key_shift(u8 b) {
  if (b & 0x80) return RCP_NO_SHIFT;
  return b >= 0x40 ? b - 128 : b;
}

// Reads the track header at top; returns the stated length.
int read_track(rcp_conv_state *s, rcp_track_state &tr, int top) {
  const u8 *h = s->image + top;
  tr.top = top;
  tr.size = (h[0] & 0xFC) | (h[1] << 8) | ((h[0] & 3) << 16);
  long long end = static_cast<long long>(top) + tr.size;
  if (end > s->size) end = s->size;
  int first = top + RCP_TRACK_HEAD;
  tr.end = end <= first ? first : first + static_cast<int>((end - first) / 4 * 4);
  if (h[4] == 0xFF) {
    tr.on = 0;
    tr.channel = 0;
    tr.port = 0;
  } else {
    tr.on = 1;
    tr.channel = h[4] & 0x0F;
    tr.port = s->own_format ? h[4] >> 4 : (h[4] < 0x10 ? 0 : 1);
  }
  tr.hport = tr.port;
  tr.key_shift = read_key_shift(h[5]);
  tr.step_shift = static_cast<s8>(h[6]);
  tr.mode = h[7];
  if (tr.mode == 1) tr.on = 0;
  std::memcpy(tr.comment, h + 8, 36);
  tr.pos = first;
  return tr.size;
}

}  // namespace

void rcptomid_free(rcp_conv_state *s) {
  for (auto &tr : s->trk) smf_free(tr.out);
  smf_free(s->conductor);
  std::free(s->tempos);
  s->tempos = nullptr;
  s->ntempo = s->tempo_cap = 0;
}

int rcptomid_init_track_buffer(rcp_conv_state *s) {
  rcptomid_free(s);
  const u8 *image = s->image;
  int size = s->size;
  int smf_ports = s->smf_ports;
  long long max_events = s->max_events;
  std::memset(static_cast<void *>(s), 0, sizeof *s);
  s->image = image;
  s->size = size;
  s->smf_ports = smf_ports;
  s->max_events = max_events;
  s->ydev = s->rdev = 0x10;
  s->ymodel = s->rmodel = 0x16;
  s->budget = max_events > 0 ? max_events : RCP_EVENT_BUDGET;
  for (auto &tr : s->trk) {
    tr.step = 1;
    tr.delta = -1;
    tr.now = -1;
    tr.first = -1;
    tr.ybase_hi = tr.rbase_hi = -1;
  }
  return 0;
}

int rcptomid_read_rcp_header(rcp_conv_state *s) {
  const u8 *im = s->image;
  if (!im || s->size < RCP_HEAD_SIZE) return -1;
  if (std::memcmp(im, RCP_SIGNATURE, 28) == 0) {
    s->own_format = 0;
  } else if (std::memcmp(im, "QUILDATA", 8) == 0 &&
             std::memcmp(im + 12, "DedicatedToKORVU", 16) == 0) {
    s->own_format = 1;
  } else {
    return -1;
  }
  std::memcpy(s->title, im + 0x20, 64);
  s->title[64] = 0;
  // The high byte of the time base counts only in headers that state their
  // track count, as the song loader reads it.
  s->tbase = im[0x1C0] + (im[0x1E6] ? im[0x1E7] << 8 : 0);
  s->tempo = im[0x1C1];
  if (s->tbase == 0 || s->tbase > 480 || s->tempo == 0) return 1;
  s->beat1 = im[0x1C2];
  s->beat2 = im[0x1C3];
  s->key = im[0x1C4];
  s->bias = im[0x1C5];
  s->ntracks = im[0x1E6] ? im[0x1E6] : 18;
  if (s->ntracks > RCP_TRACKS) s->ntracks = RCP_TRACKS;

  u32 usec = 60000000u / static_cast<u32>(s->tempo);
  if (usec > 0xFFFFFF) usec = 0xFFFFFF;
  s->tempos = static_cast<rcp_tempo *>(std::malloc(64 * sizeof(rcp_tempo)));
  if (!s->tempos) {
    s->nomem = 1;
    return -1;
  }
  s->tempo_cap = 64;
  s->tempos[0] = {0, usec};
  s->ntempo = 1;

  for (int i = 0; i < 8; ++i) std::memcpy(s->user_exc[i], im + 0x406 + 48 * i + 24, 24);

  long long top = RCP_HEAD_SIZE;
  int least = 0;
  for (int t = 0; t < RCP_TRACKS; ++t) {
    rcp_track_state &tr = s->trk[t];
    if (t >= s->ntracks || top + RCP_TRACK_HEAD > s->size) {
      set_missing(tr);
      continue;
    }
    top += read_track(s, tr, static_cast<int>(top));
    if (tr.step_shift < least) least = tr.step_shift;
  }
  // The earliest-shifted track starts at step 1, the others later by the
  // difference of their shifts.
  for (auto &tr : s->trk)
    if (!tr.finished) tr.step = 1 - least + tr.step_shift;
  s->accepted = 1;
  return 0;
}

int rcptomid_set_new_event(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  s->ev_len = 0;
  s->ev_note_off = 0;
  s->ev_port = tr.port;
  if (tr.finished) return -1;
  if (tr.pos < 0 || tr.pos + 4 > tr.end) {
    finish(tr);
    return -1;
  }
  if (--s->budget < 0) {
    s->overrun = 1;
    finish(tr);
    return -1;
  }
  const u8 *e = s->image + tr.pos;
  tr.code = e[0];
  tr.step = e[1];
  tr.gate = e[2];
  tr.vel = e[3];

  int code = tr.code;
  bool timeless = false;
  if (code < 0x80) {
    rcp_note_on(s, t);
  } else if (code >= 0x90 && code <= 0x97) {
    rcp_user_exclusive(s, t);
  } else if ((code >= 0xC0 && code <= 0xCF && code != 0xC4) || code == 0xDC || code == 0xE5) {
    // Module parameter events of the DX/TX/FB-01/MKS families and the key
    // scan: nothing is sent, the step counts.
  } else {
    switch (code) {
      case 0x98: rcp_ch_exclusive(s, t); break;
      case 0x99: rcp_exec_extern_prog(s, t); timeless = true; break;
      case 0xD0: rcp_yamaha_base(s, t); break;
      case 0xD1: rcp_yamaha_dev_name(s, t); break;
      case 0xD2: rcp_yamaha_addr(s, t); break;
      case 0xD3: rcp_yamaha_xg_ad(s, t); break;
      case 0xDD: rcp_roland_base(s, t); break;
      case 0xDE: rcp_roland_para(s, t); break;
      case 0xDF: rcp_roland_dev(s, t); break;
      case 0xE2: rcp_bank_and_prog(s, t); break;
      case 0xE6: rcp_midi_ch_change(s, t); break;
      case 0xE7: rcp_tempo_change(s, t); break;
      case 0xEA: rcp_after_touch(s, t); break;
      case 0xEB: rcp_control_change(s, t); break;
      case 0xEC: rcp_program_change(s, t); break;
      case 0xED: rcp_after_touch_poly(s, t); break;
      case 0xEE: rcp_pitch_bend(s, t); break;
      case 0xF5: rcp_key_change(s, t); timeless = true; break;
      case 0xF6: rcp_comment_start(s, t); timeless = true; break;
      case 0xF7: timeless = true; break;
      case 0xF8: rcp_loop_end(s, t); timeless = true; break;
      case 0xF9: rcp_loop_start(s, t); timeless = true; break;
      case 0xFC: rcp_same_measure(s, t); timeless = true; break;
      case 0xFD: rcp_measure_end(s, t); timeless = true; break;
      default:
        // 0xFE and every code without a handler end the track.
        finish(tr);
        return -1;
    }
  }
  if (s->overrun) {
    finish(tr);
    return -1;
  }
  if (timeless) tr.step = 0;
  // A track whose data ends without an end event ends where its end event
  // would stand: after the last event's step, at the next read.
  tr.pos += 4;
  return timeless ? 1 : 0;
}

void rcp_key_signature(int key, u8 *sf, u8 *mi) {
  int low = key & 0x0F;
  *sf = static_cast<u8>(low <= 7 ? low : -(low - 8));
  *mi = key > 15 ? 1 : 0;
}

}  // namespace quil
