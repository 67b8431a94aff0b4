// Changing the track under the editor: lines in and out with their
// same-measure references kept right, the backup of a cancelled entry, the
// reference check and the copy buffer.
#include <cstring>

#include "console/dos_calls.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "transform/track_insert.h"
#include "transform/track_shift.h"
#include "ui/toolkit_input.h"

namespace quil {

namespace {

// The track as it was before an entry that may still be cancelled.
u8 *s_backup = nullptr;
int s_backup_len = 0;

// A buffer of TRACK_SIZE bytes, made again should TRACK_SIZE have grown
// (start-up fixes it; tests set it more than once).
u8 *track_sized(u8 *&buf, int &size) {
  if (!buf || size < TRACK_SIZE) {
    delete[] buf;
    size = TRACK_SIZE;
    buf = new u8[static_cast<std::size_t>(size)];
  }
  return buf;
}
int s_backup_size = 0;

}  // namespace

void ed_backup() {
  track_sized(s_backup, s_backup_size);
  s_backup_len = tr_len[track] <= TRACK_SIZE ? tr_len[track] : TRACK_SIZE;
  std::memcpy(s_backup, trk[track], static_cast<std::size_t>(s_backup_len));
}

void ed_restore() {
  if (!s_backup || size_change(track, s_backup_len) != 0) return;
  std::memcpy(trk[track], s_backup, static_cast<std::size_t>(s_backup_len));
  tr_len[track] = s_backup_len;
}

int line_len(int pos) {
  int len = trk_bytes(track);
  if (pos < 0 || pos >= len) return 0;
  return real_ad(pos, 1) - pos;
}

int line_ins(int top, int row) {
  int pos = real_ad(top, row);
  if (trk_check(EVENT) != 0) return -1;
  if (trk_shift(pos, EVENT) != 0) return -1;
  return 0;
}

void line_del(int top, int row) {
  int pos = real_ad(top, row);
  int n = line_len(pos);
  if (n <= 0) return;
  trk_delete(pos, n);
  ed_changed();
}

int ed_insert(int pos, const u8 *events, int len) { return trk_insert(pos, events, len); }

int ed_delete(int pos, int len) { return trk_remove(pos, len); }

void ed_changed() {
  trk_cluc();
  bool marked = cplen < 0;
  if (marked) cplen = 0;
  ed_redraw(marked ? 0 : ed.row);
}

bool same_ok(int v, int own) {
  static int table[MEASURE_TABLE];
  if (v < 1 || v > 1024 || v >= own) return false;
  int k = add_set(track, table, MEASURE_TABLE);
  if (v - 1 >= k || v - 1 >= MEASURE_TABLE) return false;
  int start = table[v - 1];
  if (start >= SAME_OFFSET_LIMIT || start >= trk_bytes(track)) return false;
  return trk[track][start] != EV_SAME_MEASURE;
}

void same_set(u8 *e, int v) {
  e[1] = static_cast<u8>((v - 1) & 0xFF);
  e[2] = static_cast<u8>((v - 1) >> 8);
  e[3] = 0;
}

int same_ask(int pos, int col, int mode, char *buf) {
  for (;;) {
    ed_text_field(col, buf, mode | IN_NUMERIC);
    if (es) return 0;
    int v = str_val(buf);
    if (same_ok(v, meas_no(pos))) return v;
    // The message stays while the number is asked again.
    msg("Invalid measure number.");
  }
}

int cpybuf_set(int t, int pos, int len) {
  if (len <= 0) {
    cpleng = 0;
    return 0;
  }
  int n = same_ext_sub(t, pos, pos + len, 0);
  if (n > TRACK_SIZE || n >= work_size) {
    msg("Copy buffer will be exhausted. Not extract.");
    n = len > TRACK_SIZE ? TRACK_SIZE : len;
    std::memcpy(cpbuf, trk[t] + pos, static_cast<std::size_t>(n));
  } else {
    std::memcpy(cpbuf, dat, static_cast<std::size_t>(n));
  }
  cpleng = n;
  return n;
}

}  // namespace quil
