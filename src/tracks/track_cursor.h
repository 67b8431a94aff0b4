// The track list's cursor keys and marks, shared by the list, its cell
// edits and the commands that choose a second track.
#pragma once

namespace quil {

constexpr int LIST_ROWS = 18;   // tracks shown at a time
constexpr int LAST_PAGE = 18;   // the highest first shown track

// Modifier bits of a key code's upper byte.
constexpr int TL_SHIFT = 1, TL_OPT1 = 4;

// The list's key codes (the editing keys arrive as control codes).
enum : int {
  TK_RIGHT = 0x04, TK_UP = 0x05, TK_TAB = 0x09, TK_HOME = 0x0B, TK_CLR = 0x0C, TK_RET = 0x0D,
  TK_ROLL_UP = 0x12, TK_LEFT = 0x13, TK_ROLL_DOWN = 0x17, TK_DOWN = 0x18, TK_ESC = 0x1B,
};

// Text row of track t's row (valid while it is shown).
int list_row(int t);
// Scrolls the list to the page of `track` (its start (track / 9) x 9, at
// most 18) when the track is not shown; true when it did.
bool show_track();
// The track number cell of t in fg on bg.
void number_mark(int t, int fg, int bg);
// The cursor highlight of track t at column col (-1 the number), on or off.
void cursor_mark(int t, int col, bool on);

// UP, DOWN, HOME, ROLL UP, ROLL DOWN, TAB and the OPT.1 jumps, moving
// `track` (and `btrack`); true when c with the modifier bits shift was one.
bool cursor_key(int c, int shift);

}  // namespace quil
