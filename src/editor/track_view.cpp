// The track editor's side of the graphics view: its keys (CTRL+G, CLR, I)
// and the redraw once the cursor has rested for the configured time lag.
#include "console/iocs.h"
#include "console/key_tables.h"
#include "core/config_tables.h"
#include "core/settings.h"
#include "editor/note_input.h"
#include "editor/track_editor.h"
#include "special/graphics_view.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

bool s_stale = true;  // the view does not show the cursor's state yet

}  // namespace

void ed_view_stale() { s_stale = true; }

void ed_view_off() {
  if (grpmode != 0) noed_cls();
  grpmode = 0;
  gra_c_off();
}

int ed_view_key(int c, int k) {
  if (c == 7) {
    // CTRL+G: the next mode, in the left half only.
    if (edit_scr != 0) return 1;
    noed_cls();
    gra_c_off();
    grpmode = static_cast<u8>(gra_next_mode(grpmode));
  } else if (k == XK_CLR) {
    ed_view_off();
  } else if (c == 'I') {
    ed_view_off();
    dat_info(ed.pos(), ed_shift & SFT_SHIFT ? 1 : 0);
  } else {
    return 0;
  }
  return 1;
}

int ed_view_key_wait(int pos) {
  if (grpmode != 0 && s_stale) {
    // tm_lag counts in 1/10000 s.
    int code = ed_key_midi(tm_lag / 10);
    if (code != 0) return code;
    gra(pos, 0);
    s_stale = false;
  }
  return ed_key_midi();
}

}  // namespace quil
