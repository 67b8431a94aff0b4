// The user exclusive screen: the song's eight user exclusives, each a memo
// and up to 24 bytes, edited with the keys of the track exclusive editor.
#include <cstdio>
#include <cstring>

#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/file_select.h"
#include "files/side_files.h"
#include "special/exc_draw.h"
#include "special/exc_keys.h"
#include "special/exc_send.h"
#include "special/exclusive.h"
#include "special/gs_bar.h"
#include "special/lower_page.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

constexpr int ENTRIES = 8;
constexpr int FIRST_ROW = 5;   // text row of entry 0
constexpr int MEMO_COL = 9;
constexpr int DATA_COL = 37;   // the first byte; "F0" stands 3 columns before it
constexpr int ON_LINE = 20;    // bytes that fit the first row of an entry
constexpr int INFO_ROW = FIRST_ROW + 2 * ENTRIES + 1;
constexpr int LABELS_USER = 7;

struct screen_state {
  exc_buf x[ENTRIES];
  int e = 0;         // the entry of the cursor
  bool memo = true;  // the cursor is on the memo (else on byte x[e].cur)
};
screen_state st;

char file_name[PATH_SIZE] = "";

int row_of(int e) { return FIRST_ROW + 2 * e; }

// The cell of byte k of entry e: the first row holds 20 bytes, or 19 and
// " .." when the data goes on on the second row.
void cell(int e, int k, int *col, int *row) {
  const exc_buf &x = st.x[e];
  int first = x.n <= ON_LINE ? ON_LINE : ON_LINE - 1;
  *row = row_of(e) + (k < first ? 0 : 1);
  *col = DATA_COL + 3 * (k < first ? k : k - first);
}

void place(const exc_buf &x, int *col, int *row) { cell(st.e, x.cur, col, row); }

void go_entry(int e) {
  st.e = (e + ENTRIES) % ENTRIES;
  exc_buf &x = st.x[st.e];
  if (x.cur > x.n - 1) x.cur = x.n - 1;
}

void move(exc_buf &, exc_dir dir) {
  exc_buf &x = st.x[st.e];
  switch (dir) {
    case DIR_LEFT:
      if (st.memo) {
        go_entry(st.e - 1);
        st.memo = false;
        st.x[st.e].cur = st.x[st.e].n - 1;
      } else if (x.cur == 0) {
        st.memo = true;
      } else {
        --x.cur;
      }
      break;
    case DIR_RIGHT:
      if (st.memo) {
        st.memo = false;
        x.cur = 0;
      } else if (x.cur >= x.n - 1) {
        go_entry(st.e + 1);
        st.memo = true;
      } else {
        ++x.cur;
      }
      break;
    case DIR_UP: go_entry(st.e - 1); break;
    case DIR_DOWN: go_entry(st.e + 1); break;
  }
}

void draw_entry(int e) {
  const exc_buf &x = st.x[e];
  int r = row_of(e);
  char text[97];
  std::snprintf(text, sizeof text, "%d  MEMO:%s|", e, spadd(user_exc_memo[e], 24));
  _iocs_b_putmes(3, 1, r, 33, text);
  _iocs_b_putmes(2, DATA_COL - 3, r, 2, "F0");
  // Both rows of the data cleared first.
  _iocs_b_putmes(3, DATA_COL - 1, r, 60, spadd("", 60));
  _iocs_b_putmes(3, DATA_COL - 1, r + 1, 60, spadd("", 60));
  for (int k = 0; k < x.n; ++k) {
    int col, row;
    cell(e, k, &col, &row);
    _iocs_b_putmes(exc_attr(x.d[k]), col, row, 2, exc_token(x.d[k]));
  }
  if (x.n > ON_LINE) _iocs_b_putmes(3, DATA_COL + 3 * (ON_LINE - 1), r, 2, "..");
}

void draw_info() {
  const exc_buf &x = st.x[st.e];
  char text[64];
  if (st.memo) {
    std::snprintf(text, sizeof text, " No.%d  MEMO", st.e);
  } else {
    int b = x.d[x.cur];
    std::snprintf(text, sizeof text, " No.%d  BYTE:%s", st.e, fstr(x.cur, 2));
    std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "  VALUE:%s", b <= 0x7F ? fstr(b, 3) : "---");
  }
  _iocs_b_putmes(3, 1, INFO_ROW, 40, spadd(text, 40));
}

void draw_all() {
  fill(0, 544, 767, 1023, 0);
  _iocs_b_clr_al();
  box(3, 589, 764, 999, 4, 0xFFFF);
  sdis(1, EXC_TITLE_Y, spadd(" USER DEFINE EXCLUSIVE", 94), 94, 15, 8);
  sdis(1, EXC_INFO_Y, spadd("No.  MEMO                        | DATA", 94), 94, 15, 14);
  for (int e = 0; e < ENTRIES; ++e) draw_entry(e);
  _iocs_b_putmes(3, 1, INFO_ROW + 2, 94,
                 "RET:MEMO OR INSERT  U:COPY No.  CLR:INIT  SHIFT+CLR:INIT ALL  UNDO:SEND");
  _iocs_b_putmes(3, 1, INFO_ROW + 3, 94, "F9/F10:ALL (REX)  SHIFT+F9/F10:THIS ONE (RES)  ESC:END");
  fnc_dis(LABELS_USER);
}

