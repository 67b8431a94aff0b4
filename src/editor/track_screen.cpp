// The track editor's window: lines with their measure and step numbers, the
// cursor marks, the frame and the header values.
#include "editor/track_screen.h"

#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/event_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "song/track_sizes.h"
#include "special/rhythm_screen.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

int track1 = 0;
int track2 = 0;

namespace {

// Only edit_scr 1 selects the right half; any other value, 2 included, uses the left half's column
// and saved words.
int half() { return edit_scr == 1 ? 1 : 0; }
int left_col() { return edit_scr == 1 ? 57 : 1; }

// The class decides which H_PRINT argument carries the event text. The measure and step columns
// stay in the first argument, so class 0 joins both parts there.
void print_line(int r, const char *left, const char *event, int cls) {
  _iocs_b_locate(left_col(), r);
  if (cls == 0) {
    char all[128];
    std::snprintf(all, sizeof all, "%s%s", left, event);
    H_PRINT(all, "", "");
  } else if (cls == 2) {
    H_PRINT(left, event, "");
  } else {
    H_PRINT(left, "", event);
  }
}

}  // namespace

// Step positions that start before pos within its measure.
int starts_before(int pos) {
  const u8 *ev = trk[track];
  // Back to the measure's first line: the track start, the line after a boundary, or a
  // same-measure line itself. The line at pos is not counted, so trk_dis adds one before printing:
  // two starts before it show as step 3.
  int start = pos;
  while (start > 0 && !is_boundary(ev[start - EVENT]) && ev[start] != EV_SAME_MEASURE) start -= EVENT;
  int n = 0;
  for (int q = start; q < pos; q += EVENT)
    if (step_start(q)) ++n;
  return n;
}

// Each track keeps four words per half: 0-3 for the left, 4-7 for the right. edfield reads word 0
// as the window top and word 2 as the row.
int *saved_cursor(int t) { return tr_pos[t] + 4 * half(); }

// The returned text lies in a static buffer that the next call overwrites, so use or copy it
// before calling again.
const char *trk_dis(int row, int pos, int n) {
  static char text[128];
  text[0] = 0;
  bool bar = n < 0;
  if (bar) n = -n;
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos < 0) pos = 0;
  if (row < 1) n = 1;
  int meas = meas_no(pos);
  int step = starts_before(pos);
  bool meas_start = pos == 0 || (pos < len && (is_boundary(ev[pos - EVENT]) || ev[pos] == EV_SAME_MEASURE));
  // Key -1 keeps sharp names for text-only calls, and a rhythm track stays at 0. Otherwise the key
  // in effect at pos is used, and later key events in the loop replace it.
  int key = row < 1 ? -1 : (trrhy[track] & 0x80) ? 0 : scale_no(pos);
  for (int i = 0; i < n; ++i) {
    int r = row + i;
    // Rows past the track's end are printed empty, which wipes lines left from an earlier drawing.
    if (pos >= len) {
      text[0] = 0;
      if (row >= 1) print_line(r, "", "", 0);
      continue;
    }
    const u8 *e = ev + pos;
    char left[16];
    if (e[0] == EV_END) {
      std::memcpy(left, "            ", 13);
    } else {
      std::memcpy(left, meas_start ? fstr(meas, 5) : "     ", 5);
      std::memcpy(left + 5, step_start(pos) ? fstr(++step, 5) : "     ", 5);
      left[10] = ':';
      left[11] = 0;
    }
    if (e[0] == EV_MUSIC_KEY && key >= 0 && !(trrhy[track] & 0x80)) key = e[1];
    const char *event = event_text(pos, key);
    std::snprintf(text, sizeof text, "%s%s", left, event);
    if (row >= 1) {
      int cls = line_class(pos);
      print_line(r, left, event, cls);
      // One condition covers cursor and mark, so a line that is both gets a single bar; a second
      // call would remove it again.
      if ((bar && i == 0) || (cplen == -1 && pos == cpadd)) line_bar(r - WIN_TOP, cls);
    }
    int next = real_ad(pos, 1);
    // A same-measure line opens a measure even without a boundary before it. After a boundary the
    // number still rises only once.
    meas_start = is_boundary(e[0]) || (next < len && ev[next] == EV_SAME_MEASURE);
    if (meas_start) {
      ++meas;
      step = 0;
    }
    pos = next;
  }
  return text;
}

void line_bar(int row, int cls) {
  tcur(1, row + WIN_TOP, 11, 0);
  tcur(12, row + WIN_TOP, 26, cls);
}

void field_cursor(int row, int col, int cls) {
  static const int start[4] = {12, 20, 26, 32};
  static const int width[4] = {8, 6, 6, 6};
  // A column outside 0-3 falls back to the first field.
  if (col < 0 || col > 3) col = 0;
  tcur(start[col], row + WIN_TOP, width[col], cls);
}

void edfield(int mode) {
  if (mode <= 0) fill(0, 544, 767, 1023, 0);
  if (mode < 0) return;
  if (edit_scr == 2) {
    rhy_frame();
    return;
  }
  int b = edit_scr == 1 ? 455 : 0;
  int c = left_col();
  if (mode >= 1) fill(b, 544, b + 312, 1001, 0);
  box(b + 7, 603, b + 312, 999, 4, 0xFFFF);
  sdis(c, 556, "M:", 3, 15, 8);
  sdis(c, 572, " TR.:   MEAS:      CH.:    USED:", 32, 15, -1);
  sdis(c, 589, " MEAS STEP:NOTE K#    ST    GT   VEL", 38, 15, 14);
  const int *cur = saved_cursor(track);
  trk_free(real_ad(cur[0], cur[2]));
  trk_no();
  snsclr();
}

void trk_no() {
  int c = left_col();
  // The memo is copied as 36 bytes and terminated here, so it needs no terminator of its own.
  char memo_text[37];
  std::memcpy(memo_text, trkmemo[track], 36);
  memo_text[36] = 0;
  sdis(c + 2, 556, spadd(memo_text, 36), 36, 15, 8);
  sdis(c + 5, 572, fstr(track + 1, 2), 2, 15, 0);
  trk_no_dis();
}

void trk_free(int pos) {
  int c = left_col();
  sdis(c + 13, 572, fstr(meas_no(pos), 4), 4, 15, 0);
  sdis(c + 23, 572, chstr(channele_no(pos)), 3, 15, 0);
  // The end event is left out: 40 bytes of 4-byte events show as 9.
  sdis(c + 32, 572, fstr(trk_bytes(track) / EVENT - 1, 5), 5, 15, 0);
  trksize(-2);
}

void inmd_disp() {
  static const char *const names[6] = {"EDIT", "EDIT SOUND", "EDIT MIDI IN(Mono)", "EDIT MIDI IN(Poly)",
                                       "EDIT MIDI IN(Step)", "EDIT MIDI IN(P/St)"};
  sdis(39, 512, names[inpmode < 6 ? inpmode : 0], 18, 15, 8);
}

}  // namespace quil
