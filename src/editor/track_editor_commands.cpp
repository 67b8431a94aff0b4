// The track editor's inserting, deleting, copying and undo keys.
#include <cstring>

#include "console/iocs.h"
#include "console/key_tables.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "midi/midi_input.h"
#include "midi/module_control.h"
#include "song/song_screen.h"
#include "special/exclusive.h"
#include "special/part_assign.h"
#include "special/stgt_assign.h"
#include "transform/same_shift.h"
#include "ui/scale_select.h"
#include "ui/toolkit_help.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int LINE_BUFFER = 1020;  // bytes of the line buffer
constexpr int DOUBLE_MAX = 4096;   // longest line DOUBLE copies

int cpcy = 0;  // window row of the mark


// After an inserted line the cursor moves down so that it stays on its line.
void inserted() {
  ed_changed();
  cur_down(&ed.top, &ed.row);
}

// Inserts one event at the cursor; 0, or -1 when there is no room.
int insert_event(u8 code, u8 b1 = 0, u8 b2 = 0, u8 b3 = 0) {
  const u8 e[4] = {code, b1, b2, b3};
  int pos = ed.pos();
  if (ed_insert(pos, e, EVENT) != 0) return -1;
  trk_cluc();
  if (cplen < 0) cplen = 0;
  ed_redraw(0);
  return 0;
}

void repeat_end() {
  ed_backup();
  if (insert_event(EV_REPEAT_END) != 0) return;
  int v = ed_number_field(22, 0, 0x903);
  if (es) {
    ed_restore();
    ed_changed();
    return;
  }
  if (v < 0) v = 0;
  ed_ev(ed.pos())[1] = static_cast<u8>(v > 255 ? 255 : v);
  inserted();
}

void music_key() {
  msg("Music Key");
  int pos = ed.pos();
  u8 *e = ed_ev(pos);
  if (e[0] == EV_MUSIC_KEY) {
    int k = scale_sel(22, ed.row + WIN_TOP, e[1]);
    ed_sync_shift();
    msg_clr();
    if (k >= 0) ed_ev(pos)[1] = static_cast<u8>(k);
    ed_changed();
    return;
  }
  ed_backup();
  if (insert_event(EV_MUSIC_KEY, static_cast<u8>(bkey & 0x1F)) != 0) return;
  int k = scale_sel(22, ed.row + WIN_TOP, bkey);
  ed_sync_shift();
  msg_clr();
  if (k < 0) {
    ed_restore();
    ed_changed();
    return;
  }
  ed_ev(ed.pos())[1] = static_cast<u8>(k);
  inserted();
}

void same_measure() {
  ed_backup();
  if (insert_event(EV_SAME_MEASURE) != 0) return;
  msg("SAME MEAS");
  char buf[8] = "";
  int v = same_ask(ed.pos(), 22, 0x903, buf);
  msg_clr();
  if (!v) {
    ed_restore();
    ed_changed();
    return;
  }
  same_set(ed_ev(ed.pos()), v);
  inserted();
}

void double_line() {
  static u8 line[DOUBLE_MAX];
  int pos = ed.pos();
  if (pos >= ed_end()) return;
  int n = line_len(pos);
  if (n > DOUBLE_MAX) {
    msg("The line is too long to copy.");
    return;
  }
  std::memcpy(line, ed_ev(pos), static_cast<std::size_t>(n));
  if (ed_insert(pos, line, n) != 0) return;
  inserted();
}

void delete_line() {
  int pos = ed.pos();
  u8 code = ed_ev(pos)[0];
  if (pos >= ed_end() || code == EV_END || code == EV_CONTINUE) return;
  int n = line_len(pos);
  if (n > LINE_BUFFER) {
    msg("The line is too long for the line buffer.");
    return;
  }
  u8 line[LINE_BUFFER];
  std::memcpy(line, ed_ev(pos), static_cast<std::size_t>(n));
  if (ed_delete(pos, n) != 0) return;
  std::memcpy(lcbuf, line, static_cast<std::size_t>(n));
  lcbuf[1024] = static_cast<u8>(n / EVENT - 1);
  ed_changed();
}

