// The main menu: its loop over the song screen, which reaches every screen,
// and the program's end through EXIT.
#pragma once

namespace quil {

// The menu loop; returns when the user leaves the program.
void com_sel();
// Ends the program as EXIT does: the screen and keys put back, the song
// copied into the work area (unless -S), then Exit(0).
[[noreturn]] void end_proc();

}  // namespace quil
