/*
 * Lists track events in blocks: trk_dis formats each line, the block gathers them, and one
 * replace_write passes them on, with ESC looked for only between blocks.
 */
#include "editor/part_text.h"

#include <cstring>

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_screen.h"
#include "files/file_replace.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int BLOCK_EVENTS = 64;  // events listed between looks at the keyboard

}  // namespace

int part_text_save(const char *path, int pos, int len) {
  int last = trk_bytes(track) - EVENT;  // the end event is not listed
  if (pos < 0) pos = 0;
  // Rounds down to an event start, which works only while EVENT is a power of two.
  pos &= ~(EVENT - 1);
  long want = static_cast<long>(pos) + (len > 0 ? len : 0);
  int end = want < last ? static_cast<int>(want) : last;
  file_replace w;
  if (save_open(&w, path) != 0) return -1;
  // Holds 64 lines of up to 128 characters plus CR LF, 8320 bytes; longer trk_dis lines need a
  // larger factor.
  static char block[BLOCK_EVENTS * 130];
  bool stopped = false;
  while (pos < end) {
    if (esc_pressed()) {
      stopped = true;
      break;
    }
    std::size_t n = 0;
    for (int i = 0; i < BLOCK_EVENTS && pos < end; ++i, pos += EVENT) {
      if (trk[track][pos] == EV_CONTINUE) continue;
      const char *line = trk_dis(0, pos, 1);
      std::size_t l = std::strlen(line);
      std::memcpy(block + n, line, l);
      std::memcpy(block + n + l, "\r\n", 2);
      n += l + 2;
    }
    replace_write(&w, block, n);
  }
  int r = save_commit(&w);
  // The commit has already run after ESC; -1 makes partf leave the message standing.
  if (r == 0 && stopped) {
    msg("Terminated.");
    r = -1;
  }
  snsclr();
  return r;
}

}  // namespace quil
