// The key-signature chooser of TIME&KEY and the editor's key lines.
#pragma once

namespace quil {

// Lets the user choose a key signature at column x, row y, starting from
// key byte key: the chosen byte, or -1 on ESC.
int scale_sel(int x, int y, int key);

}  // namespace quil
