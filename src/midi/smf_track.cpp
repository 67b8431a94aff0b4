// One track of the Standard MIDI File writer: rcp_convert_track runs the
// track through the converter into its chunk of the file image, each event
// with its delta (a tempo event into the tempo list instead).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "midi/rcp_read.h"
#include "midi/smf_export.h"

namespace quil {

namespace {

// Room the fast path of put_event wants: the longest delta and 16 bytes,
// so that a short event is copied in one fixed-size move.
constexpr std::size_t PUT_ROOM = 4 + 16;

// The output position up to which the fast path may write: within the
// stream's room and the output bound (RCP_OUTPUT_MAX, which every byte
// written and each tempo list entry count against).
void set_edge(rcp_conv_state *s) {
  long long room = static_cast<long long>(s->smf.cap) - static_cast<long long>(PUT_ROOM);
  s->out_edge = room < s->out_limit ? room : s->out_limit;
}

bool within_bound(rcp_conv_state *s) {
  if (static_cast<long long>(s->smf.len) <= s->out_limit) return true;
  s->overrun = 1;
  return false;
}

bool add_tempo(rcp_conv_state *s, const rcp_track_state &tr) {
  s->out_limit -= static_cast<long long>(sizeof(rcp_tempo));
  set_edge(s);
  if (!within_bound(s)) return false;
  if (s->ntempo == s->tempo_cap) {
    int cap = s->tempo_cap * 2;
    void *p = std::realloc(s->tempos, static_cast<std::size_t>(cap) * sizeof(rcp_tempo));
    if (!p) {
      s->nomem = 1;
      return false;
    }
    s->tempos = static_cast<rcp_tempo *>(p);
    s->tempo_cap = cap;
  }
  const u8 *b = s->ev;
  s->tempos[s->ntempo++] = {tr.now, static_cast<u32>(b[3] << 16 | b[4] << 8 | b[5])};
  return true;
}

// put_event for a delta outside 0..SMF_NUMBER_MAX, a long event or an
// output near its edge.
[[gnu::noinline]] bool put_event_slow(rcp_conv_state *s, rcp_track_state &tr, const u8 *bytes, int n) {
  long long delta = tr.now - tr.written;
  if (delta < 0) {
    std::fprintf(stderr, "%lld\n", delta);
    delta = 0;
  }
  smf_stream &out = s->smf;
  if (delta > static_cast<long long>(SMF_NUMBER_MAX) && !smf_put_delta(out, delta)) {
    s->nomem = 1;
    return false;
  }
  if (!smf_reserve(out, PUT_ROOM + static_cast<std::size_t>(n))) {
    s->nomem = 1;
    return false;
  }
  set_edge(s);
  if (delta <= static_cast<long long>(SMF_NUMBER_MAX))
    out.len += smf_number(static_cast<u32>(delta), out.data + out.len);
  std::memcpy(out.data + out.len, bytes, static_cast<std::size_t>(n));
  out.len += static_cast<std::size_t>(n);
  tr.written = tr.now;
  return within_bound(s);
}

// Appends n bytes with the steps since the track's last written event to
// the file image; false when memory or the output bound runs out. At least
// 16 bytes must be readable at bytes.
inline bool put_event(rcp_conv_state *s, rcp_track_state &tr, const u8 *bytes, int n) {
  smf_stream &out = s->smf;
  auto delta = static_cast<unsigned long long>(tr.now - tr.written);  // a negative one is huge
  if (delta > SMF_NUMBER_MAX || n > 16 || static_cast<long long>(out.len) > s->out_edge)
    return put_event_slow(s, tr, bytes, n);
  u8 *p = out.data + out.len;
  if (delta < 0x80) *p++ = static_cast<u8>(delta);
  else p += smf_number_conversion(static_cast<u32>(delta), p);
  // Copied as it was stored: a message of up to three bytes in one piece.
  if (n <= 4) std::memcpy(p, bytes, 4);
  else std::memcpy(p, bytes, 16);
  out.len = static_cast<std::size_t>(p - out.data) + static_cast<std::size_t>(n);
  tr.written = tr.now;
  return true;
}

// Appends the event buffer to the file image, or puts a tempo event into
// the tempo list at the track's clock; then empties the buffer. False when
// memory or the output bound runs out.
inline bool flush(rcp_conv_state *s, rcp_track_state &tr) {
  int n = s->ev_len;
  if (n == 0) return true;
  s->ev_len = 0;
  if (n == 6 && s->ev[0] == 0xFF && s->ev[1] == 0x51) return add_tempo(s, tr);
  if (!tr.on && !s->ev_note_off) return true;
  return put_event(s, tr, s->ev, n);
}

// The note-off of note k on slot (the note is marked not sounding by the
// caller).
inline bool put_note_off(rcp_conv_state *s, rcp_track_state &tr, int k, int slot) {
  u8 b[16];
  int n = rcp_note_off_message(s, tr, k, slot, b);
  return put_event(s, tr, b, n);
}

// rcp_convert_track on the track's state tr.
int convert(rcp_conv_state *s, rcp_track_state &tr, int t) {
  s->ydev = s->rdev = 0x10;
  s->ymodel = s->rmodel = 0x16;
  smf_stream &out = s->smf;
  if (!smf_reserve(out, 8)) {
    s->nomem = 1;
    return 1;
  }
  std::size_t chunk = out.len;
  std::memcpy(out.data + chunk, "MTrk\0\0\0\0", 8);
  out.len += 8;
  std::size_t start = out.len;
  // Everything the track writes, and each tempo entry, counts against the
  // output bound together with what earlier tracks wrote.
  long long limit = static_cast<long long>(start) + RCP_OUTPUT_MAX - s->output;
  s->out_limit = limit;
  set_edge(s);
  // The clock starts at -1 and the first delta counts from 0.
  tr.written = 0;
  if (tr.on) {
    u8 head[48] = {0xFF, 0x03, 36};
    for (int i = 0; i < 36; ++i) head[3 + i] = tr.comment[i] ? tr.comment[i] : ' ';
    const u8 port[] = {0x00, 0xFF, 0x21, 0x01, static_cast<u8>(tr.hport)};
    std::memcpy(head + 39, port, sizeof port);
    tr.written = tr.now;
    if (!put_event_slow(s, tr, head, 44)) return 1;
    tr.written = 0;
  }
  bool ok = true;
  while (!tr.finished) {
    // Note-offs due before the next event, or with it, come first, each at
    // its end. (None ends at now itself: a gate is at least 1.)
    if (tr.nsound && tr.step > 0) {
      long long now = tr.now;
      rcp_notes_due(tr, static_cast<int>((now + 1) & 255), tr.step < 256 ? tr.step : 256, [&](int d, int k, int slot) {
        tr.now = now + 1 + d;
        ok = ok && put_note_off(s, tr, k, slot);
      });
      if (!ok) return 1;
      tr.now = now;
    }
    tr.now += tr.step;
    do {
      rcp_read_event(s, tr, t);
      if (!flush(s, tr)) return 1;
    } while (!tr.finished && tr.step == 0);
  }
  if (s->overrun) return 1;
  // The notes still sounding end with the track, in the order of their
  // remaining gates.
  rcp_notes_due(tr, static_cast<int>(tr.now & 255), 256,
                [&](int, int k, int slot) { ok = ok && put_note_off(s, tr, k, slot); });
  if (!ok) return 1;
  static constexpr u8 end[16] = {0xFF, 0x2F, 0x00};
  if (!put_event(s, tr, end, 3) || !within_bound(s)) return 1;
  s->output += static_cast<long long>(out.len - start) + (limit - s->out_limit);
  if (tr.on) {
    smf_be32(out.data + chunk + 4, static_cast<u32>(out.len - start));
    ++s->chunks;
  } else {
    out.len = chunk;  // a track switched off at its end is not written
  }
  return 0;
}

}  // namespace

int rcp_convert_track(rcp_conv_state *s, int t) {
  if (s->trk[t].finished) return 0;  // a track the image does not hold
  // The track runs on a copy in this frame, which no write to the output
  // can touch, so its fields stay in registers; it goes back at the end.
  rcp_track_state tr = s->trk[t];
  int r = convert(s, tr, t);
  s->trk[t] = tr;
  return r;
}

}  // namespace quil
