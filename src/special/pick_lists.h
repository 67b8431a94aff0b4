// Pop-up lists of the track editor: the stored find, replace and delete
// patterns, and the special events by name.
#pragma once

namespace quil {

// Added to repl_select's result when SHIFT was not held: the pattern is
// to be used at once (with SHIFT it only goes into the input field).
constexpr int PATTERN_AT_ONCE = 128;

// The stored patterns of list 0 (replace), 1 (delete) or 2 (find), 26 a
// page: the chosen entry as list x 52 + page (0 or 26) + letter, plus
// PATTERN_AT_ONCE when SHIFT was not held; -1 after ESC or UNDO, -2 after
// SHIFT + ESC.
int repl_select(int list);
// The entry index (list x 52 + ...) of repl_select's result r for list,
// or -1; *at_once tells whether it is to be used at once.
int pattern_pick(int list, int r, bool *at_once);

// The special events: the chosen event's code letters, the second x 256
// plus the first; 0 when none was chosen.
int spc_select();

}  // namespace quil
