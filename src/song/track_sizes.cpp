/*
 * Draws the track list's size fields and the title-bar figures; a single-track refresh recounts
 * the stored step total first, while a full refresh draws the stored totals as they are.
 */
#include "song/track_sizes.h"

#include <initializer_list>

#include "core/settings.h"
#include "core/song_store.h"
#include "core/step_total.h"
#include "song/track_rows.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

void draw_sizes(int t, int bg) {
  int y = track_row_y(t);
  if (y < 0) return;
  // One event is left out of the count, so a length of three events shows 2.
  vdis2(74, y, (tr_len[t] - EVENT) / EVENT, 5, 15, bg);
  vdis2(80, y, tr_step[t], 12, 15, bg);
}

}  // namespace

void trksize(int t) {
  if (t >= 0 && t < TRACKS) {
    tr_step[t] = step_cluc2(t, 0, tr_len[t]);
    draw_sizes(t, 0);
  } else if (t == -1) {
    for (int i = 0; i < TRACKS; ++i) draw_sizes(i, -1);
  }
  int f = free_events(), u = used_events();
  for (int y : {0, 512}) {
    vdis2(6, y, f, 8, 15, 8);
    vdis2(21, y, u, 8, 15, 8);
  }
}

void trk_no_dis() {
  for (int y : {0, 512}) vdis2(35, y, track + 1, 2, 15, 8);
}

}  // namespace quil
