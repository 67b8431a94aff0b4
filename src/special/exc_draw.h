// Drawing shared by the exclusive screens: the frame of a screen in the half
// the track editor does not use, a byte's colour, and the GS panel.
#pragma once
#include "special/gs_bar.h"

namespace quil {

constexpr int EXC_COLS = 54;      // text columns of an exclusive screen
constexpr int EXC_TITLE_Y = 556;  // graphics rows of its title, information and labels
constexpr int EXC_INFO_Y = 572;
constexpr int EXC_LABEL_Y = 589;
constexpr int EXC_FIRST_ROW = 6;  // text row of the first data row

// The text column where an exclusive screen starts for the track editor's
// half (edit_scr): the other half.
int exc_left_col(int half);
// Clears the area of an exclusive screen at column col (text and graphics,
// rows 2-30) and draws its frame and title.
void exc_frame(int col, const char *title);
// The text attribute of a byte of the data: placeholders 1, other values
// from 0x80 up 2, the rest 3.
int exc_attr(int b);
// The picture at column col, rows EXC_FIRST_ROW on: each dot two cells.
void gs_dots(int col, const gs_pattern pat);
// The text cell of dot (r, i) of the picture.
int gs_dot_col(int col, int i);
// Shows the picture as a panel until a key is pressed.
void gs_panel(int col, const gs_pattern pat);

}  // namespace quil
