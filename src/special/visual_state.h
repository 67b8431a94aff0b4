// The state of one run of the visual editor, shared by its loop and its
// keys.
#pragma once
#include "special/visual_data.h"
#include "special/visual_screen.h"

namespace quil {

struct vis_state {
  vis_kind k;
  vis_list l;     // the entries
  vis_list read;  // as they were read or started
  vis_read rd;
  vis_data data;  // what new track exclusives carry
  vis_view w;
  int pos = 0;
  int count = 0;  // bytes of the range read; 0 for new data
  int t0 = 0;     // the total the editor started with
  int cursor = 0;
  int sub = -1;   // the marked entry, -1 for none
};

// What the loop does after a key.
enum vis_action {
  VIS_SAME,    // the status only
  VIS_CURVE,   // the curve drawn again
  VIS_SCREEN,  // the whole screen (the total changed)
  VIS_LEAVE,   // ESC
  VIS_STORE,   // RETURN
};

// One key: c its character (a-z upper-cased), k its key number, shift the
// shift state it came with.
vis_action vis_key(vis_state &s, int c, int k, int shift);

// M, XF1, UNDO: the entries put into the track for as long as the track
// plays from pos, then the track as it was again.
void vis_audition(vis_state &s, bool shift);

// A number asked on the message line after text (or after the message
// shown, with after set); -1 after ESC.
int vis_ask(const char *text, int value, int digits, bool after = false);

}  // namespace quil
