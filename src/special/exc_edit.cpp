// The track exclusive editor: the data of a 0x98 event as a grid of 16
// bytes a row, written back into the track after every change.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/event_text.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "files/exc_file.h"
#include "files/file_select.h"
#include "special/exc_draw.h"
#include "special/exc_keys.h"
#include "special/exc_send.h"
#include "special/exc_track.h"
#include "special/exclusive.h"
#include "special/gs_bar.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int PER_ROW = 16;
constexpr int ROWS = EXC_MAX / PER_ROW;  // 22
constexpr int LABELS_EXCLUSIVE = 4;

struct editor {
  int pos = 0;   // the 0x98 event
  int span = 0;  // bytes of the events the editor writes: the event, its data, later heads
  int col = 41;  // first text column of the screen
  const char *read_only = nullptr;  // why the data cannot be changed
  bool changed = false;             // the track changed
  exc_buf x;
};
editor ed_x;

// The name and directory of the exclusive text files.
char file_name[PATH_SIZE] = "";

int byte_col(int col, int k) { return col + 6 + 3 * (k % PER_ROW); }
int byte_row(int k) { return EXC_FIRST_ROW + k / PER_ROW; }

void place(const exc_buf &x, int *col, int *row) {
  *col = byte_col(ed_x.col, x.cur);
  *row = byte_row(x.cur);
}

// The cursor keys move over the grid; past either end of a row or of the
// data the cursor comes back on the other side.
void move(exc_buf &x, exc_dir dir) {
  int last = x.n - 1;
  int col = x.cur % PER_ROW, last_row = last / PER_ROW;
  switch (dir) {
    case DIR_LEFT: x.cur = x.cur > 0 ? x.cur - 1 : last; break;
    case DIR_RIGHT: x.cur = x.cur < last ? x.cur + 1 : 0; break;
    case DIR_UP: x.cur = x.cur >= PER_ROW ? x.cur - PER_ROW : last_row * PER_ROW + col; break;
    case DIR_DOWN: x.cur = x.cur / PER_ROW < last_row ? x.cur + PER_ROW : col; break;
  }
  if (x.cur > last) x.cur = last;
}

void draw_bytes() {
  const exc_buf &x = ed_x.x;
  int col = ed_x.col;
  for (int r = 0; r < ROWS; ++r) {
    _iocs_b_putmes(3, col, EXC_FIRST_ROW + r, 2, hex_s(r, 2));
    _iocs_b_putmes(2, col + 3, EXC_FIRST_ROW + r, 2, r == 0 ? "F0" : "  ");
    for (int i = 0; i < PER_ROW; ++i) {
      int k = r * PER_ROW + i;
      const char *t = k < x.n ? exc_token(x.d[k]) : "  ";
      _iocs_b_putmes(k < x.n ? exc_attr(x.d[k]) : 3, byte_col(col, k), byte_row(k), 2, t);
    }
  }
}

void draw_info() {
  const exc_buf &x = ed_x.x;
  const u8 *e = trk[track] + ed_x.pos;
  char text[80];
  int b = x.d[x.cur];
  char value[8];
  std::snprintf(value, sizeof value, "%s", b <= 0x7F ? fstr(b, 3) : "---");
  std::snprintf(text, sizeof text, " GT:%s", fstr(e[2], 3));
  std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "  VE:%s", fstr(e[3], 3));
  std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "  CH.:%s  BYTE:%s", chstr(channele_no(ed_x.pos)),
                fstr(x.cur, 3));
  std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "  VALUE:%s", value);
  sdis(ed_x.col, EXC_INFO_Y, spadd(text, EXC_COLS), EXC_COLS, 15, 0);
}

void draw_screen() {
  exc_frame(ed_x.col, " TRACK EXCLUSIVE EDIT");
  char labels[EXC_COLS + 1];
  std::memset(labels, ' ', sizeof labels);
  for (int i = 0; i < PER_ROW; ++i) labels[byte_col(0, i) + 1] = hex_s(i, 1)[0];
  labels[EXC_COLS] = 0;
  sdis(ed_x.col, EXC_LABEL_Y, labels, EXC_COLS, 15, 14);
  draw_bytes();
  fnc_dis(LABELS_EXCLUSIVE);
}

void cursor() {
  int col, row;
  place(ed_x.x, &col, &row);
  tcur(col, row, 2, 0);
}

exc_buf &buffer() { return ed_x.x; }
void home() { ed_x.x.cur = 0; }
void other_key(int c, int k, int shift);

const exc_screen screen{place, move, buffer, draw_info, cursor, home, other_key};

// The data written back; on no room the data goes back to what the track
// holds.
bool write_back(const exc_buf &before) {
  exc_buf &x = ed_x.x;
  if (exc_write_back(ed_x.pos, &ed_x.span, x.d, x.n) == 0) return true;
  int cur = x.cur;
  x = before;
  x.cur = cur < x.n ? cur : x.n - 1;
  return false;
}

// Joins the directory and the chosen name; false when it does not fit.
bool full_name(char *out, int size, const char *dir) {
  int n = std::snprintf(out, static_cast<std::size_t>(size), "%s%s", dir, file_name);
  return n >= 0 && n < size;
}

bool choose(unsigned kind, char *path, int size) {
  char dir[PATH_SIZE];
  std::snprintf(dir, sizeof dir, "%s", prt_path);
  fsel(file_name, dir, kind);
  if (!file_name[0] || !full_name(path, size, dir)) return false;
  if (!(cnfflag & CNF_FSEL_MOV_OFF)) std::snprintf(prt_path, sizeof prt_path, "%s", dir);
  return true;
}

