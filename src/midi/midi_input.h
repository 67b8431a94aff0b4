// Reading MIDI input for note entry and the input monitor: bytes from the
// work area's get entry, with the keyboard watched for ESC meanwhile.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int MIDI_ESC = -27;           // ESC was typed
constexpr int MIDI_FKEY = 512;          // F1-F10 from midi_in_fk: MIDI_FKEY + 0-9
constexpr int MIDI_SHIFT_FKEY = 528;    // the same with SHIFT held

// The next MIDI byte below 0xF8, waiting for it (real-time bytes are passed
// over); MIDI_ESC when ESC is typed first. Other keys typed meanwhile are
// read and dropped. With thru mode on the byte is echoed to the output.
int midi_in();
// As midi_in, but F1-F10 give MIDI_FKEY + k, with SHIFT MIDI_SHIFT_FKEY + k.
int midi_in_fk();
// The next byte below 0xF8 waiting, or -1 (nothing is echoed).
int midi_get();
// One look at the input: the next byte below 0xF8 (echoed in thru mode), or
// -1 when none is waiting.
int midi_look();
// True when ESC is waiting on the keyboard (it is taken); other keys stay.
bool midi_esc_waiting();
// Reads and drops the MIDI input waiting.
void midi_clr();

struct midi_note {
  u8 note;
  u8 vel;
};
constexpr int MIDI_NOTES_MAX = 256;  // notes one entry collects

// Collects the chord held on the MIDI keyboard, starting from first (a
// status byte, or a note number under note-on): every note pressed is kept
// in notes (at most max), and the chord is complete when as many notes were
// released as were pressed. ESC ends it with what was kept. Returns the
// number of notes kept.
int polykey(int first, midi_note *notes, int max);

}  // namespace quil
