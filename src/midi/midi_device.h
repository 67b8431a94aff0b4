// The serial MIDI device file named by #MIDI_PORT=: byte-level MIDI input
// and output for note entry, recording and single bytes. It must be a
// character device (a MIDI port such as /dev/snd/midiC1D0, or a tty, which
// is put in raw mode); it is opened once, without blocking, and polled.
#pragma once

namespace quil {

extern int midi_dev;         // its file descriptor, -1 when not open
extern int ismididevopened;  // 0 not tried yet, -1 not available, 1 open

// Opens path for reading and writing: 0 when opened, 1 otherwise. Only the
// first call tries; later calls return 1 at once.
int open_midi_port(const char *path);
// The next received byte 0..255, or -1 when none is waiting or there is no
// device. The first call opens midi_port_name if nothing was tried yet.
int get_midi_data();
// Writes one byte when the device is open; a full device is waited for (up
// to a second), then the byte is dropped.
void put_midi_data(int byte);
// Closes the device; a later get_midi_data tries to open it again.
void close_midi_port();

// A host's own MIDI input (an ALSA sequencer port chosen in the MIDI
// settings). While it has an input chosen, get_midi_data reads from it in
// place of the device file, which still takes the bytes put_midi_data
// writes. Both functions may be called from the core thread at any time.
constexpr int MIDI_INPUT_NAME_MAX = 160;  // room for an input's name and its end

struct midi_input_ops {
  int (*read)();                     // the next byte 0..255, -1 when none waits
  int (*name)(char *buf, int size);  // 0 with the chosen input's name, -1 when none is chosen
};
// nullptr: no host input (the device file alone).
void midi_input_install(const midi_input_ops *ops);
// The name of the host input chosen now, or nullptr; the text lives in a
// buffer the next call overwrites.
const char *midi_input_name();

}  // namespace quil
