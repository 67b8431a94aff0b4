// CM-64 and GS sound module control: silencing the modules and sending the
// song's set-up to them.
#pragma once

namespace quil {

void all_note_off(int mode);
void timtra();
void card_name_get();

}  // namespace quil
