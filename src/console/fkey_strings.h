// Programmed function keys: a key F1-F10 whose definition holds more than
// one byte types the whole definition through the console input, in order,
// as if it had been typed. With SHIFT held the shifted definition is used.
#pragma once

namespace quil {

// The first byte of the definition of F(index + 1), index 0-9, for the
// shift state now. When take is set the key is being read: its remaining
// bytes become pending and come before any other key.
int fkey_first(int index, bool take);
// The next pending byte (removed when take is set), or -1 when none.
int fkey_next(bool take);
// Drops the pending bytes.
void fkey_clear();

}  // namespace quil
