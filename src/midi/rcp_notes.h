// The sounding notes of a track: started by note events, ended by note-offs
// at their gate times, per channel slot and note number, on the wheel of the
// track's work table (rcp_track_work). Inline, for the drivers' loops.
#pragma once
#include <bit>
#include <cstring>

#include "midi/rcp_convert.h"

namespace quil {

// The note slot of a channel on a port: A1-A16, B1-B16, or the track's own
// port above B.
inline int rcp_slot(int port, int channel) { return port <= 1 ? port * 16 + channel : 32 + channel; }

// Writes a message of up to three bytes at out with one store (a fourth byte
// of 0 after it), so that a copy of it that follows is not held up.
inline void rcp_put3(u8 *out, int a, int b, int c) {
  if constexpr (std::endian::native == std::endian::little) {
    u32 m = static_cast<u32>(a & 0xFF) | static_cast<u32>(b & 0xFF) << 8 | static_cast<u32>(c & 0xFF) << 16;
    std::memcpy(out, &m, 4);
  } else {
    const u8 m[4] = {static_cast<u8>(a), static_cast<u8>(b), static_cast<u8>(c), 0};
    std::memcpy(out, m, 4);
  }
}

namespace notes_detail {

using bits = std::uint64_t;

// Takes note k off step b of the wheel unless another of its slots ends
// there; forgets the first step to end when it becomes empty.
inline void wheel_clear(rcp_track_state &tr, rcp_track_work &w, int b, int k, int slot) {
  for (bits m = w.sounding[k] & ~(bits{1} << slot); m; m &= m - 1)
    if (w.due[k][std::countr_zero(m)] == b) return;
  bits *cell = w.wheel[b];
  cell[k >> 6] &= ~(bits{1} << (k & 63));
  if (cell[0] | cell[1]) return;
  w.busy[b >> 6] &= ~(bits{1} << (b & 63));
  if (b == tr.first) tr.first = -1;
}

// The first occupied step of the wheel at or after step b, going round.
inline int first_busy(const rcp_track_work &w, int b) {
  int i = b >> 6;
  bits m = w.busy[i] & (~bits{0} << (b & 63));
  for (int n = 0; n < 5; ++n) {
    if (m) return (i << 6) + std::countr_zero(m);
    i = (i + 1) & 3;
    m = w.busy[i];
  }
  return -1;
}

}  // namespace notes_detail

// Marks note k sounding on slot for gate steps from now (gate 1..255);
// returns false when it was sounding already (it then takes the new gate).
inline bool rcp_note_start(rcp_track_state &tr, int k, int slot, int gate) {
  using notes_detail::bits;
  rcp_track_work &w = *tr.work;
  bits bit = bits{1} << slot;
  bool fresh = !(w.sounding[k] & bit);
  if (fresh) {
    ++tr.nsound;
    w.sounding[k] |= bit;
  } else {
    notes_detail::wheel_clear(tr, w, w.due[k][slot], k, slot);
  }
  int b = static_cast<int>((tr.now + gate) & 255);
  w.due[k][slot] = static_cast<u8>(b);
  w.wheel[b][k >> 6] |= bits{1} << (k & 63);
  w.busy[b >> 6] |= bits{1} << (b & 63);
  if (tr.first >= 0) {
    int now = static_cast<int>(tr.now & 255);
    if (((b - now) & 255) < ((tr.first - now) & 255)) tr.first = b;
  }
  return fresh;
}

// The steps from now until the first of the track's sounding notes ends; -1
// when no note sounds.
inline int rcp_next_end(rcp_track_state &tr) {
  if (!tr.nsound) return -1;
  int now = static_cast<int>(tr.now & 255);
  if (tr.first < 0) tr.first = notes_detail::first_busy(*tr.work, now);
  return tr.first < 0 ? -1 : (tr.first - now) & 255;
}

// rcp_next_end, with the note and slot that end first (the lowest note, then
// the lowest slot, among notes that end together).
inline int rcp_next_off(rcp_track_state &tr, int *k, int *slot) {
  using notes_detail::bits;
  int f = rcp_next_end(tr);
  if (f < 0) return f;
  const rcp_track_work &w = *tr.work;
  int b = tr.first;
  int note = w.wheel[b][0] ? std::countr_zero(w.wheel[b][0]) : 64 + std::countr_zero(w.wheel[b][1]);
  for (bits m = w.sounding[note]; m; m &= m - 1) {
    int sl = std::countr_zero(m);
    if (w.due[note][sl] == b) {
      *k = note;
      *slot = sl;
      break;
    }
  }
  return f;
}

// Ends every note due in the n wheel steps from step `from` on (n <= 256), in
// time order, then note, then slot order: calls off(d, k, slot) with d the
// steps from `from`, then marks them not sounding. Whole wheel steps are
// emptied at once, so this is what a driver that takes the note-offs of a
// stretch of time together uses.
template <class F>
inline void rcp_notes_due(rcp_track_state &tr, int from, int n, F &&off) {
  using notes_detail::bits;
  rcp_track_work &w = *tr.work;
  for (int d = 0; d < n && tr.nsound;) {
    int b = (from + d) & 255;
    int low = b & 63;
    int take = 64 - low < n - d ? 64 - low : n - d;
    bits mask = (take == 64 ? ~bits{0} : (bits{1} << take) - 1) << low;
    bits &word = w.busy[b >> 6];
    bits m = word & mask;
    word &= ~m;
    for (; m; m &= m - 1) {
      int at = (b & ~63) + std::countr_zero(m);
      bits *cell = w.wheel[at];
      for (int half = 0; half < 2; ++half) {
        for (bits notes = cell[half]; notes; notes &= notes - 1) {
          int k = half * 64 + std::countr_zero(notes);
          bits ended = 0;
          for (bits slots = w.sounding[k]; slots; slots &= slots - 1) {
            int sl = std::countr_zero(slots);
            if (w.due[k][sl] != at) continue;
            off(d + at - b, k, sl);
            ended |= bits{1} << sl;
            --tr.nsound;
          }
          w.sounding[k] &= ~ended;
        }
        cell[half] = 0;
      }
    }
    d += take;
  }
  tr.first = -1;
}

// Writes the note-off message of note k on slot into out (at most 14 bytes,
// 4 always written) and returns its length. With smf_ports a note-off on a
// port other than the track's current one is wrapped in port events.
inline int rcp_note_off_message(const rcp_conv_state *s, const rcp_track_state &tr, int k, int slot, u8 *out) {
  int ch = slot & 15;
  int port = slot < 32 ? slot >> 4 : tr.hport;
  if (!s->smf_ports || port == tr.port) {
    rcp_put3(out, 0x80 + ch, k, 0);
    return 3;
  }
  const u8 m[14] = {0xFF, 0x21, 0x01, static_cast<u8>(port), 0x00, static_cast<u8>(0x80 + ch), static_cast<u8>(k), 0x00,
                    0x00, 0xFF, 0x21, 0x01, static_cast<u8>(tr.port)};
  std::memcpy(out, m, 13);
  return 13;
}

// rcp_note_off_message, with the note marked not sounding.
inline int rcp_note_off_bytes(const rcp_conv_state *s, rcp_track_state &tr, int k, int slot, u8 *out) {
  using notes_detail::bits;
  int n = rcp_note_off_message(s, tr, k, slot, out);
  rcp_track_work &w = *tr.work;
  bits bit = bits{1} << slot;
  if (w.sounding[k] & bit) {
    notes_detail::wheel_clear(tr, w, w.due[k][slot], k, slot);
    w.sounding[k] &= ~bit;
    --tr.nsound;
  }
  return n;
}

// Puts the note-off of note k on slot of track t into the event buffer and
// marks it not sounding.
inline void rcp_note_off(rcp_conv_state *s, int t, int k, int slot) {
  rcp_track_state &tr = s->trk[t];
  s->ev_len = rcp_note_off_bytes(s, tr, k, slot, s->ev);
  s->ev_note_off = 1;
  s->ev_port = slot < 32 ? slot >> 4 : tr.hport;
}

}  // namespace quil
