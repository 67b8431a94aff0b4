/*
 * Lends the text screen to an external command that edits a block of bytes. The block goes out as
 * a temporary file, and any edit is copied back before that file is deleted.
 */
#include "external/module_editor.h"

#include "console/iocs.h"
#include "core/process.h"
#include "external/program_output.h"
#include "external/work_file.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil {

module_editor_run module_editor(const char *command, const char *name, const char *var, u8 *image, long size) {
  module_editor_run r;
  work_file w;
  if (work_file_put(&w, name, var, image, size) != 0) {
    r.status = EXE_CANNOT_RUN;
    return r;
  }
  fnc_dis(-1);
  tpl(0);
  dpl(0);
  _iocs_b_color(3);
  _iocs_b_clr_al();
  program_output_begin(0);
  child_io io;
  io.out = program_output;
  io.env = w.env;
  r.status = exe(command, &io);
  program_output_end();
  snsclr();  // keys typed while the program ran are not commands
  // Waits before the clear below, which would wipe the program's error text.
  if (r.status > 0) key_pause();
  _iocs_b_clr_al();
  tpl(1);
  dpl(1);
  if (r.status >= 0) r.taken = work_file_get(&w, image, size) == 1;
  work_file_remove(&w);
  return r;
}

}  // namespace quil
