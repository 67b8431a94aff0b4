// The message line: text row 1, where every screen reports failures.
#pragma once

namespace quil {

void msg(const char *text);
void msg_clr();

}  // namespace quil
