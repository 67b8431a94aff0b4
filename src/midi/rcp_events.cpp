#include <cstring>
#include <initializer_list>

#include "midi/exc_fill.h"
#include "midi/rcp_events.h"
#include "midi/rcp_notes.h"

namespace quil {

namespace {

constexpr int TEXT_MAX = 250;

bool data_byte(int v) { return static_cast<unsigned>(v) <= 0x7F; }

void put(rcp_conv_state *s, std::initializer_list<int> bytes) {
  for (int b : bytes) s->ev[s->ev_len++] = static_cast<u8>(b);
}

void put_number(rcp_conv_state *s, int n) {
  s->ev_len += smf_number_conversion(static_cast<u32>(n), s->ev + s->ev_len);
}

// Where a handler builds a body in the event buffer before its head is
// known: after room for a status, a type and a three-byte length.
constexpr int BODY_AT = 4;
static_assert(RCP_EVENT_MAX - BODY_AT >= RCP_EXC_MAX, "an exclusive fits behind its head");

// The tail of every sized event: the head bytes, the body's length as a
// variable-length number, then the body (which may lie at BODY_AT).
void put_sized(rcp_conv_state *s, std::initializer_list<int> head, const u8 *body, int n) {
  put(s, head);
  put_number(s, n);
  std::memmove(s->ev + s->ev_len, body, static_cast<std::size_t>(n));
  s->ev_len += n;
}

int checksum(int sum) { return (128 - sum % 128) % 128; }

// The message bytes of an exclusive template, at BODY_AT of the event
// buffer; a message longer than RCP_EXC_MAX is dropped (over).
struct exc_writer : exc_fill {
  u8 *body;
  exc_writer(rcp_conv_state *s, const rcp_track_state &tr) : exc_fill{s->ev + BODY_AT, RCP_EXC_MAX}, body(s->ev + BODY_AT) {
    g = tr.gate;
    v = tr.vel;
    ch = tr.channel;
  }
};

// Moves the track to the continuation event (0xF7) that directly follows
// its current event and returns its bytes, or nullptr when there is none.
const u8 *next_continuation(rcp_conv_state *s, rcp_track_state &tr) {
  int p = tr.pos + 4;
  if (p + 4 > tr.end || s->image[p] != 0xF7) return nullptr;
  if (--s->budget < 0) {
    s->overrun = 1;
    return nullptr;
  }
  tr.pos = p;
  return s->image + p;
}

// The same-measure target named by the reference event at p.
int reference_target(const rcp_conv_state *s, const rcp_track_state &tr, int p) {
  const u8 *e = s->image + p;
  return tr.top + (e[2] & 0xFC) + e[3] * 256;
}

bool inside_events(const rcp_track_state &tr, int p) {
  return p >= tr.top + RCP_TRACK_HEAD && p + 4 <= tr.end;
}

int rcp_user_exclusive(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  if (!data_byte(tr.gate) || !data_byte(tr.vel)) return 1;
  exc_writer w(s, tr);
  const u8 *entry = s->user_exc[tr.code - 0x90];
  bool ended = false;
  for (int i = 0; i < 24 && !ended; ++i) ended = w.take(entry[i]);
  if (!ended) w.take(0xF7);
  put_sized(s, {0xF0}, w.body, w.n);
  return 0;
}

int rcp_ch_exclusive(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  if (!data_byte(tr.gate) || !data_byte(tr.vel)) return 1;
  exc_writer w(s, tr);
  bool ended = false;
  // Continuation events left after the message's end are read later as
  // events of their own, which do nothing.
  while (!ended) {
    const u8 *e = next_continuation(s, tr);
    if (!e) break;
    ended = w.take(e[2]) || w.take(e[3]);
  }
  // A message longer than any the importer keeps is not sent cut short.
  if (w.over) return 1;
  put_sized(s, {0xF0}, w.body, w.n);
  return 0;
}

int rcp_exec_extern_prog(rcp_conv_state *s, int t) {
  while (next_continuation(s, s->trk[t])) {
  }
  return 1;
}

int rcp_yamaha_base(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  tr.ybase_hi = tr.gate;
  tr.ybase_mid = tr.vel;
  return 0;
}

int rcp_yamaha_dev_name(rcp_conv_state *s, int t) {
  s->ydev = s->trk[t].gate;
  s->ymodel = s->trk[t].vel;
  return 0;
}

int rcp_yamaha_addr(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  int hi = tr.ybase_hi, mid = tr.ybase_mid, g = tr.gate, v = tr.vel;
  if (!data_byte(s->ydev) || !data_byte(s->ymodel) || !data_byte(hi) || !data_byte(mid) ||
      !data_byte(g) || !data_byte(v))
    return 1;
  put(s, {0xF0, 0x08, 0x43, s->ydev, s->ymodel, hi, mid, g, v, 0xF7});
  return 0;
}

int rcp_yamaha_xg_ad(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  int hi = tr.ybase_hi, mid = tr.ybase_mid, g = tr.gate, v = tr.vel;
  if (!data_byte(hi) || !data_byte(mid) || !data_byte(g) || !data_byte(v)) return 1;
  put(s, {0xF0, 0x08, 0x43, 0x10, 0x4C, hi, mid, g, v, 0xF7});
  return 0;
}

int rcp_roland_base(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  tr.rbase_hi = tr.gate;
  tr.rbase_mid = tr.vel;
  return 0;
}

int rcp_roland_para(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  int hi = tr.rbase_hi, mid = tr.rbase_mid, g = tr.gate, v = tr.vel;
  if (!data_byte(s->rdev) || !data_byte(s->rmodel) || !data_byte(hi) || !data_byte(mid) ||
      !data_byte(g) || !data_byte(v))
    return 1;
  put(s, {0xF0, 0x0A, 0x41, s->rdev, s->rmodel, 0x12, hi, mid, g, v, checksum(hi + mid + g + v),
          0xF7});
  return 0;
}

int rcp_roland_dev(rcp_conv_state *s, int t) {
  s->rdev = s->trk[t].gate;
  s->rmodel = s->trk[t].vel;
  return 0;
}

int rcp_bank_and_prog(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  if (!data_byte(tr.gate) || !data_byte(tr.vel)) return 1;
  put(s, {0xB0 + tr.channel, 0x00, tr.vel, 0x00, 0xC0 + tr.channel, tr.gate});
  return 0;
}

int rcp_midi_ch_change(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  int g = tr.gate;
  if (g > 32) return 1;
  if (g == 0) {
    tr.on = 0;
    return 0;
  }
  tr.on = 1;
  tr.channel = (g - 1) % 16;
  int port = g <= 16 ? 0 : 1;
  if (port != tr.port) put(s, {0xFF, 0x21, 0x01, port});
  tr.port = port;
  tr.slot = rcp_slot(port, tr.channel);
  s->ev_port = port;
  return 0;
}

int rcp_tempo_change(rcp_conv_state *s, int t) {
  int tempo = s->trk[t].gate * s->tempo / 64;
  if (tempo == 0) return 1;
  u32 usec = 60000000u / static_cast<u32>(tempo);
  if (usec > 0xFFFFFF) usec = 0xFFFFFF;
  put(s, {0xFF, 0x51, 0x03, static_cast<int>(usec >> 16), static_cast<int>((usec >> 8) & 0xFF),
          static_cast<int>(usec & 0xFF)});
  return 0;
}

int rcp_key_change(rcp_conv_state *s, int t) {
  u8 sf, mi;
  rcp_key_signature(s->trk[t].step, &sf, &mi);
  put(s, {0xFF, 0x59, 0x02, sf, mi});
  return 0;
}

int rcp_comment_start(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  u8 text[TEXT_MAX];
  int n = 0;
  auto add = [&](u8 c) {
    if (n < TEXT_MAX) text[n++] = c ? c : ' ';
  };
  add(static_cast<u8>(tr.gate));
  add(static_cast<u8>(tr.vel));
  while (const u8 *e = next_continuation(s, tr)) {
    add(e[2]);
    add(e[3]);
  }
  put_sized(s, {0xFF, 0x01}, text, n);
  return 0;
}

int rcp_loop_start(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  if (tr.depth >= RCP_LOOP_DEPTH) return 1;
  tr.work->loops[tr.depth++] = {tr.pos, -1, tr.sm_flag, tr.sm_ret};
  return 0;
}

int rcp_loop_end(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  if (tr.depth == 0) return 1;
  rcp_loop &l = tr.work->loops[tr.depth - 1];
  int c = l.count;
  if (c < 0) {
    c = tr.step;
    if (c == 0 || c == 255) c = 2;
  }
  if (c - 1 == 0) {
    --tr.depth;
    return 0;
  }
  tr.pos = l.pos;
  tr.sm_flag = l.sm_flag;
  tr.sm_ret = l.sm_ret;
  l.count = c - 1;
  return 0;
}

int rcp_same_measure(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  if (tr.sm_flag) {
    tr.sm_flag = 0;
    tr.pos = tr.sm_ret;
    return 0;
  }
  // Follow the chain of references to the first event that is not one,
  // watching for a chain that comes back on itself (Brent's cycle search).
  // A chain with a target outside the track's events, or a cycle, leaves the
  // reference without effect.
  int slow = tr.pos;
  int fast = reference_target(s, tr, tr.pos);
  int power = 1, lam = 1;
  for (;;) {
    if (!inside_events(tr, fast) || fast == slow) return 1;
    if (s->image[fast] != 0xFC) break;
    if (--s->budget < 0) {
      s->overrun = 1;
      return 1;
    }
    if (power == lam) {
      slow = fast;
      power *= 2;
      lam = 0;
    }
    fast = reference_target(s, tr, fast);
    ++lam;
  }
  tr.sm_ret = tr.pos;
  tr.sm_flag = 1;
  tr.pos = fast - 4;  // the next read is the referenced event
  return 0;
}

}  // namespace

int rcp_handle_event(rcp_conv_state *s, int t) {
  int code = s->trk[t].code;
  if (code >= 0x90 && code <= 0x97) {
    rcp_user_exclusive(s, t);
    return 0;
  }
  switch (code) {
    case 0x98: rcp_ch_exclusive(s, t); return 0;
    case 0x99: rcp_exec_extern_prog(s, t); return 1;
    case 0xD0: rcp_yamaha_base(s, t); return 0;
    case 0xD1: rcp_yamaha_dev_name(s, t); return 0;
    case 0xD2: rcp_yamaha_addr(s, t); return 0;
    case 0xD3: rcp_yamaha_xg_ad(s, t); return 0;
    case 0xDD: rcp_roland_base(s, t); return 0;
    case 0xDE: rcp_roland_para(s, t); return 0;
    case 0xDF: rcp_roland_dev(s, t); return 0;
    case 0xE2: rcp_bank_and_prog(s, t); return 0;
    case 0xE6: rcp_midi_ch_change(s, t); return 0;
    case 0xE7: rcp_tempo_change(s, t); return 0;
    case 0xF5: rcp_key_change(s, t); return 1;
    case 0xF6: rcp_comment_start(s, t); return 1;
    case 0xF8: rcp_loop_end(s, t); return 1;
    case 0xF9: rcp_loop_start(s, t); return 1;
    case 0xFC: rcp_same_measure(s, t); return 1;
    default: return 0;  // not reached: the code table sends no other code here
  }
}

}  // namespace quil