void cursor() {
  if (st.memo) {
    tcur(MEMO_COL, row_of(st.e), 24, 0);
    return;
  }
  int col, row;
  place(st.x[st.e], &col, &row);
  tcur(col, row, 2, 0);
}

exc_buf &buffer() { return st.x[st.e]; }
void home() {
  st.memo = false;
  st.x[st.e].cur = 0;
}
void other_key(int c, int k, int shift);

const exc_screen screen{place, move, buffer, draw_info, cursor, home, other_key};

void take_all() {
  for (int e = 0; e < ENTRIES; ++e) {
    int cur = st.x[e].cur;
    exc_from_body(st.x[e], user_exc_data[e]);
    st.x[e].cur = cur < st.x[e].n ? cur : st.x[e].n - 1;
  }
}

void edit_memo() {
  char buf[sizeof user_exc_memo[0]];
  std::memcpy(buf, user_exc_memo[st.e], sizeof buf);
  _iocs_b_locate(MEMO_COL, row_of(st.e));
  line_input(buf, sizeof buf);
  if (!es) std::memcpy(user_exc_memo[st.e], buf, sizeof buf);
}

void copy_entry() {
  int n = exc_ask_user_no();
  if (n < 0 || n == st.e) return;
  std::memcpy(user_exc_memo[st.e], user_exc_memo[n], sizeof user_exc_memo[0]);
  std::memcpy(user_exc_data[st.e], user_exc_data[n], sizeof user_exc_data[0]);
  take_all();
  st.x[st.e].cur = 0;
}

void init_entries(bool all) {
  msg(all ? "Init all exclusive data" : "Init exclusive data");
  if (yn_sel() != 1) return;
  if (all) user_exc_init();
  else user_exc_init2(st.e);
  take_all();
}

// F9 / F10: all eight as a REX file; with SHIFT the cursor's entry as a RES
// file.
void file(bool save, bool one) {
  char dir[PATH_SIZE];
  std::snprintf(dir, sizeof dir, "%s", prt_path);
  fsel(file_name, dir, (save ? FSEL_SAVE : 0) | (one ? 10u : 9u));
  if (!file_name[0]) return;
  char path[PATH_SIZE * 2];
  int len = std::snprintf(path, sizeof path, "%s%s", dir, file_name);
  if (len < 0 || len >= static_cast<int>(sizeof path)) return;
  msg(save ? "Saving Usr.Exc. file." : "Loading Usr.Exc. file.");
  int n = one ? st.e : -1;
  int r = save ? rex_save(path, n) : rex_load(path, n);
  if (r != 0) return;
  msg_clr();
  if (!(cnfflag & CNF_FSEL_MOV_OFF)) std::snprintf(prt_path, sizeof prt_path, "%s", dir);
  take_all();
}

void panel() {
  const exc_buf &x = st.x[st.e];
  if (!gs_display(x.d, x.n, false)) {
    msg("Not a GS BAR DISPLAY DATA.");
    return;
  }
  gs_pattern pat;
  dattopat(x.d, x.n, pat);
  gs_panel(exc_left_col(0), pat);
  draw_all();
}

// The keys of the entry as a whole; true when the key was one of them.
bool entry_key(int c, int k, int shift) {
  if (c == 'U') copy_entry();
  else if (k == XK_CLR) init_entries(shift & SFT_SHIFT);
  else if (k == XK_F1 + 8 || k == XK_F10) file(k == XK_F10, shift & SFT_SHIFT);
  else if (k == XK_UNDO) exc_send(st.x[st.e].d, st.x[st.e].n, 0, 0, mch[track]);
  else if (c == '@') panel();
  else if (st.memo && (k == XK_RETURN || k == XK_ENTER || c == 13)) edit_memo();
  else return false;
  return true;
}

void other_key(int c, int k, int shift) {
  int e = st.e;
  if (entry_key(c, k, shift)) {
    for (int i = 0; i < ENTRIES; ++i) draw_entry(i);
    return;
  }
  if (st.memo) return;
  exc_buf &x = st.x[e];
  exc_key_result r;
  if (c == '^') {
    dot_ed(exc_left_col(0), x);
    draw_all();
    r = EXC_KEY_CHANGED;
  } else {
    r = exc_edit_key(x, screen, c, k, shift);
  }
  if (r == EXC_KEY_CHANGED) exc_to_body(x, user_exc_data[e]);
  if (r != EXC_KEY_NONE) draw_entry(e);
}

}  // namespace

void user_exc_as(int entry) {
  page_state page = lower_page_open();
  st.e = entry >= 0 && entry < ENTRIES ? entry : 0;
  st.memo = true;
  for (auto &x : st.x) x.cur = 0;
  take_all();
  draw_all();
  exc_run(screen);
  msg_clr();
  fnc_dis(-1);
  lower_page_close(page);
}

}  // namespace quil
