#include "tracks/track_commands.h"

#include "console/iocs.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "song/song_screen.h"
#include "song/track_rows.h"
#include "tracks/track_cursor.h"
#include "tracks/track_files.h"
#include "tracks/track_rewrites.h"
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

void exchanged(int a, int b) {
  ts_swap(a, b);
  trk_lin(a, -1, 0);
  trk_lin(b, -1, 0);
}

void copied(int a, int b) {
  ts_copy(a, b);
  trk_lin(b, -1, 0);
}

void inserted(int a, int b) {
  ts_ins(a, b);
  form3();
}

void sorted(int a, int e) {
  ts_sort(a, e);
  form3();
}

// The commands from the cursor's track to a second one: the title, the
// source's label, the prompt for the second track and its column. The
// cursor stays on the chosen track.
struct two_track {
  int key;
  const char *title, *first, *second;
  int second_col;
  bool after;  // the second track lies after the first
  void (*run)(int a, int b);
};

const two_track two_tracks[] = {
    {'X', "ExChange Track Data", "Source Track=", "Distnation Track=", 68, false, exchanged},
    {'C', "Copy Track Data", "Source Track=", "Distnation Track=", 68, false, copied},
    {'I', "Insert Track Data", "Source Track=", "Distnation Track=", 68, false, inserted},
    {'T', "Sort Track Data", "Start  Track=", "End    Track=", 72, true, sorted},
};

void two_track_command(const two_track &c, int col) {
  int a = track;
  cmd_text(55, 6, c.title);
  cmd_text(72, 7, c.first);
  cmd_track_no(85, 7, a);
  cmd_text(c.second_col, 8, c.second);
  int b = choose(a, col, c.after);
  if (b < 0) return;
  cmd_track_no(85, 8, b);
  c.run(a, b);
}

// Mix: two sources and a destination, which may be either source.
void mix(int col) {
  int s1 = track;
  cmd_text(55, 6, "Mix Track Data");
  cmd_text(72, 7, "Source Track 1=");
  cmd_track_no(87, 7, s1);
  cmd_text(72, 8, "Source Track 2=");
  int s2 = choose(s1, col, false);
  if (s2 < 0) return;
  cmd_track_no(87, 8, s2);
  cmd_text(71, 9, "Distnation Track=");
  if (trk_sel(col) != 0) {
    track = s1;
    show_track();
    return;
  }
  int d = track;
  cmd_track_no(88, 9, d);
  ts_mix(s1, s2, d);
  trk_lin(d, -1, 0);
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
  const two_track *two = nullptr;
  for (const two_track &t : two_tracks)
    if (t.key == c) two = &t;
  if (c == 'L' || c == 'S') {
    if (shift & TL_SHIFT) song_file(c);
    else if (c == 'L') track_file_load();
    else track_file_save();
    return true;
  }
  if (two) two_track_command(*two, col);
  else if (c == 'M') mix(col);
  else if (c == 'D' || c == TK_CLR) erase();
  else if (!rewrite_key(c, shift)) return false;
  // The command's texts go; the message line keeps what a failure said.
  _iocs_b_locate(0, 2);
  _iocs_b_clr_ed();
  return true;
}

}  // namespace quil
