#include "console/host_settings.h"

namespace quil {

// The #KEY_ readers come with the keyboard, the #MIDI_DEVICE_ readers with
// the MIDI ports; until then the lines are ignored.
void XQuil_configure_mac_settings(const char *) {}

}  // namespace quil
