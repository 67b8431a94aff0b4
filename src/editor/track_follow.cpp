// Following the player through the current track: the line being played is
// highlighted and the window kept on it while the song plays.
#include "editor/track_follow.h"

#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/key_calls.h"
#include "console/key_tables.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "midi/module_control.h"
#include "midi/play_measures.h"
#include "midi/player_entries.h"
#include "special/graphics_view.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int LOCK = 0x10;       // the lock bit of the shift state (KANA)
constexpr int FOLLOW_ROW = 12;   // where the window keeps the playing line

// Any key waiting, also one without a character (XF5, LEFT, KANA).
bool key_waiting() { return XQuil_get_key(KEY_NO_WAIT | KEY_PEEK) != 0; }

bool playing() {
  player_reap();  // an external player that has ended counts as stopped
  return rcd && rcd->play_state != 0;
}

// The line of track `track` being played, or -1 when there is none to show.
int playing_line() {
  int p = play_line(track);
  if (p < 0) return -1;
  return line_start(p);  // a line of a track edited since the play began stays inside it
}

// The rows of the window the highlight covers: the line at p and, for a
// note, the chord notes of step 0 directly above it that are in the window.
void highlight(int top, int p) {
  int row = real_cy(top, p);
  if (row > WIN_ROWS - 1) return;
  line_bar(row, line_class(p));
  const u8 *e = trk[track];
  if (e[p] >= 0x80) return;
  for (int q = p; q > top && row > 0;) {
    q = real_po(q, 1);
    if (e[q] >= 0x80 || e[q + 1] != 0) break;
    line_bar(--row, line_class(q));
  }
}

// Brings the line at p into the window: from it when it lies above the
// top, on row FOLLOW_ROW when it lies more than `below` lines under it.
void show(int *top, int p, int below) {
  if (p < *top) {
    *top = p;
  } else if (real_cy(*top, p) > below) {
    *top = real_po(p, FOLLOW_ROW);
  } else {
    return;
  }
  trk_dis(WIN_TOP, *top, WIN_ROWS);
}

// LEFT / RIGHT: the previous or next track that plays, at the measure of
// the line being played.
void other_track(int *top, int *row, int dir, int p) {
  int m = meas_no(p);
  int old = track;
  trk_next(dir > 0 ? 3 : 2);
  if (track == old) return;
  int t = track;
  track = old;
  ed_switch_track(t);
  int q = meas_add(m);
  *top = q < 0 ? -1 : q;
  *row = padjust(top, 8);
  snsclr();
}

enum step { GO_ON, STOP };

// One key while following.
step follow_key(int *top, int *row, int p) {
  int code = _iocs_b_keyinp();
  int k = (code >> 8) & 0x7F;
  if (code >= 0x7000) return GO_ON;  // a modifier pressed or released
  // The XF keys come with modifiers held on a PC keyboard (CTRL + ALT +
  // a digit), so these act whatever is held.
  if (k == XK_ESC) return STOP;
  if (k == XK_XF1 + 2) {
    if (rcd) rcd->play_request = 0;
  } else if (k == XK_XF1 + 3) {
    if (rcd) rcd->play_request = 1;
  } else if (k == XK_XF5) {
    all_note_off(2);
    return STOP;
  } else if (k == XK_LEFT || k == XK_RIGHT) {
    other_track(top, row, k == XK_RIGHT ? 1 : -1, p);
  }
  return GO_ON;
}

}  // namespace

void sttrc(int *top, int *row, int start) {
  if (start) {
    // Once: the window and the cursor go to the line being played.
    int p = playing() ? playing_line() : -1;
    if (p >= 0) {
      show(top, p, WIN_ROWS - 1);
      *row = real_cy(*top, p);
    }
  } else {
    int drawn_meas = -1;  // the measure the graphics view was last drawn for
    while (playing() && (_iocs_b_sftsns() & LOCK)) {
      int p = playing_line();
      if (p < 0) break;
      if (key_waiting()) {
        if (follow_key(top, row, p) == STOP) break;
        continue;
      }
      show(top, p, FOLLOW_ROW);
      if (grpmode != 0) {
        // The view is drawn around the line being played when its measure
        // changed; the marks show the step being played.
        int m = meas_no(p);
        if (m != drawn_meas) gra(p, drawn_meas < 0 ? 0 : GRA_NO_FRAME);
        drawn_meas = m;
        gra_c(p);
      }
      highlight(*top, p);
      // Until the line changes, a key comes or the song stops.
      while (!key_waiting() && playing() && playing_line() == p) sleep_ms(1);
      highlight(*top, p);
    }
  }
  // The marks no longer show what plays; the view is drawn for the cursor
  // again once it rests.
  gra_c_off();
  _iocs_ledmod(0, 0);
  snsclr();
  ed_sync_shift();
}

}  // namespace quil
