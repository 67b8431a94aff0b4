#include "console/host_settings.h"

#include <strings.h>

#include <cstring>

#include "console/key_tables.h"

namespace quil {

void XQuil_configure_mac_settings(const char *line) {
  if (strncasecmp(line, "#KEY_", 5) == 0) {
    XQuil_register_key(line);
  } else if (std::strncmp(line, "#MIDI_DEVICE_", 13) == 0) {
    // The MIDI device registration (XQuil_register_midi_device) comes with
    // the MIDI ports; until then these lines are ignored.
  }
}

}  // namespace quil
