#include "core/config_tables.h"
#include "files/config.h"

namespace quil {

// The binary definition file reader is not built yet: every .dfb name reads
// as a missing file, so the search goes on with the text definition file.
int def_bload(char *, int) { return -1; }

}  // namespace quil
