// Real-time recording, started from the track list in RECORD: the panel on
// the lower screen with its settings, takes played along with the song, and
// their merge into the tracks chosen for recording.
#pragma once

namespace quil {

// Runs the recording panel until ESC while it waits. Returns 0 when the
// panel was shown (the track list is to be redrawn and left), 1 when
// recording was refused (a measure length of 0) with a message.
int real_record();

}  // namespace quil
