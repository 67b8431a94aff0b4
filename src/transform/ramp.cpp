/*
 * Replaces the step time of one event with a run of evenly timed events, either a controller,
 * Roland parameter or pitch bend ramp towards the next event, or a glide of separate notes. A ramp
 * is planned from the two events and then written; a glide first collects its note numbers. Both
 * writers open room before changing the track and divide the time the same way, so its total stays
 * the same.
 */
#include "transform/ramp.h"

#include <cstring>

#include "console/host_requests.h"
#include "core/event_model.h"
#include "core/event_text.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "transform/track_shift.h"

namespace quil {

namespace {

constexpr int BEND_CENTRE = 8192;
constexpr int BEND_SPAN = 8192;     // a PITCH ramp covers at most this much
constexpr int RAMP_STEP_MAX = 8191;  // the difference a ramp steps through
constexpr int LAST_CONTROLLER = 119;  // 120-127 are channel mode messages

bool is_note(const u8 *e) { return e[0] < 0x80; }

// floor(a / b) for b > 0.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void set_bend(u8 *e, int v) {
  e[2] = static_cast<u8>(v & 0x7F);
  e[3] = static_cast<u8>((v >> 7) & 0x7F);
}

// Opens n bytes at pos of the current track; 0 or -1 (no room, unchanged).
int open_room(int pos, int n) {
  // A run of one event may need no extra room, which counts as success.
  if (n <= 0) return 0;
  if (trk_check(n) != 0) return -1;
  return trk_shift(pos, n);
}

}  // namespace

// Each part is the difference of two rounded-down running totals, so the parts add up to total
// exactly: 10 in 4 parts gives 2, 3, 2, 3.
void bunkatsu(int total, int count, int *parts) {
  if (count < 1) return;
  long long t = total;
  for (int i = 1; i <= count; ++i) parts[i - 1] = static_cast<int>(i * t / count - (i - 1) * t / count);
}

int bend_value(const u8 *e) { return e[2] + 128 * e[3]; }

// A semitone is 682.5 units, rounded down: 1 gives 682, -1 gives -683, and 12 gives 8190, the
// widest interval within BEND_SPAN.
int semitone_bend(int semitones) { return floor_div(semitones * 1365, 2); }

bool ramp_plan(const u8 *e, const u8 *f, ramp *r) {
  *r = ramp();
  r->steps = e[1];
  if (e[0] == EV_CONTROL && f[0] == EV_CONTROL && e[2] == f[2] && e[2] <= LAST_CONTROLLER) {
    r->name = ctrl_type(e[2]);
    r->code = EV_CONTROL;
    r->b2 = e[2];
    r->start = e[3];
    r->end = f[3];
    return true;
  }
  if (e[0] == EV_ROLAND_PARA && f[0] == EV_ROLAND_PARA) {
    r->name = "Rol.Para";
    r->code = EV_ROLAND_PARA;
    r->b2 = e[2];
    r->start = e[3];
    r->end = f[3];
    return true;
  }
  bool e_ok = is_note(e) || e[0] == EV_PITCH, f_ok = is_note(f) || f[0] == EV_PITCH;
  if (!e_ok || !f_ok) return false;
  r->name = "PITCH BEND";
  r->code = EV_PITCH;
  r->start = e[0] == EV_PITCH ? bend_value(e) : BEND_CENTRE;
  if (f[0] == EV_PITCH) r->end = bend_value(f);
  else if (is_note(e)) r->end = BEND_CENTRE + semitone_bend(f[0] - e[0]);
  else r->end = BEND_CENTRE;
  r->note_first = is_note(e);
  int d = r->end - r->start;
  // The plan is already filled in here, so it may be used only when the result is true.
  return d >= -BEND_SPAN && d <= BEND_SPAN;
}

int ramp_write(int pos, const ramp &r, int count) {
  static int parts[256];
  if (count < 1 || count > 255) return -1;
  // A ramp from a note keeps the note, sounding from the ramp's start.
  int first = r.note_first ? pos + EVENT : pos;
  // Without a leading note the ramp overwrites the event at pos, so one slot fewer is opened.
  int grow = (count - 1) * EVENT + (r.note_first ? EVENT : 0);
  if (open_room(first, grow) != 0) return -1;
  bunkatsu(r.steps, count, parts);
  u8 *ev = trk[track];
  // The note's time now lies in the ramp's events, and the first bend falls together with the
  // note.
  if (r.note_first) ev[pos + 1] = 0;
  int d = r.end - r.start;
  if (d > RAMP_STEP_MAX) d = RAMP_STEP_MAX;
  for (int j = 0; j < count; ++j) {
    u8 *e = ev + first + j * EVENT;
    // The end value is left to the following event: 0 to 100 in 4 events writes 0, 25, 50, 75.
    int v = r.start + j * d / count;
    e[0] = r.code;
    e[1] = static_cast<u8>(parts[j]);
    if (r.code == EV_PITCH) {
      set_bend(e, v);
    } else {
      e[2] = r.b2;
      e[3] = static_cast<u8>(v);
    }
  }
  return 0;
}

// Includes from but not to, so equal notes give 0, a count glide_write refuses.
int glide_notes(int from, int to, int mode, u8 *notes) {
  int n = to > from ? to - from : from - to;
  int dir = to > from ? 1 : -1;
  int c = 0;
  for (int j = 0; j < n; ++j) {
    int note = from + j * dir;
    if (note < 0 || note > 127) continue;
    if (mode == 1 && keystr(note)[1] != ' ') continue;
    notes[c++] = static_cast<u8>(note);
  }
  return c;
}

int glide_write(int pos, const u8 *notes, int count) {
  static int parts[256];
  if (count < 1 || count > 128) return -1;
  u8 e[4];
  // Copied first, since opening room moves the bytes at pos.
  std::memcpy(e, trk[track] + pos, EVENT);
  if (open_room(pos, (count - 1) * EVENT) != 0) return -1;
  bunkatsu(e[1], count, parts);
  u8 *ev = trk[track] + pos;
  for (int j = 0; j < count; ++j, ev += EVENT) {
    ev[0] = notes[j];
    ev[1] = static_cast<u8>(parts[j]);
    ev[2] = e[2];
    ev[3] = e[3];
  }
  return 0;
}

// A result of -1 can also be a real bend; es tells failure apart.
int bendc2(int pos, char *text) {
  es = 0;
  if (!text[0]) return 0;
  int v;
  if (ctc(-1, text, 0) == 0) {
    v = str_val(text);
  } else {
    // The nearest sounding note at or before the line: a rest names no
    // pitch to bend from.
    const u8 *ev = trk[track];
    int p = pos < trk_bytes(track) ? pos : trk_bytes(track) - EVENT;
    for (; p >= 0; p -= EVENT)
      if (ev[p] < 0x80 && ev[p + 2] && ev[p + 3]) break;
    int t = p >= 0 ? ctc(ev[p], text, 0) : -1;
    if (t < 0) {
      es = 1;
      return -1;
    }
    v = semitone_bend(t - ev[p]);
  }
  return v < -BEND_SPAN ? -BEND_SPAN : v > BEND_SPAN ? BEND_SPAN : v;
}

}  // namespace quil
