#include "midi/midi_output.h"

#include <strings.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace quil {

namespace {

// One lock guards the host table, the port slots and every call into the
// host, so the player thread, the core thread and the interface thread never
// send at the same time or see a slot change half-way.
std::mutex out_lock;
const midi_host_ops *host = nullptr;
midi_uid dest[2];
void (*pref_store)(const char *key, const char *value) = nullptr;
s16 notes[2][16][128];  // unmatched note-ons per port, channel and note

// Note messages handed over with a stamp still to come, in stamp order
// (equal stamps in the order sent). They count once their stamp is reached,
// as the destination plays them; a flush drops them with the messages, so
// a stop ends exactly the notes that sound.
struct pending_note {
  u64 stamp;
  u8 port, status, note, velocity;
};
constexpr int PENDING_MAX = 8192;  // a second of a dense song; past it the oldest counts at once
pending_note pending[PENDING_MAX];
int pending_first = 0, pending_n = 0;

pending_note &pending_at(int i) { return pending[(pending_first + i) % PENDING_MAX]; }

void apply_note(const pending_note &p) {
  s16 &n = notes[p.port][p.status & 15][p.note];
  int kind = p.status & 0xF0;
  if (kind == 0x90 && p.velocity > 0) {
    if (n < INT16_MAX) ++n;
  } else {
    // A note-off for a note that is not sounding changes nothing: going
    // below 0 would hide the next note-on of that key from a stop.
    if (n > 0) --n;
  }
}

void pop_pending() {
  apply_note(pending[pending_first]);
  pending_first = (pending_first + 1) % PENDING_MAX;
  --pending_n;
}

// Counts the notes whose stamp has been reached.
void apply_due(u64 now) {
  while (pending_n > 0 && pending[pending_first].stamp <= now) pop_pending();
}

// Counts the packet's first message when it starts or ends a note, at its
// stamp.
void count_note(int port, const u8 *bytes, int len, u64 stamp) {
  if (len < 3 || bytes[1] > 127) return;
  int kind = bytes[0] & 0xF0;
  if (kind != 0x80 && kind != 0x90) return;
  pending_note p{stamp, static_cast<u8>(port), bytes[0], bytes[1], bytes[2]};
  u64 now = midi_now();
  apply_due(now);
  if (stamp <= now) {
    apply_note(p);
    return;
  }
  if (pending_n == PENDING_MAX) pop_pending();
  int i = pending_n++;
  for (; i > 0 && pending_at(i - 1).stamp > stamp; --i) pending_at(i) = pending_at(i - 1);
  pending_at(i) = p;
}

int count_locked() { return host && host->count ? host->count() : 0; }

midi_uid uid_locked(int index) {
  if (!host || !host->uid || index < 0 || index >= count_locked()) return 0;
  return host->uid(index);
}

int name_locked(int index, char *buf, int size) {
  buf[0] = 0;
  if (!host || !host->name || index < 0) return -1;
  if (host->name(index, buf, size) != 0) return -1;
  buf[size - 1] = 0;
  return 0;
}

}  // namespace

void midi_host_install(const midi_host_ops *ops) {
  std::lock_guard<std::mutex> hold(out_lock);
  host = ops;
  dest[0] = dest[1] = 0;
}

u64 midi_now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<u64>(ts.tv_sec) * 1000000000u + static_cast<u64>(ts.tv_nsec);
}

int CoreMIDIDeviceCount() {
  std::lock_guard<std::mutex> hold(out_lock);
  return count_locked();
}

const char *CoreMIDIDeviceNameAtIndex(int index) {
  // One buffer per thread: the interface thread (settings dialog) and the
  // core thread may both ask for names.
  thread_local char name[MIDI_NAME_MAX];
  std::lock_guard<std::mutex> hold(out_lock);
  return name_locked(index, name, sizeof name) == 0 ? name : nullptr;
}

midi_uid CoreMIDIDeviceIdAtIndex(int index) {
  std::lock_guard<std::mutex> hold(out_lock);
  return uid_locked(index);
}

void CoreMIDISelectDeviceForPort(int index, int port) {
  std::lock_guard<std::mutex> hold(out_lock);
  dest[port & 1] = uid_locked(index);
}

int CoreMIDISelectDeviceByNameForPort(const char *name, int port) {
  char have[MIDI_NAME_MAX];
  std::lock_guard<std::mutex> hold(out_lock);
  int n = count_locked();
  for (int i = 0; i < n; ++i) {
    if (name_locked(i, have, sizeof have) != 0) continue;
    if (strcasecmp(have, name) == 0) {
      midi_uid id = uid_locked(i);
      if (id == 0) return -1;
      dest[port & 1] = id;
      return 0;
    }
  }
  return -1;
}

midi_uid CoreMIDIPortDevice(int port) {
  std::lock_guard<std::mutex> hold(out_lock);
  return dest[port & 1];
}

