// The work area's data buffer as a file, for an external program: the song
// or track image handed over is written to a private temporary folder, its
// path goes to the program in QUIL_RCD_FILE, and what the program leaves in
// the file is taken back into the data buffer.
#pragma once
#include "core/types.h"

namespace quil {

struct work_file {
  char dir[3100] = "";   // the private folder, empty when none
  char path[3200] = "";  // the image's file
  char env[3300] = "";   // "QUIL_RCD_FILE=" and the path
};

// Writes the data buffer's image (rcd->data_len bytes) into a new private
// folder, named song.r36 or, for a single track, track.dat. 0, or -1 with
// "Cannot write file." (nothing left behind).
int work_file_write(work_file *w, bool track);
// Compares the file with the image handed over: 0 when unchanged; 1 when the
// program changed it, the file's bytes then being in the data buffer; -1
// when it cannot be read or no longer fits the buffer (with a message; the
// data buffer is unchanged).
int work_file_take(work_file *w);
// Removes the file and its folder.
void work_file_remove(work_file *w);

// The same for any image: writes len bytes into a new private folder as the
// file name, its path given to the program in the environment variable var.
// 0, or -1 with "Cannot write file." (nothing left behind).
int work_file_put(work_file *w, const char *name, const char *var, const u8 *bytes, long len);
// What the program left in the file, when it still has len bytes: 1 when
// they differ from bytes (and are now in bytes), 0 when unchanged; -1 with a
// message when the file cannot be read or has another size (bytes unchanged).
int work_file_get(work_file *w, u8 *bytes, long len);

}  // namespace quil
