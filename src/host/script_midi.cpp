#include "host/script_midi.h"

#include <cstdio>

#include "host/script_host.h"
#include "midi/midi_output.h"

namespace quil {

namespace {

constexpr midi_uid FIRST_UID = 1;
const char *const names[] = {"Internal Synth", "Internal Synth 2"};
u64 s_start_ns = 0;

int count() { return 2; }

int name(int index, char *buf, int size) {
  if (index < 0 || index > 1) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "%s", names[index]);
  return 0;
}

midi_uid uid(int index) { return index >= 0 && index < 2 ? FIRST_UID + static_cast<midi_uid>(index) : 0; }

int hardware(midi_uid) { return 0; }

// A stamp at or before now means now; times are counted from the install.
int record(midi_uid dest, const u8 *bytes, int len, u64 stamp) {
  if (dest < FIRST_UID || dest > FIRST_UID + 1 || len <= 0) return -1;
  u64 now = midi_now();
  u64 at = stamp > now ? stamp : now;
  script_midi_record(static_cast<int>(dest - FIRST_UID), (at - s_start_ns) / 1000, bytes,
                     static_cast<std::size_t>(len));
  return 0;
}

void flush() {}
int soundfont(const char *) { return 0; }

const midi_host_ops ops = {count, name, uid, hardware, record, record, flush, soundfont};

}  // namespace

void script_midi_install() {
  s_start_ns = midi_now();
  midi_host_install(&ops);
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(1, 1);
}

}  // namespace quil
