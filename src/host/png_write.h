// Writing the composite bitmap as a PNG file.
#pragma once

namespace quil {

// Writes width x height RGBA pixels (rows top first) to path. Returns 0, or
// -1 when the file cannot be written.
int write_png(const char *path, const unsigned char *rgba, int width, int height);

}  // namespace quil
