// Following the player in the rhythm editor: the measure being played is
// opened and its step marked while the song plays.
#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/key_calls.h"
#include "console/key_tables.h"
#include "core/event_model.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/module_control.h"
#include "midi/play_measures.h"
#include "midi/player_entries.h"
#include "special/rhythm_editor.h"
#include "special/rhythm_pattern.h"
#include "special/rhythm_screen.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int LOCK = 0x10;  // the lock bit of the shift state (KANA)

bool playing() {
  player_reap();  // an external player that has ended counts as stopped
  return rcd && rcd->play_state != 0;
}

// Any key waiting, also one without a character (XF5).
bool key_waiting() { return XQuil_get_key(KEY_NO_WAIT | KEY_PEEK) != 0; }

// The step of the pattern holding pos among those shown, or -1.
int step_of(int pos) {
  for (int s = 0; s < rhy_steps && s < RHY_SHOWN; ++s)
    if (radr[s] <= pos && pos < radr[s + 1]) return s;
  return -1;
}

// One key while following: true when it ends the following (ESC, or XF5,
// which also stops the notes). XF3 and XF4 set the pause request; the XF
// keys come with modifiers held on a PC keyboard, so these act whatever is
// held. Other keys are passed over.
bool follow_key() {
  int code = _iocs_b_keyinp();
  if (code >= 0x7000) return false;  // a modifier pressed or released
  int k = (code >> 8) & 0x7F;
  if (k == XK_ESC || (k == 0 && (code & 0xFF) == CH_ESC)) return true;
  if (k == XK_XF1 + 2 || k == XK_XF1 + 3) {
    rcd->play_request = k - XK_XF1 - 2;
  } else if (k == XK_XF5) {
    all_note_off(2);
    return true;
  }
  return false;
}

}  // namespace

void rsttrc(int *meas, int *step, int start, int first) {
  while (playing() && rcd->trace_valid[track] && (start || (_iocs_b_sftsns() & LOCK))) {
    int p = play_line(track);
    if (p < 0) break;
    if (key_waiting()) {
      if (follow_key()) break;
      continue;
    }
    int now = meas_no(line_start(p));
    if (now != *meas) {
      *meas = now;
      rhy_fill(now);
      rhy_meas_show(now);
      rtrk_dis(first, 0, RHY_SHOWN);
      rhy_head();
    }
    int s = step_of(line_start(p));
    if (s >= 0) {
      *step = s;
      rhy_mark(s);
    }
    // Until the line played changes, a key comes or the song stops.
    while (!key_waiting() && playing() && play_line(track) == p) sleep_ms(1);
    if (s >= 0) rhy_mark(s);
  }
  _iocs_ledmod(0, 0);
  snsclr();
}

}  // namespace quil
