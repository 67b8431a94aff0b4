// The track list's whole-track commands, each started by a letter.
#pragma once

namespace quil {

// Runs the command of key c (upper-cased, modifier bits in shift) on
// `track`, col being the list's cursor column; true when c was one.
bool command_key(int c, int shift, int col);

// Prints text at a text screen cell, and a 2-digit track number (t + 1).
void cmd_text(int col, int row, const char *text);
void cmd_track_no(int col, int row, int t);

}  // namespace quil
