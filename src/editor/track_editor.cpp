// The track editor's entry, key loop, cursor keys and track switching.
#include "editor/track_editor.h"

#include <cstring>

#include "console/iocs.h"
#include "console/key_calls.h"
#include "console/key_tables.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/step_total.h"
#include "editor/editor_utilities.h"
#include "editor/note_input.h"
#include "editor/track_follow.h"
#include "editor/track_screen.h"
#include "song/song_screen.h"
#include "special/rhythm_editor.h"
#include "special/tag_jump.h"
#include "song/track_sizes.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"
#include "external/external_programs.h"
#include "midi/midi_input.h"

namespace quil {

namespace {

constexpr int LOCK = 0x10;  // the lock bit of the shift state (KANA): following

bool s_refresh = true;   // header and labels drawn again on the next turn
bool s_restart = false;  // the screen is built anew on the next turn
int s_keep_meas = -1;    // the place kept while flipping through tracks
int s_keep_step = 0;

void save_cursor() {
  int *c = saved_cursor(track);
  c[0] = ed.top;
  c[1] = ed.col;
  c[2] = ed.row;
}

// Builds the screen for the current track and restores its cursor.
void start() {
  size_max(track);
  trk_cluc();
  cplen = 0;
  cons_md(1);
  _iocs_b_clr_al();
  edfield(1);
  fnc_dis(0);
  // References that fail the check are mended before anything is drawn.
  same_check(0, trk_bytes(track));
  const int *c = saved_cursor(track);
  ed.top = c[0];
  ed.col = c[1] & 3;
  ed.row = c[2];
  int e = ed_end();
  // A saved cursor from an older state of the track is brought back onto
  // a line head inside it.
  if (ed.top < 0 || ed.top > e || (ed.top & 3)) ed.top = 0;
  ed.top = line_start(ed.top);
  if (ed.row < 0 || ed.row > WIN_ROWS - 1) ed.row = 0;
  if (real_ad(ed.top, ed.row) > e) {
    ed.top = -1;
    ed.row = padjust(&ed.top, 18);
  } else {
    ed_redraw();
  }
  // The graphics view is drawn anew once the cursor rests.
  ed_view_stale();
  if (_iocs_b_sftsns() & LOCK) sttrc(&ed.top, &ed.row, 0);
  s_refresh = true;
}

// Makes track t current at position p of it (from pos_of when given),
// placed on row 8.
void switch_track(int t) {
  save_cursor();
  trksize_c();
  track = t;
  size_max(track);
  trk_cluc();
  cplen = 0;
  trk_no();
  s_refresh = true;
}

// The line of the kept measure and step in the current track.
int kept_pos(bool by_time) {
  int p = meas_add(s_keep_meas);
  if (p < 0) return ed_end();
  return by_time ? sttm_ad(p, s_keep_step) : step_ad(p, s_keep_step);
}

void next_track(int dir) {
  bool by_time = (ed_shift & (SFT_SHIFT | SFT_CTRL | SFT_OPT1)) == SFT_CTRL;
  int pos = ed.pos();
  if (s_keep_meas < 0) {
    s_keep_meas = meas_no(pos);
    s_keep_step = by_time ? sttm_no(pos) : step_no(pos);
  }
  int old = track;
  save_cursor();
  trk_next(dir > 0 ? 1 : 0);
  if (track == old) return;
  int t = track;
  track = old;
  switch_track(t);
  ed_place(kept_pos(by_time), 8);
}

void jump_track() {
  msg("JUMP TRACK=");
  int n = vinput(0, 0x902);
  ed_sync_shift();
  msg_clr();
  if (es || n < 1 || n > TRACKS) return;
  int m = meas_no(ed.pos());
  switch_track(n - 1);
  int p = meas_add(m);
  ed_place(p, 8);
}

bool pad_track(int k) {
  static const struct {
    int key, t;
  } pads[] = {{0x4B, 1}, {0x4C, 2}, {0x4D, 3}, {0x47, 4}, {0x48, 5},  {0x49, 6},  {0x43, 7},
              {0x44, 8}, {0x45, 9}, {0x4F, 10}, {0x50, 11}, {0x51, 12}, {0x40, 13}, {0x41, 14},
              {0x42, 15}, {0x46, 16}, {0x4A, 17}, {0x4E, 18}};
  for (const auto &p : pads) {
    if (p.key != k) continue;
    int m = meas_no(ed.pos());
    switch_track(p.t - 1);
    ed_place(meas_add(m), 8);
    return true;
  }
  return false;
}

// CTRL + TAB sets a tag at the cursor; SHIFT + TAB jumps to one, also on
// another track, whose target is placed on row 8. A jump to another track
// switches to it as the other keys do, so that the track left keeps its
// cursor and step total.
void tag_key(bool set) {
  int pos = ed.pos();
  int old = track;
  int r = tagj(&pos, set);
  ed_sync_shift();
  if (set || r != 0) return;
  int t = track;
  track = old;
  if (t != old) switch_track(t);
  ed_place(pos, 8);
}

void jump_measure() {
  msg("JUMP MEAS=");
  int n = vinput(0, 0x904);
  ed_sync_shift();
  msg_clr();
  if (es || n < 1) return;
  ed_place(meas_add(n), 8);
}

void prev_page() {
  if (ed.top == 0) {
    ed.row = 0;
    return;
  }
  ed.top = real_po(ed.top, WIN_ROWS);
  ed_redraw();
}

void next_page() {
  int e = ed_end();
  int nt = real_ad(ed.top, WIN_ROWS);
  if (nt <= e) {
    if (real_ad(nt, WIN_ROWS - 1) >= e) {
      ed_place(e, WIN_ROWS - 1);
    } else {
      ed.top = nt;
      ed_redraw();
    }
  } else {
    ed.row = real_cy(ed.top, e);
  }
}

void measure_move(int dir) {
  int m = meas_no(ed.pos()) + dir;
  if (m < 1) m = 1;
  ed_place(meas_add(m), 8);
}

// W: the other half of the split screen.
void switch_half(bool same) {
  save_cursor();
  trksize_c();
  ed_view_off();
  tg_copy(edit_scr == 1 ? 1 : 0);
  int *from = saved_cursor(track);
  int keep[3] = {from[0], from[1], from[2]};
  if (edit_scr == 1) {
    track2 = track;
    if (!same) track = track1;
    edit_scr = 0;
  } else {
    track1 = track;
    if (!same) track = track2;
    edit_scr = 1;
  }
  if (same) {
    track1 = track2 = track;
    int *to = saved_cursor(track);
    to[0] = keep[0];
    to[1] = keep[1];
    to[2] = keep[2];
  }
  s_restart = true;
}

// SHIFT + L / SHIFT + S: the song is loaded or saved as from the main menu,
// then the editor starts over on the current track.
bool song_file_key(int c) {
  if (!(ed_shift & SFT_SHIFT) || (c != 'L' && c != 'S')) return false;
  save_cursor();
  int half = edit_scr;
  edit_scr = 0;
  cons_md(0);
  if (c == 'L') {
    load_sub(0);
    rcpf = 0;  // the loaded song replaced the track of the undo copy
  } else {
    save_sub(0);
  }
  ed_sync_shift();
  edit_scr = half;
  home2(512);
  s_restart = true;
  return true;
}

// OPT.1 + "@" or a letter: the external programs, the OPTION COMMAND menu
// for "@". The editor half counts as the left one meanwhile. After a program
// ran, or the menu was shown, the editor starts over (with mark and undo
// copy dropped when the program's result replaced the song or the track);
// when nothing ran its message stays.
bool option_key(int c) {
  if (!(ed_shift & SFT_OPT1) || !(c == '@' || (c >= 'A' && c <= 'Z'))) return false;
  save_cursor();
  int half = edit_scr;
  int pos = ed.pos();
  if (c == '@') {
    option22(-1, FROM_EDITOR, pos, half);
  } else {
    bool shift = ed_shift & SFT_SHIFT;
    if (cnfflag & CNF_TEDT_OPT_ON) shift = !shift;
    edit_scr = 0;
    cons_md(0);
    if (shift) option(c - 'A', FROM_EDITOR);
    else option2(c - 'A', FROM_EDITOR, pos, half);
  }
  if (prog_last.taken_back) {
    rcpf = 0;  // the undo copy belongs to the track that was replaced
    cplen = 0;
  }
  ed_sync_shift();
  edit_scr = half;
  cons_md(1);
  if (c == '@' || prog_last.ran) {
    home2(512);
    inmd_disp();  // the input mode in the top banner, cleared with the text
    s_restart = true;
  }
  return true;
}

// KIGOU and TOROKU on a rhythm track: the rhythm pattern editor on the
// cursor's measure (TOROKU on a new measure after the last one; SHIFT asks
// the step time first). The editor starts over on the measure it was left
// on, the track having changed under any mark.
bool rhythm_key(int k) {
  if ((k != XK_KIGOU && k != XK_TOROKU) || !(trrhy[track] & 0x80)) return false;
  save_cursor();
  int pos = rtrk_ed(k == XK_TOROKU, (ed_shift & SFT_SHIFT) ? 1 : 0, meas_no(ed.pos()));
  ed_sync_shift();
  logo(512);
  inmd_disp();
  start();
  ed_place(pos, 8);
  return true;
}

// Keys that move the cursor, the window or to another track.
int move_key(int c, int k) {
  int s = ed_shift;
  bool any = s & (SFT_SHIFT | SFT_CTRL | SFT_OPT1);
  if (k == XK_UP || c == CH_UP) {
    if (s & SFT_OPT1) roll_up(&ed.top, &ed.row);
    else cur_up(&ed.top, &ed.row);
  } else if (k == XK_DOWN || c == CH_DOWN) {
    if (s & SFT_OPT1) roll_down(&ed.top, &ed.row);
    else cur_down(&ed.top, &ed.row);
  } else if (k == XK_LEFT || c == CH_LEFT) {
    if (k == XK_LEFT && any) next_track(-1);
    else field_left();
  } else if (k == XK_RIGHT || c == CH_RIGHT || c == ' ') {
    if (k == XK_RIGHT && any) next_track(1);
    else field_right();
  } else if (c == 23) {
    roll_up(&ed.top, &ed.row);
  } else if (c == 26) {
    roll_down(&ed.top, &ed.row);
  } else if (k == XK_ROLL_DOWN || c == 18) {
    if (s & SFT_SHIFT) roll_up(&ed.top, &ed.row);
    else if (s & SFT_OPT1) measure_move(-1);
    else prev_page();
  } else if (k == XK_ROLL_UP || c == 3) {
    if (s & SFT_SHIFT) roll_down(&ed.top, &ed.row);
    else if (s & SFT_OPT1) measure_move(1);
    else next_page();
  } else if (k == XK_HOME) {
    if (s & SFT_SHIFT) {
      sttrc(&ed.top, &ed.row, 1);
    } else {
      ed.row = 0;
      ed.col = 0;
    }
  } else if (k == XK_KANA) {
    if (_iocs_b_sftsns() & LOCK) sttrc(&ed.top, &ed.row, 0);
  } else if (k == XK_F1 && !(s & (SFT_SHIFT | SFT_OPT1))) {
    ed.top = ed.row = ed.col = 0;
    ed_redraw();
  } else if (k == XK_F1 + 1 && !(s & (SFT_SHIFT | SFT_OPT1))) {
    if (ed.top != ed_end()) ed_place(ed_end(), 20);
  } else if (c == 14) {
    measure_move(1);
  } else if (c == 2) {
    measure_move(-1);
  } else if (k == XK_TAB && !(s & (SFT_SHIFT | SFT_CTRL))) {
    jump_measure();
  } else if (k == XK_TAB) {
    tag_key(s & SFT_CTRL);
  } else if (c == 20) {
    jump_track();
  } else if ((s & SFT_OPT1) && pad_track(k)) {
    // Switched by the numeric keypad.
  } else if (c == 'W') {
    switch_half(s & SFT_SHIFT);
  } else {
    return 0;
  }
  return 1;
}

}  // namespace

void ed_switch_track(int t) { switch_track(t); }

void trk_ed_end(int top, int col, int row) {
  int *c = saved_cursor(track);
  c[0] = top;
  c[1] = col;
  c[2] = row;
  trksize_c();
  if (edit_scr == 1) track2 = track;
  else track1 = track;
  undo_leave();
  _iocs_b_clr_al();
  fnc_dis(-1);
  msg_clr();
  edit_scr = 0;
  cons_md(0);
  edfield(-1);
  sdis(39, 512, "", 18, 0, 0);
  home2(0);
}

void trk_ed() {
  track1 = track2 = track;
  midi_clr();
  _iocs_ledmod(0, 0);
  _iocs_ledmod(2, 0);
  undo_enter();
  inmd_disp();
  home2(512);
  ed_sync_shift();
  start();
  for (;;) {
    if (s_restart) {
      s_restart = false;
      start();
    }
    // No key leaves the window on a continuation event or past the end.
    if (ed_fix_top()) ed_redraw();
    int pos = ed.pos();
    int cls = line_class(pos);
    field_cursor(ed.row, ed.col, cls);
    if (s_refresh) {
      s_refresh = false;
      fnc_dis(ed_shift & SFT_SHIFT ? 1 : 0);
      trk_free(pos);
    }
    int code = ed_view_key_wait(pos);
    ed_view_stale();
    field_cursor(ed.row, ed.col, cls);
    if (code < 0) {
      ed_midi_key(-code);
      s_refresh = true;
      continue;
    }
    int c = code & 0xFF, k = (code >> 8) & 0x7F;
    if (c >= 'a' && c <= 'z') c -= 32;
    if (!(ed_shift & (SFT_CTRL | SFT_OPT1))) s_keep_meas = -1;
    int old_track = track;
    if (k == XK_ESC || (c == CH_ESC && k == 0)) {
      if (cplen < 0) {
        cplen = 0;
        ed_redraw();
        continue;
      }
      trk_ed_end(ed.top, ed.col, ed.row);
      return;
    }
    if (!move_key(c, k) && !rhythm_key(k) && !song_file_key(c) && !option_key(c) && !ed_find_key(k) &&
        !ed_input_key(c) && !ed_transform_key(c, k) && !ed_util_key(c, k) && !ed_play_key(code, c, k) &&
        !ed_view_key(c, k) && !ed_edit_key(code, c, k))
      ed_value_key(code, c, k);
    // The header follows the cursor; a new track also gets its number.
    if (track != old_track) trk_no();
    s_refresh = true;
  }
}

}  // namespace quil
