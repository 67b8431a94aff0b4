// The exclusive view of the track editor's graphics: the message of the
// exclusive line at the cursor, read-only.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "special/exc_draw.h"
#include "special/exclusive.h"
#include "special/gs_bar.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int PER_ROW = 16;
constexpr int ROWS = 23;
constexpr int SHOWN = PER_ROW * ROWS;

// The bytes shown for the event at pos: for 0x98 its continuation bytes up
// to the first F7, for a user exclusive its body up to its F7 and an F7.
int bytes_of(int pos, u8 *out) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  int code = ev[pos];
  int n = 0;
  if (code == EV_TR_EXCLU) {
    for (int p = pos + EVENT; p + EVENT <= len && ev[p] == EV_CONTINUE && n < SHOWN; p += EVENT)
      for (int k = 2; k < 4 && n < SHOWN; ++k) {
        out[n++] = ev[p + k];
        if (ev[p + k] == EXC_F7) return n;
      }
    return n;
  }
  const u8 *body = user_exc_data[code - EV_USER_EXC];
  while (n < 24 && body[n] != EXC_F7) out[n] = body[n], ++n;
  out[n++] = EXC_F7;
  return n;
}

// Graphics colours of the bytes: placeholders 1, other values from 0x80 up
// 9, the rest 3.
int color_of(int b) { return b >= EXC_GT && b <= EXC_SS ? 1 : b >= 0x80 ? 9 : 3; }

int y_of(int row) { return 512 + 16 * (EXC_FIRST_ROW + row); }

// The frame of the GS panel below the bytes (its contents are not drawn).
void panel_frame(int col, int rows) {
  int y0 = y_of(rows + 1), x0 = col * 8;
  int y1 = y0 + 16 * (GS_DOTS + 2) - 1, x1 = x0 + 8 * (2 * GS_DOTS + 6) - 1;
  if (y1 > 999) y1 = 999;
  fill(x0, y0, x1, y1, 0);
  box(x0, y0, x1, y1, 14, 0xFFFF);
  box(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 14, 0xFFFF);
}

}  // namespace

void exc_view(int pos) {
  if (pos < 0 || pos >= trk_bytes(track)) return;
  int code = trk[track][pos];
  if (code < EV_USER_EXC || code > EV_TR_EXCLU) return;
  static u8 d[SHOWN];
  int n = bytes_of(pos, d);
  char title[80];
  if (code == EV_TR_EXCLU) {
    std::snprintf(title, sizeof title, " Track Exclusive View");
  } else {
    int u = code - EV_USER_EXC;
    std::snprintf(title, sizeof title, " User Exclusive View[%d] %s", u + 1, user_exc_memo[u]);
  }
  int col = exc_left_col(edit_scr);
  int x0 = col * 8 - 8, x1 = (col + EXC_COLS + 1) * 8 - 1;
  if (x0 < 0) x0 = 0;
  if (x1 > 767) x1 = 767;
  fill(x0, 544, x1, 1001, 0);
  sdis(col, EXC_TITLE_Y, spadd(title, EXC_COLS), EXC_COLS, 15, 8);
  char labels[EXC_COLS + 1];
  std::memset(labels, ' ', sizeof labels);
  for (int i = 0; i < PER_ROW; ++i) labels[7 + 3 * i] = hex_s(i, 1)[0];
  labels[EXC_COLS] = 0;
  sdis(col, EXC_LABEL_Y, labels, EXC_COLS, 15, 14);
  int rows = 0;
  for (int r = 0; r < ROWS && r * PER_ROW < n; ++r, ++rows) {
    g_print(col * 8, y_of(r), hex_s(r, 2), 3);
    if (r == 0) g_print((col + 3) * 8, y_of(r), "F0", 9);
    for (int i = 0; i < PER_ROW && r * PER_ROW + i < n; ++i) {
      int b = d[r * PER_ROW + i];
      g_print((col + 6 + 3 * i) * 8, y_of(r), exc_token(b), color_of(b));
    }
  }
  if (n >= GS_HEAD && gs_display(d, n, false)) panel_frame(col, rows);
}

}  // namespace quil
