#include "core/module_data.h"

namespace quil {

u8 cm6[CM6_SIZE];
u8 gsd[GSD_SIZE];

// The default module data (cminit, gsinit) belongs to sound module control,
// which is not built yet: both leave the images as they are until then.
void cminit() {}
void gsinit() {}

}  // namespace quil
