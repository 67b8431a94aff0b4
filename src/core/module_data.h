// The CM-64 and GS control data images that travel with a song, and their
// defaults.
#pragma once
#include "core/types.h"
#include "core/work_area.h"

namespace quil {

extern u8 cm6[CM6_SIZE];  // CM-64 control data image
extern u8 gsd[GSD_SIZE];  // GS control data image

// Give the images their default contents.
void cminit();
void gsinit();

}  // namespace quil
