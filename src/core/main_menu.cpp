#include "core/main_menu.h"

namespace quil {

// The base screen, the song information screen and the main menu loop are
// not built yet: start-up draws nothing here and the menu returns at once,
// so the program ends through the orderly exit.
void sinit() {}
void form() {}
void com_sel() {}
void tpl(int) {}

}  // namespace quil
