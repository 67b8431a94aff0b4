// The track editor's undo copy: one whole track kept in rcpbuf, valid while
// rcpf is negative. The editor and the transformations that prompt save it
// before they change a track.
#pragma once
#include "core/types.h"

namespace quil {

// Mode 0 saves the current track as the undo copy; mode 1 exchanges the
// undo copy with the current track when it belongs to it ("UNDO !"), else
// shows "UNDO buffer is empty.". Pending keys are discarded.
void undobuf(int mode);
// Saves track t as the undo copy.
void undo_save(int t);

// A fingerprint of track t, to notice that it changed.
u32 track_print(int t);

// The undo copy is kept while the editor is left and dropped on return
// when its track was replaced meanwhile (a song load, a track operation).
void undo_leave();
void undo_enter();

}  // namespace quil
