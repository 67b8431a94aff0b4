// The GS controller: the GS image goes to the external editor "ge.x" and
// comes back from it; the core does not look inside it.
#include "core/message.h"
#include "core/module_data.h"
#include "core/process.h"
#include "core/work_area.h"
#include "external/module_editor.h"
#include "midi/module_control.h"
#include "song/song_screen.h"
#include "special/module_screens.h"

namespace quil {

void gsd_con() {
  all_note_off(0);
  msg_clr();
  gsd_buf_trns();
  module_editor_run r = module_editor("ge.x", "control.gsd", "QUIL_GSD_FILE", gsd, GSD_SIZE);
  // The image comes back, the file name stays as it was.
  if (r.taken) gsd_buf_trns();
  if (r.status == EXE_CANNOT_RUN) msg("Cannot execute: GE.x");
  rcp_dat2(2, 0);
}

}  // namespace quil
