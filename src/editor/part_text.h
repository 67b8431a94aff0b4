// A range of the current track written as text: one line per event, as the
// track editor shows it.
#pragma once

namespace quil {

// Writes the events of the current track from byte position pos, len bytes
// (kept within the track, its end event left out), one line each ended by
// CR LF; continuation events get no line of their own. ESC stops the
// listing with "Terminated.": the lines so far are kept. A failed write
// shows "Cannot write file." and keeps the old file. Pending keys are
// discarded at the end. Returns 0 or -1.
int part_text_save(const char *path, int pos, int len);

}  // namespace quil
