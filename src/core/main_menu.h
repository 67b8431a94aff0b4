// The main menu and the song information screen.
#pragma once

namespace quil {

void sinit();      // base screen
void form();       // song information
void com_sel();    // main menu loop; returns when the user exits
void tpl(int on);  // text palette on or off

}  // namespace quil
