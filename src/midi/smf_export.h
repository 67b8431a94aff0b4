// Standard MIDI File export: an RCP image turned into a format 1 file image.
#pragma once
#include "core/types.h"

namespace quil {

// Converts the RCP image of size bytes. On success returns the file image's
// size and sets *result to a block the caller releases with std::free; on
// failure returns -10.
int rcpconv(const u8 *image, int size, u8 **result);

}  // namespace quil
