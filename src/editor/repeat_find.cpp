// CTRL + "]": the repeat mark that pairs with the one on the cursor line.
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/editor_utilities.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int ESC_LOOK = 64;  // events searched between looks at the keyboard

}  // namespace

int find_rep(int pos) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  u8 code = pos >= 0 && pos < len ? ev[pos] : 0;
  if (code != EV_REPEAT_START && code != EV_REPEAT_END) {
    snsclr();
    return -1;
  }
  msg("Searching companion REPEAT ...");
  // Forward from a start, backward from an end; nested pairs are passed.
  int dir = code == EV_REPEAT_START ? EVENT : -EVENT;
  int open = 1;
  for (int p = pos + dir, n = 1; p >= 0 && p < len; p += dir, ++n) {
    if (n % ESC_LOOK == 0 && esc_pressed()) {
      msg("Terminated.");
      return p;
    }
    u8 c = ev[p];
    if (c == EV_CONTINUE) continue;
    if (c == code) ++open;
    else if (c == EV_REPEAT_START || c == EV_REPEAT_END) --open;
    if (open == 0) {
      msg_clr();
      snsclr();
      return p;
    }
  }
  msg("Pattern not found.");
  return -1;
}

}  // namespace quil
