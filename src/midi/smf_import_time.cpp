// Appending RCP events and letting time pass: step times of at most 240,
// measure ends, notes longer than one step continued slice by slice.
#include "midi/smf_import_state.h"

namespace quil::smfin {

void entry(int code, int st, int gt, int vel) {
  if (len + 4 > TRACK_LIMIT) {
    if (!full) warn("Track buffer overflow\n");
    full = true;
    for (int &a : age) a = 0;  // nothing more can be written
    return;
  }
  u8 *e = note + len;
  e[0] = static_cast<u8>(code);
  e[1] = static_cast<u8>(st);
  e[2] = static_cast<u8>(gt);
  e[3] = static_cast<u8>(vel);
  if (code != 0xF7) last_head = len;
  len += 4;
}

namespace {

// The first track's measure length for measure barno, when it recorded one.
void take_recorded() {
  if (trackidx > 0 && barno < BAR_TABLE && barlenb[barno]) barlen = barlenb[barno];
}

void new_bar() {
  ++barno;
  barunit = 0;
  take_recorded();
}

// Time passing once nothing more can be written: only the measure count
// moves on (the first track still records measure lengths by number).
void skip(i64 t) {
  while (t > 0) {
    if (barunit >= barlen) {
      new_bar();
      continue;
    }
    if (trackidx == 0 || barno >= BAR_TABLE) {
      // No recorded length applies any more: whole measures at once.
      i64 rest = barlen - barunit;
      if (t < rest) {
        barunit += t;
        return;
      }
      t -= rest;
      new_bar();
      i64 k = t / barlen;
      barno += k;
      barunit = t - k * barlen;
      return;
    }
    i64 d = barlen - barunit < t ? barlen - barunit : t;
    barunit += d;
    t -= d;
  }
}

// Gives d steps to the last event, or writes a rest of d steps.
void give(int d) {
  if (len > 0) {
    u8 *e = note + len - 4;
    if (e[0] <= 0xEF && e[0] != 0xDE) {
      if (e[1] + d <= 240) {
        e[1] = static_cast<u8>(e[1] + d);
        return;
      }
    } else if (e[0] == 0xF7 && note[last_head] == 0x98) {
      u8 *h = note + last_head;
      if (h[1] + d <= 240) {
        h[1] = static_cast<u8>(h[1] + d);
        return;
      }
    }
  }
  entry(0, d, 0, 0);
}

}  // namespace

void bar_end() {
  entry(0xFD, 0, 0, 0);
  new_bar();
}

void flash(i64 t) {
  while (t > 0) {
    if (full) {
      skip(t);
      return;
    }
    if (barunit >= barlen) {  // the measure became shorter than the time in it
      bar_end();
      continue;
    }
    i64 room = barlen - barunit;
    int d = static_cast<int>(t < 240 ? t : 240);
    if (room < d) d = static_cast<int>(room);
    for (int i = 0; i < LONG_NOTES; ++i) {
      if (!age[i]) continue;
      if (fresh[i]) {  // the note itself sounds through this slice
        fresh[i] = false;
        gbuf[i] -= d;
        if (gbuf[i] <= 0) age[i] = 0;
        continue;
      }
      if (cbuf[i] != midi_ch) check(cbuf[i]);
      if (gbuf[i] <= 240) {
        entry(nbuf[i], 0, static_cast<int>(gbuf[i]), vbuf[i]);
        age[i] = 0;
      } else {
        entry(nbuf[i], 0, d + 1, vbuf[i]);
        gbuf[i] -= d;
      }
    }
    give(d);
    barunit += d;
    t -= d;
    if (barunit >= barlen) bar_end();
  }
}

// The channel of the next event: the first one becomes the track's channel,
// a later change writes a channel change.
void check(int ch) {
  if (ch == midi_ch) return;
  if (midi_ch < 0) head_ch = ch;
  else entry(0xE6, 0, ch + 1, 0);
  midi_ch = ch;
}

// A note longer than 240 steps sounds with its gate (at most 255) and is held
// in a slot, from which flash continues it slice by slice.
void note_on(int key, int vel, i64 gate) {
  if (gate <= 240) {
    entry(key, 0, static_cast<int>(gate), vel);
    return;
  }
  entry(key, 0, gate < 255 ? static_cast<int>(gate) : 255, vel);
  if (full) return;
  // The slot of the same key and channel, else a free one, else the oldest.
  int slot = -1, oldest = 0;
  for (int i = 0; i < LONG_NOTES && slot < 0; ++i)
    if (age[i] && nbuf[i] == key && cbuf[i] == midi_ch) slot = i;
  for (int i = 0; i < LONG_NOTES && slot < 0; ++i)
    if (!age[i]) slot = i;
  if (slot < 0) {
    for (int i = 1; i < LONG_NOTES; ++i)
      if (age[i] < age[oldest]) oldest = i;
    slot = oldest;
  }
  nbuf[slot] = key;
  vbuf[slot] = vel;
  cbuf[slot] = midi_ch;
  gbuf[slot] = gate;
  fresh[slot] = true;
  age[slot] = ++age_next;
}

// A new measure length at once; a measure that already holds that much time
// ends here.
void set_barlen(i64 length) {
  if (barunit > 0 && barunit >= length) bar_end();
  barlen = length;
}

}  // namespace quil::smfin
