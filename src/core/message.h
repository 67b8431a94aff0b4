// The message line: text row 1, where every screen reports failures. Every
// layer reports through msg and msg_clr; the screen toolkit installs the
// routines that draw the line (ui/message_line.h). Until then both do
// nothing.
#pragma once

namespace quil {

// Clears screen row 1 (columns 0-95, whatever the console window) and shows
// text at its column 0 in the current colour; the print position is left
// after the text, so that a prompt can be followed by an input field.
void msg(const char *text);
// Clears the message line the same way.
void msg_clr();
// The text msg last showed; empty after msg_clr.
const char *msg_text();
// Shows text after what the message line holds (two blanks between), or
// alone when it is empty, so that several notices of one command all stay.
void msg_append(const char *text);

struct message_sink {
  void (*show)(const char *text);
  void (*clear)();
};
// Installs the routines behind msg and msg_clr (nullptr: none).
void message_sink_install(const message_sink *sink);

}  // namespace quil
