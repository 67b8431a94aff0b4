// The sounding notes of a track: started by note events (rcp_note_on),
// ended by note-offs at their gate times, per channel slot and note number.
#include <bit>

#include "midi/rcp_convert.h"
#include "midi/rcp_events.h"

namespace quil {

namespace {

using bits = std::uint64_t;

void wheel_set(rcp_track_state &tr, int b, int k) {
  tr.wheel[b][k >> 6] |= bits{1} << (k & 63);
  tr.busy[b >> 6] |= bits{1} << (b & 63);
}

// Takes note k off step b of the wheel unless another of its slots ends
// there; forgets the first step to end when it becomes empty.
void wheel_clear(rcp_track_state &tr, int b, int k, int slot) {
  for (bits m = tr.sounding[k] & ~(bits{1} << slot); m; m &= m - 1)
    if (tr.due[k][std::countr_zero(m)] == b) return;
  tr.wheel[b][k >> 6] &= ~(bits{1} << (k & 63));
  if (tr.wheel[b][0] || tr.wheel[b][1]) return;
  tr.busy[b >> 6] &= ~(bits{1} << (b & 63));
  if (b == tr.first) tr.first = -1;
}

// The first occupied step of the wheel at or after step b, going round.
int first_busy(const rcp_track_state &tr, int b) {
  int w = b >> 6;
  bits m = tr.busy[w] & (~bits{0} << (b & 63));
  for (int i = 0; i < 5; ++i) {
    if (m) return (w << 6) + std::countr_zero(m);
    w = (w + 1) & 3;
    m = tr.busy[w];
  }
  return -1;
}

}  // namespace

bool rcp_note_start(rcp_conv_state *s, int t, int k, int slot, int gate) {
  rcp_track_state &tr = s->trk[t];
  bits bit = bits{1} << slot;
  bool fresh = !(tr.sounding[k] & bit);
  if (fresh) {
    ++tr.nsound;
  } else {
    wheel_clear(tr, tr.due[k][slot], k, slot);
  }
  tr.sounding[k] |= bit;
  int b = static_cast<int>((tr.now + gate) & 255);
  tr.due[k][slot] = static_cast<u8>(b);
  wheel_set(tr, b, k);
  if (tr.first >= 0) {
    int now = static_cast<int>(tr.now & 255);
    if (((b - now) & 255) < ((tr.first - now) & 255)) tr.first = b;
  }
  return fresh;
}

int rcp_note_on(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  if (!tr.on || tr.gate == 0 || tr.vel == 0 || tr.vel > 0x7F) return 1;
  int k = tr.code;
  if (tr.key_shift != RCP_NO_SHIFT) {
    k = (k + tr.key_shift + s->bias) % 128;
    if (k < 0) k = 0;
  }
  int slot = tr.port <= 1 ? tr.port * 16 + tr.channel : 32 + tr.channel;
  if (rcp_note_start(s, t, k, slot, tr.gate)) {
    u8 *b = s->ev + s->ev_len;
    b[0] = static_cast<u8>(0x90 + tr.channel);
    b[1] = static_cast<u8>(k);
    b[2] = static_cast<u8>(tr.vel);
    s->ev_len += 3;
  }
  return 0;
}

void rcp_note_off(rcp_conv_state *s, int t, int k, int slot) {
  rcp_track_state &tr = s->trk[t];
  int ch = slot & 15;
  int port = slot < 32 ? slot >> 4 : tr.hport;
  u8 *b = s->ev;
  int n = 0;
  bool wrap = s->smf_ports && port != tr.port;
  if (wrap) {
    b[n++] = 0xFF, b[n++] = 0x21, b[n++] = 0x01, b[n++] = static_cast<u8>(port);
    b[n++] = 0x00;
  }
  b[n++] = static_cast<u8>(0x80 + ch), b[n++] = static_cast<u8>(k), b[n++] = 0x00;
  if (wrap) {
    b[n++] = 0x00;
    b[n++] = 0xFF, b[n++] = 0x21, b[n++] = 0x01, b[n++] = static_cast<u8>(tr.port);
  }
  s->ev_len = n;
  s->ev_note_off = 1;
  s->ev_port = port;

  bits bit = bits{1} << slot;
  if (!(tr.sounding[k] & bit)) return;
  wheel_clear(tr, tr.due[k][slot], k, slot);
  tr.sounding[k] &= ~bit;
  --tr.nsound;
}

int rcp_next_end(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  if (!tr.nsound) return -1;
  int now = static_cast<int>(tr.now & 255);
  if (tr.first < 0) tr.first = first_busy(tr, now);
  return tr.first < 0 ? -1 : (tr.first - now) & 255;
}

int rcp_next_off(rcp_conv_state *s, int t, int *k, int *slot) {
  const rcp_track_state &tr = s->trk[t];
  int f = rcp_next_end(s, t);
  if (f < 0) return f;
  int b = static_cast<int>((tr.now + f) & 255);
  int note = tr.wheel[b][0] ? std::countr_zero(tr.wheel[b][0]) : 64 + std::countr_zero(tr.wheel[b][1]);
  for (bits m = tr.sounding[note]; m; m &= m - 1) {
    int sl = std::countr_zero(m);
    if (tr.due[note][sl] == b) {
      *k = note;
      *slot = sl;
      break;
    }
  }
  return f;
}

void rcp_advance(rcp_conv_state *s, int t, int n) {
  rcp_track_state &tr = s->trk[t];
  tr.now += n;
  if (!tr.finished) tr.step -= n;
}

}  // namespace quil
