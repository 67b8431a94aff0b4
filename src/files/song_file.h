// RCP and R36 song files (and Standard MIDI Files through the same calls).
#pragma once

namespace quil {

// Reads a song file. Mode 0 replaces the song store; mode 1 reads the file's
// tracks into tracks 19-36 and keeps the song header and tracks 1-18. A
// ".MID"/".mid" name is read as a Standard MIDI File. Returns 0 or -1.
int dload(const char *path, int mode);
// Writes the song store as a Standard MIDI File for a ".MID"/".mid" name, as
// an RCP file (18 or 36 tracks) for any other. The old file is replaced only
// when the whole new one was written. Returns 0 or -1.
int dsave(const char *path);

}  // namespace quil
