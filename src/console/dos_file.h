// File access of the DOS call layer: X68000 drive prefixes are dropped before
// the host file system is reached.
#pragma once
#include <cstdio>

namespace quil {

// The host name of an X68000 path: a leading drive letter and ":" removed.
const char *name_conv(const char *name);
std::FILE *fopen2(const char *name, const char *mode);

}  // namespace quil
