// The bank fallback of the bank-mapped parts: the name of a program in a
// bank, or of the nearest lower bank that names it.
#pragma once

namespace quil {

// Finds the tone name for bank and program of part (7-14, or 24, 26, 28, 30
// for the drum sets of parts 8, 10, 12, 14, the set number given as bank
// and 0 as program). out (at least 16 bytes) gets ":" when the bank asked
// for names the tone, "#" when a lower bank was taken, then the name (may be
// empty). Returns the bank used, negative when none.
int varia(char *out, int bank, int program, int part);

}  // namespace quil
