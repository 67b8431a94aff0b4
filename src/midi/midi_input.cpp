/*
 * Reads MIDI bytes through the work area's get entry, either waiting while keys are watched too or
 * returning at once. The readers skip real-time bytes, and with thrumode set the waiting ones and
 * midi_look echo what they return. polykey builds on midi_in to collect a chord until its keys are
 * released.
 */
#include "midi/midi_input.h"

#include "console/key_buffer.h"
#include "console/key_calls.h"
#include "console/key_tables.h"
#include "core/config_tables.h"
#include "core/process.h"
#include "core/work_area.h"
#include "midi/midi_bytes.h"

namespace quil {

namespace {

constexpr int CLEAR_LIMIT = 1 << 20;  // bytes midi_clr drops at most

int get_byte() { return rcd_entry.get_entry ? rcd_entry.get_entry() : -1; }

void nap() { sleep_ms(2); }

bool is_esc(int code) { return ((code >> 8) & 0x7F) == XK_ESC || (code & 0xFF) == 0x1B; }

// The next MIDI byte below 0xF8; keys typed meanwhile go to key(code),
// which returns a result to end the wait with, or 0 to drop the key.
template <typename F>
int wait_byte(F key) {
  for (;;) {
    int b = get_byte();
    if (b >= 0xF8) continue;
    if (b >= 0) {
      if (thrumode) midi_put_byte(b);
      return b;
    }
    // Keys are read only when no MIDI byte waits, and the nap comes only when neither is there.
    int code = XQuil_get_key(KEY_NO_WAIT);
    if (code) {
      int r = key(code);
      if (r) return r;
      continue;
    }
    nap();
  }
}

}  // namespace

int midi_in() {
  return wait_byte([](int code) { return is_esc(code) ? MIDI_ESC : 0; });
}

int midi_in_fk() {
  return wait_byte([](int code) {
    if (is_esc(code)) return MIDI_ESC;
    int k = (code >> 8) & 0x7F;
    if (k < XK_F1 || k > XK_F10) return 0;
    // Shift with F3 gives MIDI_SHIFT_FKEY + 2.
    return ((XQuil_last_key_shift() & 1) ? MIDI_SHIFT_FKEY : MIDI_FKEY) + k - XK_F1;
  });
}

int midi_get() {
  for (;;) {
    int b = get_byte();
    // The -1 of an empty input passes this test too, so the call does not wait.
    if (b < 0xF8) return b;
  }
}

int midi_look() {
  int b = midi_get();
  if (b >= 0 && thrumode) midi_put_byte(b);
  return b;
}

bool midi_esc_waiting() {
  // Peeking first leaves a key other than ESC in the buffer.
  int code = XQuil_get_key(KEY_NO_WAIT | KEY_PEEK);
  if (!code || !is_esc(code)) return false;
  XQuil_get_key(KEY_NO_WAIT);
  return true;
}

void midi_clr() {
  // The limit ends the loop even when bytes keep arriving.
  for (int n = 0; n < CLEAR_LIMIT && get_byte() >= 0; ++n) {
  }
}

int polykey(int first, midi_note *notes, int max) {
  int kept = 0, held = 0;
  auto keep = [&](int note, int vel) {
    if (kept < max) notes[kept++] = {static_cast<u8>(note), static_cast<u8>(vel)};
    // Notes beyond max still count as held, so that their releases balance.
    ++held;
  };
  int run = first;
  if (first < 0x80) {
    int v = midi_in();
    if (v == MIDI_ESC) return kept;
    if (v >= 0x80) {
      run = v;
    } else {
      run = 0x90;
      if (v > 0) keep(first, v);
    }
  }
  for (;;) {
    // Under a status that is no note message, its bytes are passed over.
    while ((run & 0xE0) != 0x80) {
      int b = midi_in();
      if (b == MIDI_ESC) return kept;
      if (b >= 0x80) run = b;
    }
    int note = midi_in();
    if (note == MIDI_ESC) return kept;
    if (note >= 0x80) {
      run = note;
      continue;
    }
    int vel = midi_in();
    if (vel == MIDI_ESC) return kept;
    if (vel >= 0x80) {
      run = vel;
      continue;
    }
    // After 90 3C 40 40 40 two notes are held; 3C 00 leaves one, and 40 00 ends the chord.
    if ((run & 0xF0) == 0x90 && vel > 0) {
      keep(note, vel);
    } else if (--held < 1) {
      return kept;
    }
  }
}

}  // namespace quil
