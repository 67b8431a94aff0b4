/*
 * Moves the track list's cursor and its window of rows through two shared values, track and
 * btrack, the first track shown. Keys that roll or jump bring the window along when needed and
 * redraw it, while up and down wrap inside it. The list loop switches the highlight off at the old
 * track and column before a key moves them, then on again at the new place.
 */
#include "tracks/track_cursor.h"

#include <cstring>

#include "console/iocs.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "song/song_screen.h"
#include "song/track_rows.h"
#include "tracks/track_list.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

// With OPT.1 these keys (the numeric keypad's, ENTER last) choose tracks 1-18.
const char jump_keys[] = "1234567890,./*-+=\r";

void redraw() {
  form3();
  snsclr();
}

void roll(int by) {
  btrack += by;
  track += by;
  // Track and window move together, so the cursor keeps its row; past a limit both land on the
  // page's first track: 12 + 9 = 21 becomes 18.
  if (btrack > LAST_PAGE) btrack = track = LAST_PAGE;
  if (btrack < 0) btrack = track = 0;
  redraw();
}

void jump_to(int t) {
  track = t;
  show_track();
}

void ask_track() {
  msg("TRACK No.=");
  int n = vinput(track + 1, 0x802);
  msg_clr();
  if (!es && n >= 1 && n <= TRACKS) jump_to(n - 1);
}

}  // namespace

int list_row(int t) { return 12 + t - btrack; }

bool show_track() {
  if (track >= btrack && track < btrack + LIST_ROWS) return false;
  // Track 13 gives page 9; track 30 gives 27, cut to 18.
  int page = track / 9 * 9;
  btrack = page > LAST_PAGE ? LAST_PAGE : page;
  form3();
  return true;
}

void number_mark(int t, int fg, int bg) {
  int y = track_row_y(t);
  if (y >= 0) vdis2(13, y, t + 1, 2, fg, bg);
}

void cursor_mark(int t, int col, bool on) {
  if (col < 0) {
    number_mark(t, on ? 0 : 15, on ? 15 : 8);
    return;
  }
  number_mark(t, on ? 0 : 15, on ? 11 : 8);
  trk_lin(t, col, on ? 1 : 0);
}

bool cursor_key(int c, int shift) {
  if (shift & TL_OPT1) {
    // Without the test for 0, a zero key would match the string's closing zero and jump to index
    // 18.
    if (const char *p = c ? std::strchr(jump_keys, c) : nullptr) {
      jump_to(static_cast<int>(p - jump_keys));
      return true;
    }
  }
  int step = shift & TL_SHIFT ? 1 : 9;
  switch (c) {
    case TK_UP: track = track > btrack ? track - 1 : btrack + LIST_ROWS - 1; break;
    case TK_DOWN: track = track < btrack + LIST_ROWS - 1 ? track + 1 : btrack; break;
    case TK_HOME: track = btrack; break;
    case TK_ROLL_UP:
      if (btrack < LAST_PAGE) roll(step);
      break;
    case TK_ROLL_DOWN:
      if (btrack > 0) roll(-step);
      break;
    case TK_TAB: ask_track(); break;
    default: return false;
  }
  return true;
}

}  // namespace quil
