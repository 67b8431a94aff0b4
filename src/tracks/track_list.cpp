#include "tracks/track_list.h"

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "external/external_programs.h"
#include "play/play_position.h"
#include "record/record.h"
#include "song/song_screen.h"
#include "song/track_sizes.h"
#include "tracks/track_cells.h"
#include "tracks/track_commands.h"
#include "tracks/track_cursor.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

// OPT.1 with a letter: the option commands, SHIFT choosing #PROGRAM= over
// #SUBPROG= unless the configuration swaps them.
void option_key(int letter, int shift) {
  bool program = shift & TL_SHIFT;
  if (cnfflag & CNF_TSET_OPT_ON) program = !program;
  if (program) option(letter, FROM_TRACK_LIST);
  else option2(letter, FROM_TRACK_LIST, 0, 0);
  if (prog_last.taken_back) rcpf = 0;  // the undo copy's track may be gone
  if (prog_last.ran) logo(-1);         // the program had the screen
}

// RETURN on the track: the track editor, or recording. True when the list
// is to be left.
bool open_track(int mode) {
  if (mode != 0) {
    // The list is left after recording; a refusal keeps it.
    if (real_record() != 0) return false;
    form3();
    return true;
  }
  trk_ed();
  // The editor may have changed any track and left on another one.
  if (!show_track()) form3();
  // SHIFT held with the key that left the editor leaves the list too.
  return ed_shift & TL_SHIFT;
}

}  // namespace

void trk_set(int mode) {
  edfield(-1);
  edit_scr = 0;
  logo(-1);
  int col = -1;
  show_track();
  for (;;) {
    trk_no_dis();
    cursor_mark(track, col, true);
    int code = inkey3();
    int shift = (code >> 8) & 0xFF, c = code & 0xFF;
    if (c >= 'a' && c <= 'z') c -= 32;
    cursor_mark(track, col, false);
    if (c == TK_ESC) break;
    if (cursor_key(c, shift)) continue;
    if ((shift & TL_OPT1) && c >= 'A' && c <= 'Z') {
      option_key(c - 'A', shift);
    } else if (c == KEY_XF1) {
      // The cursor's track alone from its start, the song from its start;
      // with SHIFT from a measure asked for.
      poplay(0, shift & TL_SHIFT ? PLAY_TRACK_ASKED : PLAY_TRACK_FROM_POS);
    } else if (c == KEY_XF2) {
      poplay(0, shift & TL_SHIFT ? PLAY_SONG_ASKED : PLAY_SONG_FROM_POS);
    } else if (c == TK_LEFT) {
      col = col < 0 ? 5 : col - 1;
    } else if (c == TK_RIGHT) {
      col = col >= 5 ? -1 : col + 1;
    } else if (cell_key(c, shift, col)) {
      // The cell is drawn with its new value on the next pass.
    } else if (c == TK_RET) {
      if (open_track(mode)) break;
    } else {
      command_key(c, shift, col);
    }
  }
  logo(512);
  edit_scr = 0;
}

}  // namespace quil
