// Host settings given in configuration files: every "#" line is offered to
// the host, which takes the #KEY_ key bindings and #MIDI_DEVICE_ lines.
#pragma once

namespace quil {

void XQuil_configure_mac_settings(const char *line);

}  // namespace quil
