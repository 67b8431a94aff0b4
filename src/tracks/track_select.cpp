// Choosing a second track for a command, and the progress line of the
// commands that run over every track.
#include <cstdio>

#include "console/iocs.h"
#include "console/key_calls.h"
#include "core/settings.h"
#include "song/track_rows.h"
#include "song/track_sizes.h"
#include "tracks/track_cursor.h"
#include "tracks/track_list.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

// The chosen track's number on colour 11, or its cell reversed.
void mark(int column, bool on) {
  if (column >= 0) trk_lin(track, column, on ? 1 : 0);
  else number_mark(track, on ? 0 : 15, on ? 11 : 8);
}

}  // namespace

int trk_sel(int column) {
  for (;;) {
    mark(column, true);
    snsclr();
    key_wait();
    // The shift state of the key, taken while it still waits.
    int shift = _iocs_b_sftsns() & 15;
    int c = _dos_inpout(0xFF) & 0xFF;
    mark(column, false);
    if (c == TK_ESC) return -1;
    if (cursor_key(c, shift)) continue;
    if (c == TK_RET) {
      trk_no_dis();
      return 0;
    }
  }
}

void exetrk_dsp(int t) {
  char text[16];
  std::snprintf(text, sizeof text, "TRACK=%s", fstr(t + 1, 2));
  _iocs_b_locate(55, 9);
  _iocs_b_print(text);
}

}  // namespace quil
