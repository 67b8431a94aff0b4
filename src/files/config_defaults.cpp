#include "files/config.h"

namespace quil {

u32 cnfflag = 0;
int mdlflag = 0;
char midi_port_name[1024];

// The configuration reader and the definition defaults are not built yet:
// defload reports a missing file and the default functions leave the song
// store's copies as they are.
int defload(const char *, int) { return -1; }
void cnfinit() {}
void definit() {}
void asin_init() {}
void asin_change() {}
void rhinit() {}
void user_exc_init() {}
void stgt_init() {}
void tim_name_read() {}

}  // namespace quil