exc_key_result load() {
  char path[PATH_SIZE * 2];
  if (!choose(8, path, sizeof path)) return EXC_KEY_SAME;
  msg("Loading Exclusive file.");
  static u8 data[EXC_MAX];
  int n = exc_load(path, data);
  if (n < 0) return EXC_KEY_SAME;
  msg_clr();
  exc_take(ed_x.x, data, n);
  ed_x.x.cur = 0;
  return EXC_KEY_CHANGED;
}

void save() {
  char path[PATH_SIZE * 2];
  if (!choose(FSEL_SAVE | 8, path, sizeof path)) return;
  msg("Saving Exclusive.");
  if (exc_save(path, ed_x.x.d, ed_x.x.n) == 0) msg_clr();
}

exc_key_result user_copy() {
  int n = exc_ask_user_no();
  if (n < 0) return EXC_KEY_SAME;
  exc_buf u;
  exc_from_body(u, user_exc_data[n]);
  exc_take(ed_x.x, u.d, u.n);
  ed_x.x.cur = 0;
  return EXC_KEY_CHANGED;
}

exc_key_result bar_display() {
  exc_buf before = ed_x.x;
  dot_ed(ed_x.col, ed_x.x);
  draw_screen();
  exc_buf &x = ed_x.x;
  bool same = x.n == before.n && std::memcmp(x.d, before.d, static_cast<std::size_t>(x.n)) == 0;
  return same ? EXC_KEY_SAME : EXC_KEY_CHANGED;
}

void panel() {
  const exc_buf &x = ed_x.x;
  if (!gs_display(x.d, x.n, false)) {
    msg("Not a GS BAR DISPLAY DATA.");
    return;
  }
  gs_pattern pat;
  dattopat(x.d, x.n, pat);
  gs_panel(ed_x.col, pat);
  draw_screen();
}

// The panel data a player that shares the work area reported, until a key
// is pressed; nothing when there is none.
void panel_answer() {
  if (!rcd || !(rcd->panel_flags[1] | rcd->panel_flags[2] | rcd->panel_flags[3])) return;
  exc_frame(ed_x.col, " GS PANEL");
  char text[EXC_COLS + 1];
  const u8 *rows[2] = {rcd->panel_text1, rcd->panel_text2};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 16; ++k) text[k] = rows[i][k] >= 0x20 && rows[i][k] <= 0x7E ? static_cast<char>(rows[i][k]) : ' ';
    text[16] = 0;
    if (rcd->panel_flags[1 + i]) _iocs_b_putmes(3, ed_x.col + 2, EXC_FIRST_ROW + i, 16, text);
  }
  if (rcd->panel_flags[3]) {
    int n = 0;
    for (int k = 0; k < 18; ++k) n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%s ", hex_s(rcd->panel_dots[k], 2));
    _iocs_b_putmes(3, ed_x.col + 2, EXC_FIRST_ROW + 3, EXC_COLS - 2, text);
  }
  rcd->panel_flags[1] = rcd->panel_flags[2] = rcd->panel_flags[3] = 0;
  int shift = 0;
  key_code_wait(&shift);
  draw_screen();
}

void send(bool answer) {
  const u8 *e = trk[track] + ed_x.pos;
  exc_send(ed_x.x.d, ed_x.x.n, e[2], e[3], channele_no(ed_x.pos));
  if (answer) panel_answer();
}

// Keys that change the data; the result of the key.
exc_key_result change_key(int c, int k, int shift) {
  if (k == XK_F1 + 8) return load();
  if (c == '^') return bar_display();
  if (c == 'U') return user_copy();
  return exc_edit_key(ed_x.x, screen, c, k, shift);
}

void other_key(int c, int k, int shift) {
  editor &e = ed_x;
  if (k == XK_UNDO) return send(shift & SFT_SHIFT);
  if (c == '@') return panel();
  if (k == XK_F10) return e.read_only ? msg(e.read_only) : save();
  if (e.read_only) return msg(e.read_only);
  exc_buf before = e.x;
  exc_key_result r = change_key(c, k, shift);
  if (r == EXC_KEY_CHANGED && write_back(before)) e.changed = true;
  if (r != EXC_KEY_NONE) draw_bytes();
}

}  // namespace

int exc_edit(int pos, int row) {
  editor &e = ed_x;
  e.pos = pos;
  exc_clear(e.x, EXC_MAX);
  exc_chain_state state = exc_chain_read(pos, e.x, &e.span);
  e.read_only = state == CHAIN_TOO_LONG ? "Too many data." : state == CHAIN_EXTRA ? "Bytes after F7: read only." : nullptr;
  int half = edit_scr;
  if (row >= 0) tcur(1, row, 37, 0);
  e.col = exc_left_col(half);
  edit_scr = 0;
  cons_md(0);
  draw_screen();
  if (e.read_only) msg(e.read_only);
  e.changed = false;
  exc_run(screen);
  edit_scr = half;
  noed_cls();
  noed_cls_t();
  cons_md(1);
  if (row >= 0) tcur(1, row, 37, 0);
  if (e.changed) {
    trk_cluc();
    if (cplen < 0) cplen = 0;  // the mark does not survive a change of the track
  }
  return e.changed ? 1 : 0;
}

}  // namespace quil
