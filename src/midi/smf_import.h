// Standard MIDI File import: a format 0 or 1 file turned into an RCP image.
#pragma once
#include <cstdio>

#include "core/types.h"

namespace quil {

constexpr int RCP_IMAGE_SIZE = 524288;

// Converts the file's len bytes into an RCP image in image (RCP_IMAGE_SIZE
// bytes). Returns the image size, or 0 on failure. Diagnostics go to
// itor_log.
int itor(const u8 *file, int len, u8 *image);

// Why the last itor call failed, as one line without a newline (for the
// message line); empty after a successful import.
const char *itor_error();

// Where itor writes its diagnostics; nullptr: standard error.
extern std::FILE *itor_log;

}  // namespace quil
