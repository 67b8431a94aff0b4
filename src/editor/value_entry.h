// Value entry on the track editor's cursor line: typed values, stepping
// and mirroring, new notes, special controller events and comments.
#pragma once

namespace quil {

// Note entry: a new note in front of the cursor line, its fields asked in
// turn; first is the character the note field starts with, or 0. Returns
// the key that ended the entry (27 when cancelled and the note removed).
int ret(int pos, int col, int row, int first);
// Special controller entry ("/"): 1 when an event was entered.
int spcon(int pos, int row);
// Comment entry: 4 after a change, 0 when cancelled.
int comment_inp(int pos, int row, int shift);
// Stepping by 1 ("+" "." "-" ",") or by the large step (">" "<"), and
// mirroring ("=") of the value under the cursor.
void val_add(int pos, int col, int key);
void val_sub(int pos, int col, int key);
void val_rev(int pos, int col);
// The tone list of the channel in effect for the PROGRAM or BankProg line at
// pos, starting on its program and bank: a choice is stored (the program in
// b2, for BankProg the bank in b3 unless the list showed the second bank
// byte) and returned; -1 when the channel has no tone list, -2 when it was
// cancelled.
int ed_tone_list(int pos);

}  // namespace quil
