#include "tracks/track_commands.h"

#include "console/iocs.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "song/song_screen.h"
#include "song/track_rows.h"
#include "tracks/track_cursor.h"
#include "tracks/track_files.h"
#include "tracks/track_list.h"
#include "tracks/track_ops.h"
#include "ui/toolkit_format.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

// A second track for a two-track command: asked again until it differs
// from src (with after set: until it lies after src). -1 after ESC, the
// cursor back on src.
int choose(int src, int col, bool after) {
  for (;;) {
    if (trk_sel(col) != 0) {
      track = src;
      show_track();
      return -1;
    }
    if (after ? track > src : track != src) return track;
  }
}

// The title of a two-track command, its source and the prompt for the
// second track; the chosen track, or -1.
int two_tracks(const char *title, const char *first, const char *second, int second_col, int col,
               bool after = false) {
  int src = track;
  cmd_text(55, 6, title);
  cmd_text(72, 7, first);
  cmd_track_no(85, 7, src);
  cmd_text(second_col, 8, second);
  int b = choose(src, col, after);
  if (b >= 0) cmd_track_no(85, 8, b);
  return b;
}

void exchange(int col) {
  int a = track;
  int b = two_tracks("ExChange Track Data", "Source Track=", "Distnation Track=", 68, col);
  if (b < 0) return;
  ts_swap(a, b);
  trk_lin(a, -1, 0);
  trk_lin(b, -1, 0);
}

void copy(int col) {
  int a = track;
  int b = two_tracks("Copy Track Data", "Source Track=", "Distnation Track=", 68, col);
  if (b < 0) return;
  ts_copy(a, b);
  trk_lin(b, -1, 0);
}

void insert(int col) {
  int a = track;
  int b = two_tracks("Insert Track Data", "Source Track=", "Distnation Track=", 68, col);
  if (b < 0) return;
  ts_ins(a, b);
  form3();
}

void sort(int col) {
  int a = track;
  int e = two_tracks("Sort Track Data", "Start  Track=", "End    Track=", 72, col, true);
  if (e < 0) return;
  ts_sort(a, e);
  form3();
}

void erase() {
  int t = track;
  cmd_text(55, 6, "Erase Track Data");
  cmd_text(79, 7, "Track=");
  cmd_track_no(85, 7, t);
  msg("Delete all track data");
  if (yn_sel() != 1) return;
  ts_clear(t);
  trk_lin(t, -1, 0);
}

// SHIFT+L and SHIFT+S: the song, as from the main menu.
void song_file(int c) {
  if (c == 'L') {
    load_sub(0);
    rcpf = 0;  // a loaded song replaced the track of the editor's undo copy
    show_track();
    form2();
  } else {
    save_sub(0);
  }
}

}  // namespace

void cmd_text(int col, int row, const char *text) {
  _iocs_b_locate(col, row);
  _iocs_b_print(text);
}

void cmd_track_no(int col, int row, int t) { cmd_text(col, row, fstr(t + 1, 2)); }

bool command_key(int c, int shift, int col) {
  switch (c) {
    case 'X': exchange(col); break;
    case 'C': copy(col); break;
    case 'I': insert(col); break;
    case 'T': sort(col); break;
    case 'D': case TK_CLR: erase(); break;
    case 'L': case 'S':
      if (shift & TL_SHIFT) song_file(c);
      else if (c == 'L') track_file_load();
      else track_file_save();
      return true;
    default: return false;
  }
  // The command's texts go; the message line keeps what a failure said.
  _iocs_b_locate(0, 2);
  _iocs_b_clr_ed();
  return true;
}

}  // namespace quil
