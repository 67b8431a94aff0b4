// #MIDI_DEVICE_ and #SOUNDFONT= lines come from configuration files: any
// line must leave each port slot empty or on a listed destination, and hand
// the SoundFont setter a whole path without its line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "midi/midi_output.h"

namespace {

const char *const names[] = {"Internal Synth", "Internal Synth 2", "A-B", ""};

int count() { return 4; }
int name(int i, char *buf, int size) {
  if (i < 0 || i >= 4) return -1;
  std::strncpy(buf, names[i], static_cast<std::size_t>(size));
  return 0;
}
quil::midi_uid uid(int i) { return i >= 0 && i < 4 ? static_cast<quil::midi_uid>(i + 1) : 0; }
int soundfont(const char *path) {
  std::size_t n = std::strlen(path);
  if (n == 0 || n >= 1024 || path[n - 1] == '\n' || path[n - 1] == '\r') std::abort();
  return 0;
}

const quil::midi_host_ops ops = {count, name, uid, nullptr, nullptr, nullptr, nullptr, soundfont};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool installed = (quil::midi_host_install(&ops), true);
  (void)installed;
  char line[2048];
  std::size_t n = size < 1024 ? size : 1024;
  std::memcpy(line, "#MIDI_DEVICE_", 13);
  std::memcpy(line + 13, data, n);
  line[13 + n] = 0;
  quil::XQuil_register_midi_device(line);
  for (int port = 0; port < 2; ++port) {
    if (quil::CoreMIDIPortDevice(port) > 4) std::abort();
  }
  std::memcpy(line, "#SOUNDFONT=", 11);
  std::memcpy(line + 11, data, n);
  line[11 + n] = 0;
  quil::XQuil_register_soundfont(line);
  return 0;
}
