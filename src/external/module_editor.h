// External editors of a sound module's control data (the CM-64 timbre
// editor, the GS editor). A program cannot reach the in-process work area,
// so the image goes to it in a file of a private folder, named in an
// environment variable, and what it leaves there is taken back.
#pragma once
#include "core/types.h"

namespace quil {

struct module_editor_run {
  int status = 0;      // the command's exit status or an EXE_ value
  bool taken = false;  // the program changed the image, which now holds its bytes
};

// Runs command with the size bytes of image in the file name, its path in
// the environment variable var. The program has the text screen (label bar
// cleared, palettes off) for its output; a status above 0 waits for RET;
// then the text is cleared and the palettes are on again. The image is taken
// back only when the command ran and exited (status 0 or more) leaving a file
// of the same size; otherwise it stays.
module_editor_run module_editor(const char *command, const char *name, const char *var, u8 *image, long size);

}  // namespace quil
