// The rhythm pattern editor's screen: the frame on the graphics plane, the
// instrument names, the grid of cells and step times, the measure line, the
// level selectors, the cursor's cell values, the total and the cursor cross.
#pragma once

namespace quil {

constexpr int RHY_ROWS = 16;      // instrument rows shown
constexpr int RHY_TIME_ROW = 16;  // the cursor row of the step times
constexpr int RHY_GRID_TOP = 8;   // text row of the first instrument

// The frame and the labels (the editor's field when edit_scr is 2).
void rhy_frame();
// Track number, memo, channel and event count in the frame.
void rhy_head();
// The ten level selectors, the default level marked.
void rhy_selectors();
// "MEAS=" with the measure number and, for a same-measure measure, the
// banner naming the measure it stands for.
void rhy_meas_show(int m);
// The names of instruments first + 1 ... first + 16.
void rhed_dis(int first);
// count cells and step times from step `from` (32: every step shown);
// with a negative count -count steps, their columns reversed.
void rtrk_dis(int first, int from, int count);
// Reverses the cells of step s (the step being played); again to undo.
void rhy_mark(int s);
// Velocity and gate of the cell under the cursor (step s, row r).
void rhy_info(int first, int s, int r);
// "TOTAL:" and the measure's total step time.
void rhy_total_show();
// The cursor cross at step s and row r, drawn or taken away again.
void rhy_cross(int s, int r, bool on);
// Column and row of the input field of a cell or step time.
int rhy_field_col(int s, int r);
int rhy_field_row(int s, int r);

}  // namespace quil
