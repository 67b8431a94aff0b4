// The track editor's play keys: the song from the cursor's measure, the
// track's measure or the track alone, one note, and stopping. The song plays
// on while the editor goes on reading keys.
#include "console/key_tables.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "play/play_position.h"
#include "ui/toolkit_keys.h"

namespace quil {

int ed_play_key(int, int c, int k) {
  int s = ed_shift;
  // On a PC keyboard the XF keys come with CTRL and ALT held (CTRL + ALT +
  // a digit): CTRL counts for them only without OPT.1.
  bool ctrl = (s & SFT_CTRL) && !(s & SFT_OPT1);
  bool shift = s & SFT_SHIFT;
  int pos = ed.pos();
  int mode;
  if (c == 'P' || k == XK_XF1 + 1) {
    mode = shift ? PLAY_SONG_ASKED : PLAY_SONG_FROM_POS;
  } else if (c == 13 && (s & SFT_CTRL)) {
    // CTRL + M: the console gives it as character 13 with the RETURN key's
    // number, as CTRL + RETURN, which has no use of its own in the editor.
    mode = PLAY_TRACK_ASKED;
  } else if (c == 'M' || k == XK_XF1) {
    mode = ctrl && k == XK_XF1 ? PLAY_TRACK_ASKED : shift ? PLAY_TRACK_FROM_POS : PLAY_MEASURE;
  } else if (c == 'N') {
    if (ed_ev(pos)[0] >= 0x80) return 1;  // only a note line sounds
    mode = PLAY_EVENT;
  } else if (k == XK_XF5) {
    // Whatever modifiers are held: the host gives XF5 only with some.
    poplay(0, PLAY_STOP);
    return 1;
  } else {
    return 0;
  }
  poplay(pos, mode);
  ed_sync_shift();  // START MEAS= may have read modifier events
  return 1;
}

}  // namespace quil
