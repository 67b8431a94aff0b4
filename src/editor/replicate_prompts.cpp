// The prompts of R and T on the message line, at full width: the track,
// TOP, END (R only), TIMES and BIAS, each asked again while out of range;
// ESC goes back one field, or cancels in the first.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/editor_utilities.h"
#include "editor/track_editor.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int MSG_ROW = 1;

enum { F_TRACK, F_TOP, F_END, F_TIMES, F_BIAS, FIELDS };

struct rep_field {
  int col;            // of the label; the track's field follows the title
  const char *label;
  int width;
  int lo, hi;
  int rep_values::*value;
};

const rep_field fields[FIELDS] = {
    {0, "", 2, 1, TRACKS, &rep_values::track},
    {18, "TOP=", 4, 1, 9999, &rep_values::top},
    {27, "END=", 4, 1, 9999, &rep_values::end},
    {36, "TIMES=", 3, 1, 255, &rep_values::times},
    {45, "BIAS=", 3, -24, 24, &rep_values::bias},
};

struct prompt {
  const char *title;
  bool all;       // every track: no track is asked
  bool with_end;  // R asks for END, T does not
  int col(int f) const {
    return f == F_TRACK ? static_cast<int>(std::strlen(title)) : fields[f].col + static_cast<int>(std::strlen(fields[f].label));
  }
  bool asked(int f) const { return (f != F_TRACK || !all) && (f != F_END || with_end); }
};

// A value as its field shows it (0 as an empty field).
void show_value(const prompt &p, int f, const rep_values &v) {
  char text[16] = "";
  if (v.*fields[f].value) std::snprintf(text, sizeof text, "%d", v.*fields[f].value);
  tdis(p.col(f), MSG_ROW, text, fields[f].width, -1);
}

void show(const prompt &p, const rep_values &v) {
  msg(p.title);
  if (p.all) tdis(p.col(F_TRACK), MSG_ROW, "all", 3, -1);
  for (int f = 0; f < FIELDS; ++f) {
    if (!p.asked(f)) continue;
    if (f != F_TRACK) tdis(fields[f].col, MSG_ROW, fields[f].label, static_cast<int>(std::strlen(fields[f].label)), -1);
    show_value(p, f, v);
  }
}

// Asks the fields in turn; false when ESC left the first one.
bool ask(const prompt &p, rep_values *v) {
  show(p, *v);
  int f = 0;
  while (f < FIELDS) {
    if (!p.asked(f)) {
      ++f;
      continue;
    }
    _iocs_b_locate(p.col(f), MSG_ROW);
    int x = vinput(v->*fields[f].value, fields[f].width);
    ed_sync_shift();
    if (es) {
      show_value(p, f, *v);
      do --f;
      while (f >= 0 && !p.asked(f));
      if (f < 0) return false;
      continue;
    }
    int lo = f == F_END ? v->top : fields[f].lo;
    if (x < lo || x > fields[f].hi) {
      show_value(p, f, *v);
      continue;
    }
    v->*fields[f].value = x;
    // END starts at TOP and is never below it.
    if (f == F_TOP && p.with_end) {
      v->end = x;
      show_value(p, F_END, *v);
    }
    ++f;
  }
  return true;
}

// The console at full width for the prompts, and back.
struct full_width {
  int half = edit_scr;
  full_width() {
    edit_scr = 0;
    cons_md(0);
  }
  ~full_width() {
    size_max(track);
    edit_scr = half;
    cons_md(1);
  }
};

}  // namespace

int replicate(int pos, int mode) {
  full_width console;
  rep_values v;
  v.track = track + 1;
  prompt p{"Replicate TR.=", (mode & 1) != 0, true};
  if (!ask(p, &v)) {
    msg_clr();
    return 1;
  }
  return replicate_run(pos, mode, v);
}

int replicate2(int pos, int mode) {
  if (replicate2_copy(pos) != 0) return 1;
  full_width console;
  rep_values v;
  v.track = track + 1;
  prompt p{"Replicate2 TR.=", (mode & 1) != 0, false};
  int r = 1;
  if (ask(p, &v)) r = replicate2_fill(mode, v);
  else msg_clr();
  cplen = 0;  // the marking is over
  return r;
}

}  // namespace quil
