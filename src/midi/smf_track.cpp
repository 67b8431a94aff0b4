// One track of the Standard MIDI File writer: rcp_convert_track runs the
// track through the converter into its chunk of the file image, each event
// with its delta (a tempo event into the tempo list instead).
//
// The loop keeps the track's state, its clock and the output cursor in its
// own frame and hands their addresses to no call that is not inlined, so
// the stores into the file image (bytes, which may alias anything reachable)
// do not make the compiler reload them after every byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "midi/rcp_read.h"
#include "midi/smf_export.h"

namespace quil {

namespace {

// Room the fast path of put wants: the longest delta and 16 bytes, so that
// a short event is copied in one fixed-size move.
constexpr std::size_t PUT_ROOM = 4 + 16;

// Where the next byte goes and how far the fast path may write: within the
// stream's room and the output bound (RCP_OUTPUT_MAX, which every byte
// written and each tempo list entry count against).
struct cursor {
  u8 *p;
  u8 *edge;
};

// Brings the stream's length up to the cursor.
inline void sync(rcp_conv_state *s, const cursor &c) { s->smf.len = static_cast<std::size_t>(c.p - s->smf.data); }

// The cursor over the stream as it stands.
inline cursor load(const rcp_conv_state *s) {
  const smf_stream &out = s->smf;
  long long room = static_cast<long long>(out.cap) - static_cast<long long>(PUT_ROOM);
  long long edge = room < s->out_limit ? room : s->out_limit;
  if (edge < 0) edge = 0;
  return {out.data + out.len, out.data + edge};
}

bool within_bound(rcp_conv_state *s) {
  if (static_cast<long long>(s->smf.len) <= s->out_limit) return true;
  s->overrun = 1;
  return false;
}

// Adds the tempo change in the event buffer at step `at` to the tempo list.
[[gnu::noinline]] bool add_tempo(rcp_conv_state *s, long long at) {
  s->out_limit -= static_cast<long long>(sizeof(rcp_tempo));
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
  s->tempos[s->ntempo++] = {at, static_cast<u32>(b[3] << 16 | b[4] << 8 | b[5])};
  return true;
}

// Appends n bytes after a delta of `delta` steps (negative: reported, taken
// as 0) to the stream: the path for a long delta, a long event or an output
// near its edge.
[[gnu::noinline]] bool put_slow(rcp_conv_state *s, long long delta, const u8 *bytes, int n) {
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
  if (delta <= static_cast<long long>(SMF_NUMBER_MAX))
    out.len += smf_number(static_cast<u32>(delta), out.data + out.len);
  std::memcpy(out.data + out.len, bytes, static_cast<std::size_t>(n));
  out.len += static_cast<std::size_t>(n);
  return within_bound(s);
}

// The track being converted: its state, the clock of its last written event
// (deltas count from it) and the output cursor.
struct track_run {
  rcp_conv_state *s;
  rcp_track_state tr;
  long long written;
  cursor c;

  // Appends n bytes with the steps since the last written event; false when
  // memory or the output bound runs out. At least 16 bytes must be readable
  // at bytes.
  bool put(const u8 *bytes, int n) {
    auto delta = static_cast<unsigned long long>(tr.now - written);  // a negative one is huge
    if (delta > SMF_NUMBER_MAX || n > 16 || c.p > c.edge) [[unlikely]] {
      sync(s, c);
      bool ok = put_slow(s, tr.now - written, bytes, n);
      c = load(s);
      written = tr.now;
      return ok;
    }
    u8 *p = c.p;
    if (delta < 0x80) {
      *p++ = static_cast<u8>(delta);
    } else {
      p += smf_number_conversion(static_cast<u32>(delta), p);
    }
    // Copied as it was stored: a message of up to three bytes in one piece.
    if (n <= 4) std::memcpy(p, bytes, 4);
    else std::memcpy(p, bytes, 16);
    c.p = p + n;
    written = tr.now;
    return true;
  }

  // Writes the event buffer out, or puts a tempo event into the tempo list
  // at the track's clock; then empties the buffer.
  bool flush() {
    int n = s->ev_len;
    if (n == 0) return true;
    s->ev_len = 0;
    if (n == 6 && s->ev[0] == 0xFF && s->ev[1] == 0x51) [[unlikely]] {
      sync(s, c);
      bool ok = add_tempo(s, tr.now);
      c = load(s);
      return ok;
    }
    if (!tr.on && !s->ev_note_off) return true;
    return put(s->ev, n);
  }

  // The note-off of note k on slot (marked not sounding by the caller).
  bool note_off(int k, int slot) {
    u8 b[16];
    int n = rcp_note_off_message(s, tr, k, slot, b);
    return put(b, n);
  }

  // Note-offs due up to the next event, each at its end.
  bool offs_before_next() {
    long long now = tr.now;
    bool ok = true;
    rcp_notes_until(tr, now + tr.step, [&](long long end, int k, int slot) {
      tr.now = end;
      ok = note_off(k, slot) && ok;
    });
    tr.now = now;
    return ok;
  }
};

// rcp_convert_track on the track's state r.tr.
int convert(track_run &r, int t) {
  rcp_conv_state *s = r.s;
  rcp_track_state &tr = r.tr;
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
  if (tr.on) {
    u8 head[48] = {0xFF, 0x03, 36};
    for (int i = 0; i < 36; ++i) head[3 + i] = tr.comment[i] ? tr.comment[i] : ' ';
    const u8 port[] = {0x00, 0xFF, 0x21, 0x01, static_cast<u8>(tr.hport)};
    std::memcpy(head + 39, port, sizeof port);
    if (!put_slow(s, 0, head, 44)) return 1;
  }
  r.c = load(s);
  // The clock starts at -1 and the first delta counts from 0.
  r.written = 0;
  while (!tr.finished) {
    if (rcp_notes_sounding(tr) && tr.step > 0 && !r.offs_before_next()) return 1;
    tr.now += tr.step;
    do {
      rcp_read_event(s, tr, t);
      if (!r.flush()) return 1;
    } while (!tr.finished && tr.step == 0);
  }
  if (s->overrun) return 1;
  // The notes still sounding end with the track, in the order of their
  // remaining gates.
  bool ok = true;
  rcp_notes_until(tr, RCP_NEVER, [&](long long, int k, int slot) { ok = r.note_off(k, slot) && ok; });
  if (!ok) return 1;
  static constexpr u8 end[16] = {0xFF, 0x2F, 0x00};
  if (!r.put(end, 3)) return 1;
  sync(s, r.c);
  if (!within_bound(s)) return 1;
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
  track_run r{s, s->trk[t], 0, {}};
  int failed = convert(r, t);
  s->trk[t] = r.tr;
  return failed;
}

}  // namespace quil
