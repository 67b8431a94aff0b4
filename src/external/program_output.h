// The text screen as the terminal of an external program: what the program
// writes is shown line by line from the cursor row, scrolling rows 0-30
// (row 31 is kept for the "Press [RET]" line).
#pragma once

namespace quil {

// Starts a new output at text row `row`.
void program_output_begin(int row);
// Shows len bytes of the program's output (UTF-8; characters without a
// Shift_JIS form are shown as "?").
void program_output(const char *text, int len);
// Shows what is left of an unfinished last line.
void program_output_end();

}  // namespace quil
