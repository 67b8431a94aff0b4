// The message line: text row 1, where every screen reports failures.
#pragma once

namespace quil {

// Clears screen row 1 (columns 0-95, whatever the console window) and shows
// text at its column 0 in the current colour; the print position is left
// after the text, so that a prompt can be followed by an input field.
void msg(const char *text);
// Clears the message line the same way.
void msg_clr();

}  // namespace quil