void insert_line_buffer() {
  if (lcbuf[0] == 0xFF || lcbuf[0] == EV_END) return;
  int n = (lcbuf[1024] + 1) * EVENT;
  int pos = ed.pos();
  if (ed_insert(pos, lcbuf, n) != 0) return;
  same_check(pos, n);
  inserted();
}

// The range between mark and cursor: its start and length.
int range(int *start) {
  int pos = ed.pos();
  int a = cpadd < pos ? cpadd : pos, b = cpadd < pos ? pos : cpadd;
  *start = a;
  return b - a;
}

bool copy_range() {
  if (cplen != -1 || ed.pos() == cpadd) return false;
  int a;
  int len = range(&a);
  cpybuf_set(track, a, len);
  if (cpleng >= EVENT && cpbuf[cpleng - EVENT] == EV_END) cpleng -= EVENT;
  cplen = len;
  return true;
}

void delete_range() {
  int a;
  int len = range(&a);
  if (!copy_range()) return;
  ed_redraw();
  if (len <= 0) return;
  undobuf(0);
  u8 *ev = trk[track];
  int tl = trk_bytes(track);
  const u8 *prev = a > 0 ? ev + a - EVENT : nullptr;
  const u8 *next = a + len < tl ? ev + a + len : nullptr;
  int n = meas_shift(prev, ev + a, len, next);
  // A reference that closed the run before the range stays as a measure end.
  bool keep_end = prev && prev[0] <= EV_LAST_INNER && ev[a] == EV_SAME_MEASURE;
  if (keep_end) {
    const u8 fd[4] = {EV_MEASURE_END, 0, 0, 0};
    n -= meas_shift(prev, fd, EVENT, next);
  }
  if (n > 0 && same_shift(a, 1, n) != 0) return;
  ev = trk[track];
  if (keep_end) {
    ev[a] = EV_MEASURE_END;
    ev[a + 1] = ev[a + 2] = ev[a + 3] = 0;
    a += EVENT;
    len -= EVENT;
  }
  trk_delete(a, len);
  trk_cluc();
  if (keep_end) a -= EVENT;
  ed_place(a, cpcy);
}

void paste(bool reversed) {
  if (cpleng <= 0) return;
  undobuf(0);
  int pos = ed.pos();
  if (ed_insert(pos, cpbuf, cpleng) != 0) return;
  if (reversed) dat_rev(track, pos, cpleng);
  trk_cluc();
  same_check(pos, cpleng);
  ed_changed();
}

// c-V: the measure a same-measure line refers to, shown in the other half.
void same_view() {
  static int table[MEASURE_TABLE];
  int pos = ed.pos();
  const u8 *e = ed_ev(pos);
  if (e[0] != EV_SAME_MEASURE) return;
  int k = add_set(track, table, MEASURE_TABLE);
  int m = same_index(e);
  if (m >= k || m >= MEASURE_TABLE || table[m] >= ed_end()) return;
  int start = table[m];
  ed_view_off();
  int own = edit_scr;
  edit_scr = own == 1 ? 0 : 1;
  cons_md(1);
  edfield(1);
  sdis(edit_scr == 1 ? 57 : 1, 556, " --- SAME MEAS VIEW ---", 38, 15, 14);
  int lines = 0;
  for (int p = start, stop = start + meas_len(start); p < stop && lines < WIN_ROWS; p = real_ad(p, 1)) ++lines;
  if (lines > 0) trk_dis(WIN_TOP + (WIN_ROWS - 1 - lines) / 2, start, lines);
  tg_copy(edit_scr == 1 ? 1 : 0);
  edit_scr = own;
  cons_md(1);
  _iocs_b_clr_al();
  ed_redraw();
}

// The editor's screen after the help viewer used the whole lower page:
// the banner with the sizes and the input mode, the frame and the window.
void rebuild_screen() {
  _iocs_b_clr_al();
  logo(512);
  inmd_disp();
  edfield(1);
  ed_redraw();
}

