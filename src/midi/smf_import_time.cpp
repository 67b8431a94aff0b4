// Appending RCP events and letting time pass: step times of at most 240,
// measure ends, notes longer than one step continued slice by slice.
#include <bit>

#include "midi/smf_import_state.h"

namespace quil::smfin {

bool take_steps(u8 *e, int d) {
  if (e[0] > 0xEF || e[1] + d > STEP_MAX) return false;
  e[1] = static_cast<u8>(e[1] + d);
  return true;
}

void entry(import_state *s, int code, int st, int gt, int vel) {
  if (s->len + 4 > TRACK_LIMIT) {
    if (!s->full) warn("Track buffer overflow\n");
    s->full = true;
    for (int &a : s->age) a = 0;  // nothing more can be written
    return;
  }
  u8 *e = s->note + s->len;
  e[0] = static_cast<u8>(code);
  e[1] = static_cast<u8>(st);
  e[2] = static_cast<u8>(gt);
  e[3] = static_cast<u8>(vel);
  if (code != 0xF7) s->last_head = s->len;
  s->len += 4;
}

namespace {

// The first track's measure length for measure barno, when it recorded one.
void take_recorded(import_state *s) {
  if (s->trackidx > 0 && s->barno < BAR_TABLE && s->barlenb[s->barno]) s->barlen = s->barlenb[s->barno];
}

void new_bar(import_state *s) {
  ++s->barno;
  s->barunit = 0;
  take_recorded(s);
}

// Time passing once nothing more can be written: only the measure count
// moves on (the first track still records measure lengths by number).
void skip(import_state *s, i64 t) {
  while (t > 0) {
    if (s->barunit >= s->barlen) {
      new_bar(s);
      continue;
    }
    if (s->trackidx == 0 || s->barno >= BAR_TABLE) {
      // No recorded length applies any more: whole measures at once.
      i64 rest = s->barlen - s->barunit;
      if (t < rest) {
        s->barunit += t;
        return;
      }
      t -= rest;
      new_bar(s);
      i64 k = t / s->barlen;
      s->barno += k;
      s->barunit = t - k * s->barlen;
      return;
    }
    i64 d = s->barlen - s->barunit < t ? s->barlen - s->barunit : t;
    s->barunit += d;
    t -= d;
  }
}

// Gives d steps to the last event (a channel exclusive's, when the last
// events are its continuations; never a Roland parameter's), or writes a
// rest of d steps.
void give(import_state *s, int d) {
  if (s->len > 0) {
    u8 *e = s->note + s->len - 4;
    if (e[0] == 0xF7 && s->note[s->last_head] == 0x98) e = s->note + s->last_head;
    if (e[0] != 0xDE && take_steps(e, d)) return;
  }
  entry(s, 0, d, 0, 0);
}

}  // namespace

void bar_end(import_state *s) {
  entry(s, 0xFD, 0, 0, 0);
  new_bar(s);
}

void flash(import_state *s, i64 t) {
  while (t > 0) {
    if (s->full) {
      skip(s, t);
      return;
    }
    if (s->barunit >= s->barlen) {  // the measure became shorter than the time in it
      bar_end(s);
      continue;
    }
    i64 room = s->barlen - s->barunit;
    int d = static_cast<int>(t < STEP_MAX ? t : STEP_MAX);
    if (room < d) d = static_cast<int>(room);
    for (u32 used = s->long_used; used; used &= used - 1) {
      int i = std::countr_zero(used);
      if (!s->age[i]) {
        s->long_used &= ~(1u << i);
        continue;
      }
      if (s->fresh[i]) {  // the note itself sounds through this slice
        s->fresh[i] = false;
        s->gbuf[i] -= d;
        if (s->gbuf[i] <= 0) s->age[i] = 0;
        continue;
      }
      if (s->cbuf[i] != s->midi_ch) check(s, s->cbuf[i]);
      if (s->gbuf[i] <= 240) {
        entry(s, s->nbuf[i], 0, static_cast<int>(s->gbuf[i]), s->vbuf[i]);
        s->age[i] = 0;
      } else {
        entry(s, s->nbuf[i], 0, d + 1, s->vbuf[i]);
        s->gbuf[i] -= d;
      }
    }
    give(s, d);
    s->barunit += d;
    t -= d;
    if (s->barunit >= s->barlen) bar_end(s);
  }
}

// The channel of the next event: the first one becomes the track's channel,
// a later change writes a channel change.
void check(import_state *s, int ch) {
  if (ch == s->midi_ch) return;
  if (s->midi_ch < 0) s->head_ch = ch;
  else entry(s, 0xE6, 0, ch + 1, 0);
  s->midi_ch = ch;
}

// A note longer than 240 steps sounds with its gate (at most 255) and is held
// in a slot, from which flash continues it slice by slice.
void note_on(import_state *s, int key, int vel, i64 gate) {
  if (gate <= 240) {
    entry(s, key, 0, static_cast<int>(gate), vel);
    return;
  }
  entry(s, key, 0, gate < 255 ? static_cast<int>(gate) : 255, vel);
  if (s->full) return;
  // The slot of the same key and channel, else a free one, else the oldest.
  int slot = -1, oldest = 0;
  for (int i = 0; i < LONG_NOTES && slot < 0; ++i)
    if (s->age[i] && s->nbuf[i] == key && s->cbuf[i] == s->midi_ch) slot = i;
  for (int i = 0; i < LONG_NOTES && slot < 0; ++i)
    if (!s->age[i]) slot = i;
  if (slot < 0) {
    for (int i = 1; i < LONG_NOTES; ++i)
      if (s->age[i] < s->age[oldest]) oldest = i;
    slot = oldest;
  }
  s->nbuf[slot] = key;
  s->vbuf[slot] = vel;
  s->cbuf[slot] = s->midi_ch;
  s->gbuf[slot] = gate;
  s->fresh[slot] = true;
  s->age[slot] = ++s->age_next;
  s->long_used |= 1u << slot;
}

// A new measure length at once; a measure that already holds that much time
// ends here.
void set_barlen(import_state *s, i64 length) {
  if (s->barunit > 0 && s->barunit >= length) bar_end(s);
  s->barlen = length;
}

}  // namespace quil::smfin
