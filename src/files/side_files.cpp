#include "files/side_files.h"

namespace quil {

// The CM6 and GSD readers are not built yet: every such file counts as
// missing, so start-up reports it and clears the name.
int timload(const char *) { return -1; }
int gsdload(const char *) { return -1; }

}  // namespace quil