void CoreMIDISend(const u8 *bytes, int len, int port, u64 stamp) {
  if (len <= 0 || !bytes) return;
  std::lock_guard<std::mutex> hold(out_lock);
  midi_uid to = dest[port & 1];
  if (!host || to == 0) return;
  if (bytes[0] == 0xF0) {
    if (len > MIDI_MSG_MAX) return;  // a cut exclusive would be another message
    if (host->sysex) host->sysex(to, bytes, len, stamp);
  } else if (host->send) {
    host->send(to, bytes, len, stamp);
  }
  count_note(port & 1, bytes, len, stamp);
}

int midi_notes_sounding(int port, int channel, int note) {
  if (channel < 0 || channel > 15 || note < 0 || note > 127) return 0;
  std::lock_guard<std::mutex> hold(out_lock);
  apply_due(midi_now());
  return notes[port & 1][channel][note];
}

void midi_notes_clear() {
  std::lock_guard<std::mutex> hold(out_lock);
  std::memset(notes, 0, sizeof notes);
  pending_n = 0;
}

void midi_stop_output() {
  CoreMIDIFlush();
  for (int port = 0; port < 2; ++port) {
    for (int ch = 0; ch < 16; ++ch) {
      for (int note = 0; note < 128; ++note) {
        for (int n = midi_notes_sounding(port, ch, note); n > 0; --n) {
          const u8 off[3] = {static_cast<u8>(0x80 + ch), static_cast<u8>(note), 0};
          CoreMIDISend(off, 3, port, 0);
        }
      }
    }
  }
  midi_notes_clear();
  for (int port = 0; port < 2; ++port) {
    for (int ch = 0; ch < 16; ++ch) {
      const u8 sustain[3] = {static_cast<u8>(0xB0 + ch), 64, 0};
      const u8 all_off[3] = {static_cast<u8>(0xB0 + ch), 123, 0};
      CoreMIDISend(sustain, 3, port, 0);
      CoreMIDISend(all_off, 3, port, 0);
    }
  }
}

void CoreMIDIFlush() {
  std::lock_guard<std::mutex> hold(out_lock);
  apply_due(midi_now());
  if (host && host->flush) host->flush();
  pending_n = 0;  // dropped by the host: never played
}

void CoreMIDIAllSoundOff() {
  CoreMIDIFlush();
  for (int port = 0; port < 2; ++port) {
    for (int ch = 0; ch < 16; ++ch) {
      const u8 off[3] = {static_cast<u8>(0xB0 + ch), 120, 0};
      CoreMIDISend(off, 3, port, 0);
    }
  }
}

int midi_byte_wait(int port) {
  std::lock_guard<std::mutex> hold(out_lock);
  midi_uid to = dest[port & 1];
  if (!host || !host->hardware || to == 0) return 0;
  return host->hardware(to) ? MIDI_BYTE_WAIT_US : 0;
}

void midi_pref_hook(void (*store)(const char *key, const char *value)) {
  std::lock_guard<std::mutex> hold(out_lock);
  pref_store = store;
}

namespace {

void store_pref(const char *key, const char *value) {
  void (*store)(const char *, const char *);
  {
    std::lock_guard<std::mutex> hold(out_lock);
    store = pref_store;
  }
  if (store) store(key, value);
}

// Copies at most 127 characters of a configuration line and drops its line
// end, which no device name contains.
void line_copy(char *out, const char *line) {
  std::strncpy(out, line, 127);
  out[127] = 0;
  std::size_t n = std::strlen(out);
  while (n > 0 && (out[n - 1] == '\n' || out[n - 1] == '\r')) out[--n] = 0;
}

}  // namespace

void XQuil_register_midi_device(const char *line) {
  char buf[128];
  line_copy(buf, line);
  if (strncasecmp(buf, "#MIDI_DEVICE_", 13) != 0) return;
  char *eq = std::strchr(buf + 13, '=');
  if (!eq) return;
  *eq = 0;
  char *dir = buf + 13;
  if (char *sp = std::strchr(dir, ' ')) *sp = 0;
  bool output = strcasecmp(dir, "output") == 0;
  if (!output && strcasecmp(dir, "input") != 0) return;
  // Input devices are named for the host's benefit only: MIDI input comes
  // through the device file.
  if (!output) return;
  int k = 0;
  char *p = eq + 1;
  for (;;) {
    char *comma = std::strchr(p, ',');
    if (comma) *comma = 0;
    while (*p == ' ') ++p;
    if (*p) {
      CoreMIDISelectDeviceByNameForPort(p, k % 2);
      char key[24];
      std::snprintf(key, sizeof key, "midiout%d", k + 1);
      store_pref(key, p);
      ++k;
    }
    if (!comma) break;
    p = comma + 1;
  }
}

void XQuil_register_soundfont(const char *line) {
  char buf[1024];
  if (strncasecmp(line, "#SOUNDFONT=", 11) != 0) return;
  // A path that does not fit is refused, never cut into another path.
  if (std::strlen(line + 11) >= sizeof buf) return;
  std::strcpy(buf, line + 11);
  std::size_t n = std::strlen(buf);
  while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r' || buf[n - 1] == ' ')) buf[--n] = 0;
  if (!buf[0]) return;
  std::lock_guard<std::mutex> hold(out_lock);
  if (host && host->soundfont) host->soundfont(buf);
}

}  // namespace quil
