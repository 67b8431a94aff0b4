// Cursor and window movement of the track editor, and its key reader.
#include <cstring>

#include "console/iocs.h"
#include "console/key_calls.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"

namespace quil {

ed_cursor ed;
int ed_shift = 0;

u8 *ed_ev(int pos) { return trk[track] + pos; }

int ed_end() {
  int e = trk_bytes(track) - EVENT;
  return e < 0 ? 0 : e;
}

int ed_cursor::pos() const {
  int p = real_ad(top, row);
  int e = ed_end();
  return p > e ? e : p;
}

bool ed_fix_top() {
  int e = ed_end();
  int top = ed.top < 0 || ed.top > e ? e : line_start(ed.top);
  int row = ed.row < 0 ? 0 : ed.row > WIN_ROWS - 1 ? WIN_ROWS - 1 : ed.row;
  // Rows below the end event hold nothing: the cursor goes up to it.
  if (real_ad(top, row) > e) row = real_cy(top, e);
  bool moved = top != ed.top || row != ed.row;
  ed.top = top;
  ed.row = row;
  return moved;
}

void ed_redraw(int from) {
  if (from < 0) from = 0;
  if (from > WIN_ROWS - 1) return;
  trk_dis(WIN_TOP + from, real_ad(ed.top, from), WIN_ROWS - from);
}

void ed_place(int p, int row) {
  int e = ed_end();
  p = p < 0 || p > e ? e : line_start(p);
  if (row < 0) row = 0;
  if (row > WIN_ROWS - 1) row = WIN_ROWS - 1;
  ed.top = real_po(p, row);
  ed.row = real_cy(ed.top, p);
  ed_redraw();
}

int padjust(int *top, int n) {
  int e = ed_end();
  int target = *top < 0 || *top > e ? e : line_start(*top);
  if (trk_bytes(track) < 100) n = WIN_ROWS - 1;
  *top = real_po(target, n);
  int row = real_cy(*top, target);
  trk_dis(WIN_TOP, *top, WIN_ROWS);
  return row;
}

void cur_up(int *top, int *row) {
  if (*row > 0) {
    --*row;
  } else if (*top > 0) {
    *top = real_po(*top, 1);
    trk_dis(WIN_TOP, *top, WIN_ROWS);
  }
}

void cur_down(int *top, int *row) {
  int p = real_ad(*top, *row);
  if (p >= ed_end()) return;
  if (*row < WIN_ROWS - 1) {
    ++*row;
  } else {
    *top = real_ad(*top, 1);
    trk_dis(WIN_TOP, *top, WIN_ROWS);
  }
}

// The window moves one line towards the track start; the cursor stays on
// its line while it stays in the window.
void roll_up(int *top, int *row) {
  if (*top > 0) {
    *top = real_po(*top, 1);
    if (*row < WIN_ROWS - 1) ++*row;
    trk_dis(WIN_TOP, *top, WIN_ROWS);
  }
  snsclr();
}

// The window moves one line towards the track end.
void roll_down(int *top, int *row) {
  if (*top < ed_end()) {
    *top = real_ad(*top, 1);
    if (*row > 0) --*row;
    trk_dis(WIN_TOP, *top, WIN_ROWS);
  }
  snsclr();
}

void field_left() {
  if (ed.col > 0) {
    --ed.col;
  } else if (ed.pos() > 0) {
    cur_up(&ed.top, &ed.row);
    ed.col = 3;
  }
}

void field_right() {
  if (ed.col < 3) {
    ++ed.col;
  } else if (ed.pos() < ed_end()) {
    cur_down(&ed.top, &ed.row);
    ed.col = 0;
  }
}

bool ed_modifier(int code) {
  if (code < 0x7000) return false;
  // Modifier events, pressed (0x70-0x73) and released (0xF0-0xF3).
  int k = (code >> 8) & 0xFF;
  int bit = 1 << (k & 3);
  if (k & 0x80) ed_shift &= ~bit;
  else ed_shift |= bit;
  // The label bar follows SHIFT.
  if (bit == SFT_SHIFT) fnc_dis(ed_shift & SFT_SHIFT ? 1 : 0);
  return true;
}

int ed_key() {
  for (;;) {
    int code = _iocs_b_keyinp();
    if (ed_modifier(code)) continue;
    if (code) return code;
  }
}

void ed_sync_shift() { ed_shift = _iocs_b_sftsns() & 15; }

int ed_number_field(int col, int value, int mode) {
  _iocs_b_locate(col, ed.row + WIN_TOP);
  int v = vinput(value, mode);
  ed_sync_shift();
  return v;
}

void ed_text_field(int col, char *buf, int mode) {
  _iocs_b_locate(col, ed.row + WIN_TOP);
  sinput(buf, mode);
  ed_sync_shift();
}

}  // namespace quil
