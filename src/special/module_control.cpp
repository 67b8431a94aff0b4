#include "special/module_control.h"

namespace quil {

u8 cm6[CM6_SIZE];
u8 gsd[GSD_SIZE];

// Sound module control is not built yet: cminit and gsinit (default module
// data), all_note_off (stop play and silence the modules), timtra (send the
// set-up) and card_name_get (PCM card name) do nothing until then.
void cminit() {}
void gsinit() {}
void all_note_off(int) {}
void timtra() {}
void card_name_get() {}

}  // namespace quil
