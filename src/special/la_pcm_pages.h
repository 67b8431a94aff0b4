// The pages of the CM-64 controller screen and what they share: the screen
// layout, the keys every page takes, the sends of one entry and the texts
// of stored values.
#pragma once
#include "core/types.h"
#include "ui/toolkit_keys.h"

namespace quil::cm64 {

constexpr int PAGE = 512;          // the graphics page the screen is drawn in
constexpr int GRID_ROW = 12;       // first row of the patch, key and timbre grids
constexpr int TEST_COLUMN = 40;    // the test key and velocity at column 84, rows 6-7

inline int y_of(int row) { return PAGE + 16 * row; }

// Clears cols columns from col on rows first to last: text and graphics.
void clear_area(int col, int first, int cols, int last);
// Clears the page's part of the screen (everything below the title bar but
// the test key box) and draws the page heading.
void page_start(const char *title);

// A page ends with a function key or ESC (the code as inkey3 gives it).
bool page_end(int code);
// Z (set-up), K and V (test key and velocity), which every page takes: true
// when c was one of them.
bool common_key(int c);

// Sound test of the current test key and velocity on the receive channel
// the CM-64 image gives to area byte offset (from the start of the image;
// 16 and more: the part is off and nothing sounds), with program (-1 none).
void test_note(int channel_offset, int program, int key);
int test_key();

// User timbre t to the module, flagged as sent; send_timbre_once only when
// it has not been sent since the flags were computed.
void send_timbre(int t);
void send_timbre_once(int t);

// The text of a stored value (stored - bias, signed when bias is not 0), or
// "?" when the byte lies above hi.
const char *value_text(int stored, int hi, int bias, int width);

// The pages; each returns the code that ended it (a function key or ESC).
int sys_mode();
int tone_patch(int kind);
int rhy_patch();
// The user timbre list: 0 after ESC, else the function key that ended it.
int user_tone_list();
// The PCM card selector.
void card_select();
// The parameters of patch p (kind 0 LA, 1 PCM): 0 when left with ESC or
// TAB, else the function key that ended it.
int pat_para_set(int kind, int p);
// Shows the parameter panel of patch p.
void pat_para_show(int kind, int p);

}  // namespace quil::cm64
