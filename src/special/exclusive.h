// The exclusive editors: the track exclusive editor, the GS bar display
// editor, the user exclusive screen and the exclusive view of the editor's
// graphics.
#pragma once
#include "special/exc_data.h"

namespace quil {

// Edits the data of the track exclusive (0x98) at pos of the current track
// in the half of the screen the track editor does not use; row is the text
// row of the event's line, marked meanwhile (-1: none). Every change is
// written back into continuation events at once. Returns 1 when the track
// changed (the editor's mark is then dropped), else 0.
int exc_edit(int pos, int row);

// The GS bar display editor over x at text column col: the display message
// as a 16 x 16 dot picture, written back into x on leaving. Returns x's new
// length; "Not a GS BAR DISPLAY DATA." leaves x unchanged.
int dot_ed(int col, exc_buf &x);

// The user exclusive screen: the song's eight user exclusives, the cursor
// on entry's memo first.
void user_exc_as(int entry);

// The exclusive view of the editor's graphics: the message of the user or
// track exclusive at pos of the current track, read-only, in the graphics
// half of the screen; other events leave the view as it is.
void exc_view(int pos);

}  // namespace quil
