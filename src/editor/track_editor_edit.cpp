// Changing the track under the editor: lines in and out with their
// same-measure references kept right, the backup of a cancelled entry, the
// reference check and the copy buffer.
#include <cstdio>
#include <cstring>

#include "console/dos_calls.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "transform/same_shift.h"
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

// Offsets of a referenced measure must fit the 16-bit offset field of an
// RCP file, whose track data start after a 44-byte header.
constexpr int SAME_OFFSET_LIMIT = 65492;
// Measures a reference may name: 1-1024.
constexpr int SAME_MEASURES_MAX = 1024;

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

int ed_insert(int pos, const u8 *events, int len) {
  static u8 *copy = nullptr;
  static int copy_size = 0;
  if (len <= 0) return 0;
  if (len > TRACK_SIZE) {
    msg("Track buffer exhausted.");
    return -1;
  }
  // The events may lie in the track itself, which moves from here on.
  track_sized(copy, copy_size);
  std::memmove(copy, events, static_cast<std::size_t>(len));
  const u8 *ev = trk[track];
  int tl = trk_bytes(track);
  // Nothing goes behind the end event.
  if (pos > tl - EVENT) pos = tl - EVENT;
  if (pos < 0) pos = 0;
  int n = meas_shift(pos > 0 ? ev + pos - EVENT : nullptr, copy, len, pos < tl ? ev + pos : nullptr);
  if (trk_check(len) != 0) return -1;
  if (n > 0) {
    ed_backup();
    if (same_shift(pos, 0, n) != 0) return -1;
  }
  if (trk_shift(pos, len) != 0) {
    if (n > 0) ed_restore();
    return -1;
  }
  std::memcpy(trk[track] + pos, copy, static_cast<std::size_t>(len));
  return 0;
}

int ed_delete(int pos, int len) {
  const u8 *ev = trk[track];
  int tl = trk_bytes(track);
  if (pos < 0 || len <= 0 || pos + len > tl) return 0;
  int n = meas_shift(pos > 0 ? ev + pos - EVENT : nullptr, ev + pos, len, pos + len < tl ? ev + pos + len : nullptr);
  if (n > 0 && same_shift(pos, 1, n) != 0) return -1;
  trk_delete(pos, len);
  return 0;
}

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

int same_check(int pos, int len) {
  // One walk from the track start: the measure number and the first
  // positions of the measures a reference may name (1-1024) are kept as
  // the walk goes, so the check stays linear in the track length.
  static int starts[SAME_MEASURES_MAX];
  int from = pos < 0 ? 0 : pos, to = pos + len;
  int meas = 1, bad = 0;
  starts[0] = 0;
  for (int p = 0; p < to && p < trk_bytes(track); p += EVENT) {
    u8 *ev = trk[track];
    if (p > 0 && (is_boundary(ev[p - EVENT]) || ev[p] == EV_SAME_MEASURE)) {
      if (meas < SAME_MEASURES_MAX) starts[meas] = p;
      ++meas;
    }
    if (p < from || ev[p] != EV_SAME_MEASURE) continue;
    int v = same_index(ev + p) + 1;
    if (v < meas && starts[v - 1] < SAME_OFFSET_LIMIT && ev[starts[v - 1]] != EV_SAME_MEASURE) continue;
    ++bad;
    // A measure end in its place; after ordinary events a second one keeps
    // the empty measure the reference stood for, so later numbers stay.
    bool after_run = p > 0 && ev[p - EVENT] <= EV_LAST_INNER;
    ev[p] = EV_MEASURE_END;
    ev[p + 1] = ev[p + 2] = ev[p + 3] = 0;
    if (after_run) {
      // The measure end closes the run before it: no measure starts here.
      --meas;
      if (trk_shift(p, EVENT) == 0) to += EVENT;
    }
  }
  if (bad) {
    char text[48];
    std::snprintf(text, sizeof text, "%4d times of SAME MEAS is invalid", bad);
    msg(text);
  }
  return bad;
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
