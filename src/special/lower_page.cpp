/*
 * Open records scyp and edit_scr before changing the screen, so close must be given the state that
 * same open returned.
 */
#include "special/lower_page.h"

#include "console/iocs.h"
#include "ui/toolkit_screen.h"

namespace quil {

page_state lower_page_open() {
  page_state s{scyp, edit_scr};
  edit_scr = 0;
  cons_md(0);
  home2(512);
  return s;
}

void lower_page_close(const page_state &s) {
  _iocs_b_clr_al();
  fill(0, 544, 767, 1023, 0);
  edit_scr = s.half;
  cons_md(1);
  home2(s.home);
}

}  // namespace quil
