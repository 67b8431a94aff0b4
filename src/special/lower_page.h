// The screens that take the lower graphics page over the track editor or
// the main menu: the editor's half set aside meanwhile, everything they
// drew cleared on leaving.
#pragma once

namespace quil {

struct page_state {
  int home;  // the graphics page shown before (scyp)
  int half;  // the editor half (edit_scr)
};

// The lower page shown, the full console window, edit_scr 0.
page_state lower_page_open();
// The text screen and the page below its banner cleared, the editor half,
// its console window and the page shown before put back.
void lower_page_close(const page_state &s);

}  // namespace quil
