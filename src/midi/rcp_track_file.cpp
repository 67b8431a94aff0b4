#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "midi/rcp_convert.h"
#include "midi/smf_export.h"

namespace quil {

namespace {

bool add_tempo(rcp_conv_state *s) {
  if (s->ntempo == s->tempo_cap) {
    int cap = s->tempo_cap * 2;
    void *p = std::realloc(s->tempos, static_cast<std::size_t>(cap) * sizeof(rcp_tempo));
    if (!p) return false;
    s->tempos = static_cast<rcp_tempo *>(p);
    s->tempo_cap = cap;
  }
  const u8 *b = s->ev;
  s->tempos[s->ntempo++] = {s->clock, static_cast<u32>(b[3] << 16 | b[4] << 8 | b[5])};
  return true;
}

// Written bytes (and tempo list entries) count against the output bound.
bool charge(rcp_conv_state *s, long long bytes) {
  s->output += bytes;
  if (s->output <= RCP_OUTPUT_MAX) return true;
  s->overrun = 1;
  return false;
}

int put_event(rcp_conv_state *s, rcp_track_state &tr, const u8 *bytes, int n) {
  if (tr.delta < 0) {
    std::fprintf(stderr, "%lld\n", tr.delta);
    tr.delta = 0;
  }
  std::size_t before = tr.out.len;
  if (!smf_put_delta(tr.out, tr.delta) || !smf_put(tr.out, bytes, static_cast<std::size_t>(n))) {
    s->nomem = 1;
    return 1;
  }
  tr.delta = 0;
  return charge(s, static_cast<long long>(tr.out.len - before)) ? 0 : 1;
}

// Lets time run on by n steps: the clock, the delta, the remaining step and
// every sounding note's remaining gate.
void advance(rcp_conv_state *s, int t, int n) {
  rcp_track_state &tr = s->trk[t];
  s->clock += n;
  tr.delta += n;
  tr.step -= n;
  rcp_lower_counters(s, t, n);
}

}  // namespace

int flush_event(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  int r = 0;
  if (s->ev_len == 0) return 0;
  if (s->ev_len == 6 && s->ev[0] == 0xFF && s->ev[1] == 0x51) {
    if (!add_tempo(s)) {
      s->nomem = 1;
      r = 1;
    } else if (!charge(s, sizeof(rcp_tempo))) {
      r = 1;
    }
  } else if (rcp_event_wanted(s, t)) {
    r = put_event(s, tr, s->ev, s->ev_len);
  }
  s->ev_len = 0;
  return r;
}

int rcp_convert_track(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  if (tr.finished) return 0;  // a track the image does not hold
  s->ydev = s->rdev = 0x10;
  s->ymodel = s->rmodel = 0x16;
  s->clock = -1;
  if (tr.on) {
    u8 head[48] = {0xFF, 0x03, 36};
    for (int i = 0; i < 36; ++i) head[3 + i] = tr.comment[i] ? tr.comment[i] : ' ';
    const u8 port[] = {0x00, 0xFF, 0x21, 0x01, static_cast<u8>(tr.hport)};
    std::memcpy(head + 39, port, sizeof port);
    tr.delta = 0;
    if (put_event(s, tr, head, 44)) return 1;
    tr.delta = -1;
  }
  int k = 0, slot = 0;
  while (!tr.finished) {
    // Note-offs due before the next event, or with it, come first.
    for (;;) {
      int f = rcp_next_off(s, t, &k, &slot);
      if (f < 0 || f > tr.step) break;
      advance(s, t, f);
      rcp_note_off(s, t, k, slot);
      if (flush_event(s, t)) return 1;
    }
    advance(s, t, tr.step);
    do {
      rcptomid_set_new_event(s, t);
      if (flush_event(s, t)) return 1;
    } while (!tr.finished && tr.step == 0);
  }
  if (s->overrun) return 1;
  // The notes still sounding end with the track, in the order of their
  // remaining gates.
  for (;;) {
    int f = rcp_next_off(s, t, &k, &slot);
    if (f < 0) break;
    rcp_lower_counters(s, t, f);
    rcp_note_off(s, t, k, slot);
    if (flush_event(s, t)) return 1;
  }
  static constexpr u8 end[] = {0xFF, 0x2F, 0x00};
  return put_event(s, tr, end, 3);
}

}  // namespace quil
