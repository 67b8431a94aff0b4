/*
 * Draws each track's event count and step total, and the song-wide free and used event counts.
 * trksize recounts one track's tr_step before drawing it, but with -1 it draws the stored totals
 * of every track, so tr_step must be current by then; trksize_c refreshes them all without
 * drawing.
 */
#include "tracks/track_sizes.h"

#include <initializer_list>

#include "core/song_store.h"
#include "core/settings.h"
#include "editor/step_total.h"
#include "editor/toolkit_screen.h"
#include "tracks/track_rows.h"

namespace quil {

namespace {

void draw_sizes(int t, int bg) {
  int y = track_row_y(t);
  if (y < 0) return;
  vdis2(74, y, (tr_len[t] - EVENT) / EVENT, 5, 15, bg);
  vdis2(80, y, tr_step[t], 12, 15, bg);
}

}  // namespace

int free_events() {
  // Room a track has been given but does not fill counts as free, along with the unassigned
  // buff_free.
  int spare = buff_free;
  for (int t = 0; t < TRACKS; ++t) spare += tr_alc[t] - tr_len[t];
  return spare / EVENT;
}

int used_events() {
  int used = 0;
  for (int t = 0; t < TRACKS; ++t) used += tr_len[t];
  return (used - TRACKS * EVENT) / EVENT;
}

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

void trksize_c() {
  for (int t = 0; t < TRACKS; ++t) tr_step[t] = step_cluc2(t, 0, tr_len[t]);
}

}  // namespace quil
