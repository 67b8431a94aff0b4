#include "midi/smf_import.h"

namespace quil {

// The importer is not built yet: every file fails to convert.
int itor(const u8 *, int, u8 *) { return 0; }

}  // namespace quil
