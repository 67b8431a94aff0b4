// CM-64 and GS sound module data and control: the control data images that
// travel with a song, silencing the modules and sending their set-up.
#pragma once
#include "core/types.h"
#include "core/work_area.h"

namespace quil {

extern u8 cm6[CM6_SIZE];  // CM-64 control data image
extern u8 gsd[GSD_SIZE];  // GS control data image

void cminit();
void gsinit();
void all_note_off(int mode);
void timtra();
void card_name_get();

}  // namespace quil
