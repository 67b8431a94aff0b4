// The part assignment screen: which definition part's tones serve each of
// the 32 MIDI channels.
#pragma once

namespace quil {

// The screen, until ESC.
void part_as();
// The list of parts 0-15 beside it, starting on part n: the part chosen,
// or -1.
int part_sel(int n);

}  // namespace quil
