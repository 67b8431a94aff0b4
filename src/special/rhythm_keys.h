// What the rhythm editor's key groups share: the cursor, the measure being
// edited and whether its pattern must be written back.
#pragma once

namespace quil {

struct rhy_editor {
  int meas = 1;    // measure being edited (one past the last: a new measure)
  int step = 0;    // cursor step 0-31
  int row = 0;     // cursor row: 0-15 an instrument, 16 the step times
  int first = 0;   // first instrument shown, 0 or 16
  int shift = 0;   // shift state of the key being handled
  bool dirty = false;    // the pattern was changed
  bool created = false;  // the measure is new: written back even unchanged
  bool leave = false;    // the editor ends after this key
};
extern rhy_editor red;

// Writes the pattern back when it changed or is new; false when the track
// had no room (the editor stays on the measure with its edits).
bool rhy_store();
// Opens measure m: its pattern filled and drawn, pending keys discarded.
void rhy_open_measure(int m);
// The whole screen drawn again.
void rhy_redraw();
// The first position of measure m, the end event for a new measure.
int rhy_meas_pos(int m);
// The measure a new measure at the end of the track gets.
int rhy_new_meas();

// The key groups: each returns true when it took the key (c its
// character, k its key number).
bool rhy_measure_key(int c, int k);  // measure moves, cut, copy, paste
bool rhy_play_key(int c, int k);     // playing, the module set-up

}  // namespace quil
