// R and T: measures of a track, or the marked range, copied several times
// into tracks, transposed, with the same-measure references of every
// destination kept right.
#include <cstdio>
#include <cstring>

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/editor_utilities.h"
#include "editor/track_editor.h"
#include "song/track_rows.h"
#include "transform/track_shift.h"

namespace quil {

namespace {

int s_invalid = 0;  // references of the copies that failed the check

// True when the event at p of a buffer of len bytes closes a measure.
bool closes(const u8 *ev, int p, int len) {
  return is_boundary(ev[p]) || (p + EVENT < len && ev[p + EVENT] == EV_SAME_MEASURE);
}

// The position just after the m-th closing event of track t (0 for m < 1),
// or the end event's position when the track has fewer.
int after_closing(int t, int m) {
  const u8 *ev = trk[t];
  int len = trk_bytes(t);
  int end = len - EVENT;
  if (m < 1) return 0;
  int k = 0;
  for (int p = 0; p < end; p += EVENT)
    if (closes(ev, p, len) && ++k == m) return p + EVENT;
  return end;
}

// Fills the copy buffer from the range [from, to) of track t with its
// references expanded and a measure end closing it; false (nothing kept)
// when the expansion does not fit.
bool fill_copy(int t, int from, int to) {
  int n = to > from ? same_ext_sub(t, from, to, 0) : 0;
  // A work buffer filled to its end may have lost events.
  if (n >= work_size || n + EVENT > TRACK_SIZE) {
    msg("Track buffer exhausted.");
    cpleng = 0;
    return false;
  }
  std::memcpy(cpbuf, dat, static_cast<std::size_t>(n));
  if (n == 0 || cpbuf[n - EVENT] != EV_MEASURE_END) {
    std::memset(cpbuf + n, 0, EVENT);
    cpbuf[n] = EV_MEASURE_END;
    n += EVENT;
  }
  cpleng = n;
  return true;
}

// Transposes the notes of the copy buffer whose result stays a note.
void transpose(int bias) {
  for (int p = 0; p < cpleng; p += EVENT) {
    int v = cpbuf[p] + bias;
    if (cpbuf[p] < 0x80 && v >= 0 && v <= 127) cpbuf[p] = static_cast<u8>(v);
  }
}

// Inserts the copy buffer times times at pos of track t, one copy at a
// time. The undo copy is taken for the editor's own track (cur). False
// when a copy did not fit: the copies made stay.
bool fill_track(int t, int pos, int times, int cur, bool *undo_taken) {
  track = t;
  if (t == cur && !*undo_taken) {
    undobuf(0);
    *undo_taken = true;
  }
  bool ok = true;
  for (int i = 0; i < times && ok; ++i) {
    if (ed_insert(pos, cpbuf, cpleng) != 0) ok = false;
    // References the expansion could not resolve lead nowhere here.
    else s_invalid += same_check(pos, cpleng);
  }
  trk_cluc();
  trk_lin(t, -1, 0);
  track = cur;
  return ok;
}

// Clears the message line after a replication that went through, or tells
// how many references of the copies became measure ends.
int finish(int r) {
  if (r != 0) return r;
  if (s_invalid) {
    char text[48];
    std::snprintf(text, sizeof text, "%4d times of SAME MEAS is invalid", s_invalid);
    msg(text);
  } else {
    msg_clr();
  }
  return 0;
}

}  // namespace

int replicate_run(int pos, int mode, const rep_values &v) {
  int cur = track;
  bool all = mode & 1;
  int at = meas_no(pos);
  bool undo_taken = false;
  s_invalid = 0;
  int s = all ? cur : v.track - 1;
  for (int n = 0; n < (all ? TRACKS : 1); ++n, s = (s + 1) % TRACKS) {
    if (trk_bytes(s) <= EVENT) continue;  // an empty track has nothing to copy
    if (!fill_copy(s, after_closing(s, v.top - 1), after_closing(s, v.end))) return 1;
    transpose(v.bias);
    int dest = all ? after_closing(s, at - 1) : pos;
    if (!fill_track(all ? s : cur, dest, v.times, cur, &undo_taken)) return 1;
  }
  return finish(0);
}

int replicate2_fill(int mode, const rep_values &v) {
  int cur = track;
  bool undo_taken = false;
  s_invalid = 0;
  transpose(v.bias);
  for (int t = 0; t < TRACKS; ++t) {
    if ((mode & 1) ? mch[t] == 0 : t != v.track - 1) continue;
    if (!fill_track(t, after_closing(t, v.top - 1), v.times, cur, &undo_taken)) return 1;
  }
  return finish(0);
}

int replicate2_copy(int pos) {
  if (cplen >= 0 || cpadd == pos) return 1;
  int a = cpadd < pos ? cpadd : pos;
  int len = cpadd < pos ? pos - cpadd : cpadd - pos;
  cpadd = a;
  cplen = len;
  return fill_copy(track, a, a + len) ? 0 : 1;
}

}  // namespace quil
