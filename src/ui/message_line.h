// The message line drawn on the emulated screen: row 1, columns 0-95.
#pragma once

namespace quil {

// Makes msg and msg_clr (core/message.h) draw the message line. Before the
// window console opens, the text goes to the terminal instead.
void message_line_install();

}  // namespace quil
