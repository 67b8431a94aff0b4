#include "host/script_midi.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "midi/midi_output.h"

namespace quil {

namespace {

constexpr midi_uid FIRST_UID = 1;
const char *const names[] = {"Internal Synth", "Internal Synth 2"};
u64 s_start_ns = 0;

struct logged {
  u64 at;  // when it is delivered: its stamp, or the hand-over when that is later
  int port;
  std::vector<u8> bytes;
};
// The core calls record and flush under its output lock; the lock here is
// for the script's midi command on the main thread.
std::mutex s_lock;
std::vector<logged> s_log;  // in hand-over order

int count() { return 2; }

int name(int index, char *buf, int size) {
  if (index < 0 || index > 1) return -1;
  std::snprintf(buf, static_cast<std::size_t>(size), "%s", names[index]);
  return 0;
}

midi_uid uid(int index) { return index >= 0 && index < 2 ? FIRST_UID + static_cast<midi_uid>(index) : 0; }

int hardware(midi_uid) { return 0; }

// A stamp at or before now means now.
int record(midi_uid dest, const u8 *bytes, int len, u64 stamp) {
  if (dest < FIRST_UID || dest > FIRST_UID + 1 || len <= 0) return -1;
  u64 now = midi_now();
  std::lock_guard<std::mutex> hold(s_lock);
  s_log.push_back({stamp > now ? stamp : now, static_cast<int>(dest - FIRST_UID), std::vector<u8>(bytes, bytes + len)});
  return 0;
}

// What has not been delivered at this moment is never heard.
void flush() {
  u64 now = midi_now();
  std::lock_guard<std::mutex> hold(s_lock);
  s_log.erase(std::remove_if(s_log.begin(), s_log.end(), [now](const logged &m) { return m.at > now; }), s_log.end());
}

int soundfont(const char *) { return 0; }

const midi_host_ops ops = {count, name, uid, hardware, record, record, flush, soundfont};

}  // namespace

void script_midi_install() {
  s_start_ns = midi_now();
  midi_host_install(&ops);
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(1, 1);
}

std::string script_midi_take() {
  std::vector<logged> delivered;
  {
    u64 now = midi_now();
    std::lock_guard<std::mutex> hold(s_lock);
    auto waiting = std::stable_partition(s_log.begin(), s_log.end(), [now](const logged &m) { return m.at <= now; });
    delivered.assign(std::make_move_iterator(s_log.begin()), std::make_move_iterator(waiting));
    s_log.erase(s_log.begin(), waiting);
  }
  // Equal stamps keep the order they were handed over in.
  std::stable_sort(delivered.begin(), delivered.end(), [](const logged &a, const logged &b) { return a.at < b.at; });
  std::string text;
  for (const logged &m : delivered) {
    char head[64];
    std::snprintf(head, sizeof head, "%d %llu", m.port, static_cast<unsigned long long>((m.at - s_start_ns) / 1000));
    text += head;
    for (u8 b : m.bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", b);
      text += hex;
    }
    text += "\n";
  }
  return text;
}

}  // namespace quil
