// MIDI output for song playback: the destinations a host offers, the two
// port slots (song ports A and B, 0 and 1 here) bound to them, and
// time-stamped sending. The core reaches the host only through the table
// midi_host_ops; until a host installs one there are no destinations and
// whatever is sent is dropped.
#pragma once
#include "core/types.h"

namespace quil {

// Longest message sent: F0 and the longest exclusive body the converter
// produces. A longer exclusive is dropped, never cut.
constexpr int MIDI_MSG_MAX = 32768;
constexpr int MIDI_OFFSET_US = 1;       // least spacing between two time stamps
constexpr int MIDI_BYTE_WAIT_US = 300;  // time one byte takes on a hardware wire
constexpr int MIDI_NAME_MAX = 160;      // room for a display name with its terminator

// A destination's unique id; 0 is none.
using midi_uid = u32;

// What a host provides. The core calls every function with its output lock
// held, so a host needs no lock of its own between these calls. Stamps are
// host-clock times in nanoseconds (midi_now); a stamp at or before now means
// at once.
struct midi_host_ops {
  int (*count)();                                   // destinations
  int (*name)(int index, char *buf, int size);      // display name; -1 past the last
  midi_uid (*uid)(int index);                       // 0 past the last
  int (*hardware)(midi_uid dest);                   // 1 when the destination is a wire
  // One packet (one or more short messages) at its time stamp.
  int (*send)(midi_uid dest, const u8 *bytes, int len, u64 stamp);
  // One exclusive message (F0 ... F7), sent without blocking the caller and
  // delivered at its stamp in order with the other messages.
  int (*sysex)(midi_uid dest, const u8 *bytes, int len, u64 stamp);
  void (*flush)();                                  // discard output not yet delivered
  int (*soundfont)(const char *path);               // the built-in synthesizers' SoundFont
};

// Installs a host's table (nullptr: back to no destinations). The table must
// outlive its use. Both port slots are cleared.
void midi_host_install(const midi_host_ops *ops);

// The host clock: monotonic nanoseconds.
u64 midi_now();

int CoreMIDIDeviceCount();
// Display name of destination index, or nullptr past the last; the text is
// in a static buffer overwritten by the next call.
const char *CoreMIDIDeviceNameAtIndex(int index);
midi_uid CoreMIDIDeviceIdAtIndex(int index);
// Binds destination index to port slot port % 2; an index past the last
// clears the slot.
void CoreMIDISelectDeviceForPort(int index, int port);
// Binds the first destination whose name equals name, case ignored; no
// match leaves the slot as it was. Returns 0 when bound, -1 otherwise.
int CoreMIDISelectDeviceByNameForPort(const char *name, int port);
// The destination bound to port slot port % 2, 0 when none.
midi_uid CoreMIDIPortDevice(int port);

// Sends one message (or a bank-and-program packet) on port slot port % 2 at
// the time stamp (0: now). Nothing happens for a length of 0, an exclusive
// (first byte F0) longer than MIDI_MSG_MAX or an empty slot.
void CoreMIDISend(const u8 *bytes, int len, int port, u64 stamp);
// Discards every message handed to the host and not yet delivered.
void CoreMIDIFlush();
// Discards scheduled output, then sends all sound off (B0+n 78 00) on every
// channel of both ports, now.
void CoreMIDIAllSoundOff();
// Notes sounding on port slot port % 2 and channel 0..15: a note-on counts
// up, a note-off (or a note-on of velocity 0) down, never below 0, for the
// first message of each packet sent to a destination, once its stamp is
// reached. Notes still waiting for their stamp when output is flushed never
// count.
int midi_notes_sounding(int port, int channel, int note);
void midi_notes_clear();
// Ends playing output at once: discards what is scheduled, sends each
// sounding note as many note-offs as it has unmatched note-ons, clears the
// counts, then sends sustain off (CC 64 0) and all notes off (CC 123 0) on
// every channel of both ports.
void midi_stop_output();

// Pacing of port slot port % 2 in microseconds per byte: MIDI_BYTE_WAIT_US
// for a hardware destination, 0 for a built-in synthesizer or none.
int midi_byte_wait(int port);

// Where the host keeps its preferences ("midiout1", "midiout2"): the window
// front end installs a store; without one nothing is kept.
void midi_pref_hook(void (*store)(const char *key, const char *value));

// Configuration lines given to the host: "#MIDI_DEVICE_OUTPUT=name,name"
// (and "#MIDI_DEVICE_INPUT=", read and ignored) and "#SOUNDFONT=path".
void XQuil_register_midi_device(const char *line);
void XQuil_register_soundfont(const char *line);

}  // namespace quil
