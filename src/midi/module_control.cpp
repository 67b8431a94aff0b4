#include "midi/module_control.h"

namespace quil {

// Sound module control is not built yet: all_note_off (stop play and silence
// the modules), timtra (send the set-up) and card_name_get (PCM card name)
// do nothing until then.
void all_note_off(int) {}
void timtra() {}
void card_name_get() {}

}  // namespace quil
