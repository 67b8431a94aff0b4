#include "core/startup.h"

namespace quil {

// Reading quil2.cnf, quil2.cf2 and ~/.quil2rc, and finding the definition
// file, come with the configuration reader; until then start-up runs on the
// built-in defaults.
void read_config_files(const char *) {}
void read_definition_file(const char *) {}

}  // namespace quil
