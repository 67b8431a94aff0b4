/*
 * Draws the rows of the track list, either a whole row or one cell of it. trk_lin finds the dot
 * row with track_row_y, skips tracks scrolled out of view, and passes each cell to draw_cell,
 * which takes its text from cell_text and its place from cells. The scroll position is the shared
 * btrack.
 */
#include "song/track_rows.h"

#include <cstdio>

#include "core/event_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "song/track_sizes.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int SHOWN = 18;

struct cell {
  int col, width;
};
const cell cells[6] = {{16, 4}, {21, 3}, {25, 3}, {29, 3}, {33, 3}, {37, 36}};

const char *cell_text(int t, int column) {
  switch (column) {
    case 0: return trmod_text(trmod[t]);
    case 1: return chstr(mch[t]);
    case 2: return fstr(static_cast<s8>(trst[t]), 3);
    case 3: return trkey_text(trkey[t]);
    case 4: return trrhy_text(trrhy[t]);
    default: return trkmemo[t];
  }
}

void draw_cell(int t, int column, int kind, int y) {
  int fg = 15, bg = kind == 2 ? -1 : 0;
  if (column == 0) {
    // The mode shows in its own colour, or on it when reversed.
    int c = trmod_color(trmod[t]);
    if (kind == 1) {
      fg = 0;
      bg = c;
    } else {
      fg = c;
    }
  } else if (kind == 1) {
    fg = 0;
    bg = 15;
  }
  const cell &c = cells[column];
  sdis2(c.col, y, spadd(cell_text(t, column), c.width), c.width, fg, bg);
}

}  // namespace

// With btrack 5, track 7 is at 192 + 16 * 2 = 224; -1 means the track is not on screen.
int track_row_y(int t) {
  if (t < btrack || t >= btrack + SHOWN || t < 0 || t >= TRACKS) return -1;
  return 192 + 16 * (t - btrack);
}

const char *trmod_text(int mode) {
  static const char *const names[4] = {"Play", "Mute", " Mix", " Rec"};
  return names[mode & 3];
}

int trmod_color(int mode) {
  static const int colors[4] = {3, 2, 1, 6};
  return colors[mode & 3];
}

// The low seven bits are a signed number: 12 gives " 12", while 124 gives 124 - 128 = -4. The
// number is in a static buffer that the next call reuses.
const char *trkey_text(int key) {
  static char buf[8];
  // Any byte with bit 7 set means no key shift.
  if (key & 0x80) return "OFF";
  int v = key & 0x7F;
  if (v >= 64) v -= 128;
  std::snprintf(buf, sizeof buf, "%3d", v);
  return buf;
}

const char *trrhy_text(int rhy) {
  if (!(rhy & 0x80)) return "OFF";
  return rhy == 0x80 ? "ON " : "ON+";
}

// Column -1 draws the whole row, 0 to 5 a single cell; other values do nothing.
void trk_lin(int t, int column, int kind) {
  int y = track_row_y(t);
  if (y < 0) return;
  if (column >= 0 && column < 6) {
    draw_cell(t, column, kind, y);
    return;
  }
  if (column != -1) return;
  vdis2(13, y, t + 1, 2, 15, kind == 2 ? -1 : 8);
  for (int c = 0; c < 6; ++c) draw_cell(t, c, kind, y);
  // Without a background the caller draws the sizes of all rows at once.
  if (kind != 2) trksize(t);
}

}  // namespace quil
