// The track editor's graphics view in the right part of the lower graphics
// page: a two-staff score of the track around the cursor, a graph of the
// main controllers and the velocities, both, or the exclusive view; the
// play marks while following the player; and the data information window.
// Everything works on the current track.
#pragma once

namespace quil {

constexpr int GRA_NO_FRAME = 0x10;  // flag: redraw the pictures without their frames

// Draws the view of grpmode for cursor position pos: 1 the score, 2 the
// controller graph, 3 both, 4 the exclusive view; 0 and 5-7 draw nothing.
// Modes 1-3 draw only beside the left editor half.
void gra(int pos, int flags);
// The next mode of the view's key: 0, 1, 2, 3, 4, then 0 (5-7 also go to 0).
int gra_next_mode(int mode);

// The score and the controller graph alone.
void gra_gakufu(int pos, int flags);
void gra_special(int pos, int flags);

// The first position the pictures show for cursor position pos: the start
// of the step 160 dots (3 1/3 quarter notes) before it, or 0.
int gra_add(int pos, int flags);

// Duration u in 48ths of a quarter note to the index 0-11 of its note and
// rest symbols (0 a whole note or longer, 4 a quarter, 11 a 64th).
int st_cv(int u);

// Draws the accidentals of key-signature byte key from dot x every 4 dots,
// each at its staff offset below line y.
void put_sharp(int key, int x, int y);

// Marks the position being played in the views of the last drawing (text
// plane): in the score halfway through its step, in the graph at its start.
// The marks drawn before are removed first; a position outside what the
// views show gets no mark. Nothing in modes 0 and 4-7.
void gra_c(int pos);
// Removes the play marks.
void gra_c_off();

// The data information window for cursor position pos: the controllers,
// program, channel, tempo and bank in force there and the total step time
// (of the marked range while one is being marked, else up to pos); bit 0
// of shift selects the second page.
void dat_info(int pos, int shift);

}  // namespace quil
