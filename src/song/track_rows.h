// Rows of the track list: one row per shown track (btrack to btrack + 17).
#pragma once

namespace quil {

// Dot row of track t's row in the graphics plane, or -1 when t is not shown.
int track_row_y(int t);

// Draws track t's row (column -1) or one of its cells (0 mode, 1 channel,
// 2 step shift, 3 key shift, 4 rhythm flag, 5 memo). Kind 0 draws 15 on 0,
// kind 1 the cell reversed (0 on 15), kind 2 in 15 without a background.
// The whole row in kinds 0 and 1 also redraws its size fields.
void trk_lin(int t, int column, int kind);

// Cell texts of the row (static buffers).
const char *trmod_text(int mode);
int trmod_color(int mode);
const char *trkey_text(int key);
const char *trrhy_text(int rhy);

}  // namespace quil
