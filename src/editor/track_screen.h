// The track editor's screen: its frame, the header values and the lines of
// a track, 24 to a window on text rows 6-29.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int WIN_ROWS = 24;  // lines in the window
constexpr int WIN_TOP = 6;    // text row of window row 0

extern int track1;  // track last edited in the left half
extern int track2;  // track last edited in the right half

// Saved cursor words of track t for the current half in tr_pos.
int *saved_cursor(int t);

// Draws the editor frame; mode <= 0 first clears the lower graphics page,
// mode < 0 stops there.
void edfield(int mode);
// Current track number and memo in the header, and the track number of the
// title bars.
void trk_no();
// Measure, channel in effect and event count of the track at pos, and the
// free and used counts of the title bars.
void trk_free(int pos);
// Draws n lines from the line at pos on text rows row, row + 1, ...; with
// n < 0, -n lines and the first one with the cursor bar. With row < 1
// nothing is drawn and only the text of the line at pos is made, with sharp
// note names. Returns the text of the last line made.
const char *trk_dis(int row, int pos, int n);
// Input mode name on the label row.
void inmd_disp();

// The colour class of the line at pos: 0 text colour 3, 1 colour 1, 2
// colour 2; it is also the mode of its cursor blocks.
int line_class(int pos);
// The reversed bar over a whole line on window row `row`.
void line_bar(int row, int cls);
// The field cursor of field col on window row `row` (shown and removed by
// the same call).
void field_cursor(int row, int col, int cls);

// The event part of the line at pos (its text after the measure and step
// columns), the note names spelled in key byte key, or with sharp names
// when key < 0.
const char *event_text(int pos, int key);

}  // namespace quil
