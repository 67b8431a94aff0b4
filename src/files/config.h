// Settings and definition tables read from the configuration and definition
// files, and the functions that give them their defaults.
#pragma once
#include "core/types.h"

namespace quil {

extern u32 cnfflag;
extern int mdlflag;
extern char midi_port_name[1024];  // MIDI device file (#MIDI_PORT=)

int defload(const char *name, int mode);
void cnfinit();
void definit();
void asin_init();
void asin_change();
void rhinit();
void user_exc_init();
void stgt_init();
void tim_name_read();

}  // namespace quil
