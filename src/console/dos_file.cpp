#include "console/dos_file.h"

namespace quil {

const char *name_conv(const char *name) {
  char c = name[0];
  if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && name[1] == ':') return name + 2;
  return name;
}

std::FILE *fopen2(const char *name, const char *mode) { return std::fopen(name_conv(name), mode); }

}  // namespace quil
