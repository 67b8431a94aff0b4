// RCP and R36 song files (and Standard MIDI Files through the same calls).
#pragma once

namespace quil {

int dload(const char *path, int mode);
int dsave(const char *path);

}  // namespace quil
