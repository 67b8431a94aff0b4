/*
 * Passes a configuration line to the key, MIDI device or soundfont registration its prefix
 * selects, ignoring case; other lines have no effect.
 */
#include "files/host_settings.h"

#include <strings.h>

#include "console/key_tables.h"
#include "midi/midi_output.h"

namespace quil {

void XQuil_configure_mac_settings(const char *line) {
  if (strncasecmp(line, "#KEY_", 5) == 0) XQuil_register_key(line);
  else if (strncasecmp(line, "#MIDI_DEVICE_", 13) == 0) XQuil_register_midi_device(line);
  else if (strncasecmp(line, "#SOUNDFONT=", 11) == 0) XQuil_register_soundfont(line);
}

}  // namespace quil
