/*
 * Keeps a copy of one track and exchanges it with the track on undo, so a second undo brings the
 * change back. undof and undo_len describe the copy, and a negative rcpf says that rcpbuf holds
 * it. undo_leave takes a fingerprint that undo_enter compares, giving the copy up on a difference.
 */
#include "transform/undo_buffer.h"

#include <cstring>

#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

int undo_len = 0;
int undof = -1;
u32 s_undo_print = 0;

}  // namespace

u32 track_print(int t) {
  u32 h = 2166136261u;
  for (int i = 0; i < tr_len[t]; ++i) h = (h ^ trk[t][i]) * 16777619u;
  return h ^ static_cast<u32>(tr_len[t]);
}

void undo_save(int t) {
  int n = tr_len[t] <= TRACK_SIZE ? tr_len[t] : TRACK_SIZE;
  std::memcpy(rcpbuf, trk[t], static_cast<std::size_t>(n));
  undof = t;
  undo_len = n;
  rcpf = -1;
}

void undobuf(int mode) {
  int t = track;
  if (mode == 0) {
    undo_save(t);
  } else if (rcpf < 0 && undof == t) {
    if (size_change(t, undo_len) == 0) {
      // Swapping up to the longer length preserves both tails: 40 bytes against a copy of 60
      // exchanges 60.
      int n = undo_len > tr_len[t] ? undo_len : tr_len[t];
      u8 *a = trk[t];
      for (int i = 0; i < n; ++i) {
        u8 x = a[i];
        a[i] = rcpbuf[i];
        rcpbuf[i] = x;
      }
      int old = tr_len[t];
      tr_len[t] = undo_len;
      undo_len = old;
      msg("UNDO !");
    }
  } else {
    msg("UNDO buffer is empty.");
  }
  snsclr();
}

void undo_leave() {
  if (rcpf < 0 && undof >= 0) s_undo_print = track_print(undof);
}

void undo_enter() {
  if (rcpf < 0 && undof >= 0 && track_print(undof) != s_undo_print) rcpf = 0;
}

}  // namespace quil
