// The sounding notes of a track: started by note events, ended by note-offs
// at their gate times, per channel slot and note number. Each note-off waits
// in the track's pending list (rcp_track_work), kept in the order the
// note-offs are due, so the next one is always the first. Inline, for the
// drivers' loops.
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

// A step later than any note ends.
constexpr long long RCP_NEVER = 1LL << 50;

namespace notes_detail {

using bits = std::uint64_t;

// A pending entry: the step its note ends at, the note and the slot, in an
// order that sorts by the three.
inline bits entry(long long end, int k, int slot) {
  return static_cast<bits>(end) << 13 | static_cast<bits>(k) << 6 | static_cast<bits>(slot);
}
inline long long entry_end(bits e) { return static_cast<long long>(e >> 13); }
inline int entry_note(bits e) { return static_cast<int>(e >> 6) & 127; }
inline int entry_slot(bits e) { return static_cast<int>(e) & 63; }

// Puts e in its place among the pending entries. There is always room: at
// most one entry per note and slot.
inline void insert(rcp_track_state &tr, bits *p, bits e) {
  if (tr.tail == RCP_PENDING_MAX) {
    std::memmove(p, p + tr.head, static_cast<std::size_t>(tr.tail - tr.head) * sizeof *p);
    tr.tail -= tr.head;
    tr.head = 0;
  }
  int i = tr.tail++;
  for (; i > tr.head && p[i - 1] > e; --i) p[i] = p[i - 1];
  p[i] = e;
}

// Takes the entry of note k on slot out of the pending list.
inline void remove(rcp_track_state &tr, bits *p, int k, int slot) {
  bits id = entry(0, k, slot);
  int j = tr.head;
  while (j < tr.tail && (p[j] & 0x1FFF) != id) ++j;
  if (j == tr.tail) return;
  if (j - tr.head < tr.tail - 1 - j) {
    for (; j > tr.head; --j) p[j] = p[j - 1];
    ++tr.head;
  } else {
    for (; j < tr.tail - 1; ++j) p[j] = p[j + 1];
    --tr.tail;
  }
  if (tr.head == tr.tail) tr.head = tr.tail = 0;
}

}  // namespace notes_detail

// True while any of the track's notes sounds.
inline bool rcp_notes_sounding(const rcp_track_state &tr) { return tr.tail > tr.head; }

// Marks note k sounding on slot for gate steps from now (gate 1..255);
// returns false when it was sounding already (it then takes the new gate).
inline bool rcp_note_start(rcp_track_state &tr, int k, int slot, int gate) {
  using notes_detail::bits;
  rcp_track_work &w = *tr.work;
  bits bit = bits{1} << slot;
  bool fresh = !(w.sounding[k] & bit);
  if (fresh) w.sounding[k] |= bit;
  else notes_detail::remove(tr, w.pending, k, slot);
  notes_detail::insert(tr, w.pending, notes_detail::entry(tr.now + gate, k, slot));
  return fresh;
}

// The steps from now until the first of the track's sounding notes ends; -1
// when no note sounds.
inline int rcp_next_end(const rcp_track_state &tr) {
  if (!rcp_notes_sounding(tr)) return -1;
  return static_cast<int>(notes_detail::entry_end(tr.work->pending[tr.head]) - tr.now);
}

// rcp_next_end, with the note and slot that end first (the lowest note, then
// the lowest slot, among notes that end together).
inline int rcp_next_off(const rcp_track_state &tr, int *k, int *slot) {
  int f = rcp_next_end(tr);
  if (f < 0) return f;
  std::uint64_t e = tr.work->pending[tr.head];
  *k = notes_detail::entry_note(e);
  *slot = notes_detail::entry_slot(e);
  return f;
}

// Ends every note due at step `until` or before, in the order they are due:
// calls off(end, k, slot) with the step each ends at, after marking it not
// sounding. This is what a driver that takes the note-offs of a stretch of
// time together uses.
template <class F>
inline void rcp_notes_until(rcp_track_state &tr, long long until, F &&off) {
  rcp_track_work &w = *tr.work;
  const std::uint64_t limit = static_cast<std::uint64_t>(until) << 13 | 0x1FFF;
  while (tr.head < tr.tail && w.pending[tr.head] <= limit) {
    std::uint64_t e = w.pending[tr.head++];
    int k = notes_detail::entry_note(e), sl = notes_detail::entry_slot(e);
    w.sounding[k] &= ~(std::uint64_t{1} << sl);
    off(notes_detail::entry_end(e), k, sl);
  }
  if (tr.head == tr.tail) tr.head = tr.tail = 0;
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
    w.sounding[k] &= ~bit;
    notes_detail::remove(tr, w.pending, k, slot);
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
