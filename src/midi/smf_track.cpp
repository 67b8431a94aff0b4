// One track of the Standard MIDI File writer: flush_event appends the event
// buffer to the track's stream (a tempo event to the tempo list instead),
// and rcp_convert_track runs the track through the converter.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "midi/rcp_convert.h"
#include "midi/smf_export.h"

namespace quil {

namespace {

bool add_tempo(rcp_conv_state *s, int t) {
  if (s->ntempo == s->tempo_cap) {
    int cap = s->tempo_cap * 2;
    void *p = std::realloc(s->tempos, static_cast<std::size_t>(cap) * sizeof(rcp_tempo));
    if (!p) return false;
    s->tempos = static_cast<rcp_tempo *>(p);
    s->tempo_cap = cap;
  }
  const u8 *b = s->ev;
  s->tempos[s->ntempo++] = {s->trk[t].now, static_cast<u32>(b[3] << 16 | b[4] << 8 | b[5])};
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
  smf_stream &out = tr.out;
  std::size_t before = out.len;
  if (tr.delta > static_cast<long long>(SMF_NUMBER_MAX) && !smf_put_delta(out, tr.delta)) {
    s->nomem = 1;
    return 1;
  }
  // Room for the delta and the bytes.
  if (!smf_reserve(out, 4 + static_cast<std::size_t>(n))) {
    s->nomem = 1;
    return 1;
  }
  if (tr.delta <= static_cast<long long>(SMF_NUMBER_MAX))
    out.len += smf_number(static_cast<u32>(tr.delta), out.data + out.len);
  std::memcpy(out.data + out.len, bytes, static_cast<std::size_t>(n));
  out.len += static_cast<std::size_t>(n);
  tr.delta = 0;
  return charge(s, static_cast<long long>(out.len - before)) ? 0 : 1;
}

// Lets time run on by n steps; the delta counts them too.
void advance(rcp_conv_state *s, int t, int n) {
  rcp_advance(s, t, n);
  s->trk[t].delta += n;
}

}  // namespace

int flush_event(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  int r = 0;
  if (s->ev_len == 0) return 0;
  if (s->ev_len == 6 && s->ev[0] == 0xFF && s->ev[1] == 0x51) {
    if (!charge(s, sizeof(rcp_tempo))) {
      r = 1;
    } else if (!add_tempo(s, t)) {
      s->nomem = 1;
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
      int f = rcp_next_end(s, t);
      if (f < 0 || f > tr.step) break;
      advance(s, t, f);
      rcp_next_off(s, t, &k, &slot);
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
  while (rcp_next_off(s, t, &k, &slot) >= 0) {
    rcp_note_off(s, t, k, slot);
    if (flush_event(s, t)) return 1;
  }
  static constexpr u8 end[] = {0xFF, 0x2F, 0x00};
  return put_event(s, tr, end, 3);
}

}  // namespace quil