// "_" and "\\": the exclusive editor on a track exclusive line. "_" on
// another line, or with SHIFT, first inserts a new one, which is removed
// again when it gets no data.
void exclusive_line(bool insert) {
  int pos = ed.pos();
  if (!insert) {
    if (ed_ev(pos)[0] == EV_TR_EXCLU && exc_edit(pos, ed.row + WIN_TOP)) ed_changed();
    return;
  }
  if (insert_event(EV_TR_EXCLU) != 0) return;
  pos = ed.pos();
  exc_edit(pos, ed.row + WIN_TOP);
  if (pos + EVENT < trk_bytes(track) && ed_ev(pos + EVENT)[0] == EV_CONTINUE) {
    inserted();
    return;
  }
  ed_delete(pos, EVENT);
  ed_changed();
}

// "?": the user exclusive screen on the user exclusive of the cursor line;
// it uses the whole lower page.
void user_exclusives() {
  int code = ed_ev(ed.pos())[0];
  user_exc_as(code >= EV_USER_EXC && code < EV_USER_EXC + 8 ? code - EV_USER_EXC : 0);
  ed_sync_shift();
  rebuild_screen();
}

void mark() {
  if (cplen == -1) {
    cplen = 0;
    ed_redraw();
    return;
  }
  cpadd = ed.pos();
  cplen = -1;
  cpcy = ed.row;
  ed_redraw(ed.row);
}

}  // namespace

int ed_edit_key(int, int c, int k) {
  int s = ed_shift;
  if (c == '*' && !(s & SFT_OPT1)) {
    if (insert_event(EV_MEASURE_END) == 0) inserted();
  } else if (c == '[') {
    if (insert_event(EV_REPEAT_START) == 0) inserted();
  } else if (c == ']') {
    repeat_end();
  } else if (c == 'K') {
    music_key();
  } else if (k == XK_CARET && c == '^' && !(s & SFT_CTRL)) {
    same_measure();
  } else if (k == XK_CARET) {
    // CTRL: the expansion of the references is an editor utility
    // (track_utilities.cpp).
  } else if (k == XK_F10 && !(s & (SFT_SHIFT | SFT_OPT1))) {
    double_line();
  } else if (k == XK_DEL || c == 25) {
    delete_line();
  } else if (k == XK_BS || c == 8) {
    if (ed.pos() > 0) {
      cur_up(&ed.top, &ed.row);
      delete_line();
    }
  } else if (k == XK_UNDO || (c == 12 && k != XK_CLR)) {
    insert_line_buffer();
  } else if (k == XK_F1 + 5 && !(s & SFT_OPT1)) {
    if (s & SFT_SHIFT) {
      undobuf(0);
      msg("Set undo buffer");
    } else {
      mark();
    }
  } else if (k == XK_F1 + 6 && !(s & SFT_OPT1)) {
    if (s & SFT_SHIFT) {
      undobuf(1);
      trk_cluc();
      if (cplen < 0) cplen = 0;
      // The window top kept its byte offset, which in the other version
      // of the track may lie inside a line.
      if (ed.top > ed_end() || real_ad(ed.top, ed.row) > ed_end()) ed_place(ed_end(), 18);
      else {
        ed.top = line_start(ed.top);
        ed_redraw();
      }
    } else {
      delete_range();
    }
  } else if (k == XK_F1 + 7 && !(s & SFT_OPT1)) {
    if (copy_range()) ed_redraw();
  } else if (k == XK_F1 + 8 && !(s & SFT_OPT1)) {
    paste(s & SFT_SHIFT);
  } else if (c == ':') {
    inpmode = static_cast<u8>((inpmode + 1) % 6);
    inmd_disp();
    midi_clr();
  } else if (k == XK_HELP) {
    // Without a help file its message stays and the screen is left alone.
    if (help() == 0) rebuild_screen();
    ed_sync_shift();
  } else if (c == 22) {
    same_view();
  } else if (c == '_' || c == '\\') {
    bool on_exclusive = ed_ev(ed.pos())[0] == EV_TR_EXCLU;
    exclusive_line(c == '_' && (!on_exclusive || (s & SFT_SHIFT)));
  } else if (c == '?') {
    user_exclusives();
  } else if (c == '{' || c == '}') {
    // The part assignment and the function keys' presets.
    if (c == '{') part_as();
    else stgt_as();
    ed_sync_shift();
    rebuild_screen();
  } else if (c == 'Z') {
    timtra();
  } else {
    return 0;
  }
  return 1;
}

}  // namespace quil
