// The score of the graphics view: the track around the cursor on a treble
// and a bass staff, a step of notes or a rest per column, with bar lines,
// repeats and key signatures. The symbols are the user glyphs 0xEB9F-0xEBD4.
#include <climits>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/note_text.h"
#include "special/graphics_view.h"
#include "special/graphics_view_parts.h"

namespace quil {

namespace {

constexpr int STAFF_COLOR = 14;
constexpr int SYMBOL_COLOR = 15;
constexpr int CURSOR_COLOR = 8;
constexpr int X_END = 760;       // no step starts at or right of this
constexpr int CHORD_NOTES = 128;  // notes of one step that are drawn
constexpr int TREBLE_KEY_Y = 670, BASS_KEY_Y = 726;
constexpr int TREBLE_REST_Y = 688, BASS_REST_Y = 736;
constexpr int BAR_TOP = 680, BAR_BOTTOM = 760;

// Symbol codes by st_cv index.
constexpr int heads[12] = {0xEB9F, 0xEBA0, 0xEBA1, 0xEBA2, 0xEBA3, 0xEBA2,
                           0xEBA3, 0xEBA2, 0xEBA3, 0xEBA2, 0xEBA3, 0xEBA3};
constexpr int stems[12] = {0, 0xEBA4, 0xEBA4, 0xEBA4, 0xEBA4, 0xEBA5,
                           0xEBA5, 0xEBA6, 0xEBA6, 0xEBA7, 0xEBA7, 0xEBA8};
constexpr int rests[12] = {0xEBB3, 0xEBB4, 0xEBB5, 0xEBB6, 0xEBB7, 0xEBB8,
                           0xEBB9, 0xEBBA, 0xEBBB, 0xEBBC, 0xEBBD, 0xEBBE};
constexpr int NATURAL = 0xEBCB, FLAT = 0xEBCC, SHARP = 0xEBCD, LEDGER = 0xEBCE;
constexpr int TREBLE[3] = {0xEBCF, 0xEBD0, 0xEBD1};
constexpr int BASS[2] = {0xEBD3, 0xEBD4};

// Staff steps above C of the pitch classes.
constexpr int onp_ps[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
// Dot lines of the key accidentals below the reference line, in order.
constexpr int sharp_yp[7] = {0, 12, -4, 8, 20, 4, 16};
constexpr int flat_yp[7] = {16, 4, 20, 8, 24, 12, 28};

// Staff steps of the ledger lines between the staves and the help lines.
constexpr int LOW_LEDGERS[2] = {21, 23};
constexpr int MIDDLE_C = 35;
constexpr int HIGH_LEDGERS[2] = {47, 49};

void put(int x, int y, int code, int color) {
  char s[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
  g_print(x, y, s, color);
}

int glyph_y(int step) { return 847 - 4 * step; }

// The ledger lines a note at staff step s needs, each where the note
// standing on it would have its glyph.
void ledgers(int s, int sx) {
  for (int l : LOW_LEDGERS)
    if (s <= l) put(sx - 2, glyph_y(l), LEDGER, STAFF_COLOR);
  if (s == MIDDLE_C) put(sx - 2, glyph_y(s), LEDGER, STAFF_COLOR);
  for (int l : HIGH_LEDGERS)
    if (s >= l) put(sx - 2, glyph_y(l), LEDGER, STAFF_COLOR);
}

void frame(int flags) {
  if (flags & GRA_NO_FRAME) {
    fill(348, 590, 766, 851, 0);
  } else {
    fill(320, 590, 766, 851, 0);
    box(327, 589, 767, 852, STAFF_COLOR, 0xFFFF);
  }
  // Staves from the clefs, the help lines above and below them dashed.
  for (int y = 624; y <= 656; y += 8) {
    line_style(375, y, 767, y, STAFF_COLOR, 0xCCCC);
    line(327, y + 56, 767, y + 56, STAFF_COLOR, 0xFFFF);
    line(327, y + 104, 767, y + 104, STAFF_COLOR, 0xFFFF);
    line_style(375, y + 160, 767, y + 160, STAFF_COLOR, 0xCCCC);
  }
  for (int k = 0; k < 3; ++k) put(330, 675 + 16 * k, TREBLE[k], SYMBOL_COLOR);
  for (int k = 0; k < 2; ++k) put(330, 728 + 16 * k, BASS[k], SYMBOL_COLOR);
}

// Key signature byte key on both staves from x; none for a negative key.
void both_keys(int key, int x) {
  if (key < 0) return;
  put_sharp(key, x, TREBLE_KEY_Y);
  put_sharp(key, x, BASS_KEY_Y);
}

// The notes of one step (note numbers) and whether it sounds at all.
struct chord {
  int n = 0;
  u8 notes[CHORD_NOTES];
  void add(u8 note) {
    if (n < CHORD_NOTES) notes[n++] = note;
  }
};

// A sounding step: heads with accidentals and ledgers, then the stem above
// the highest one; a rest step: the rest on both staves.
void draw_step(const chord &c, int d, int sx, int key) {
  int s = st_cv(d);
  if (c.n == 0) {
    put(sx, TREBLE_REST_Y, rests[s], SYMBOL_COLOR);
    put(sx, BASS_REST_Y, rests[s], SYMBOL_COLOR);
    return;
  }
  int ymin = INT_MAX;
  for (int k = 0; k < c.n; ++k) {
    int n = c.notes[k];
    if (n < 10 || n > 107) continue;
    int octave = n / 12, pc = n % 12;
    int acc = key_shift(key < 0 ? 0 : key, &octave, &pc);
    int step = onp_ps[pc] + 7 * octave;
    int y = glyph_y(step);
    ledgers(step, sx);
    put(sx, y, heads[s], SYMBOL_COLOR);
    if (acc == 1) put(sx - 10, y + 4, SHARP, SYMBOL_COLOR);
    else if (acc == -1) put(sx - 10, y + 4, NATURAL, SYMBOL_COLOR);
    if (y < ymin) ymin = y;
  }
  if (ymin != INT_MAX && stems[s]) put(sx, ymin - 6, stems[s], SYMBOL_COLOR);
}

// A repeat mark at x: the line and short ticks to the right (start) or to
// the left (end).
void repeat_mark(int x, int dir) {
  line(x, BAR_TOP, x, BAR_BOTTOM, SYMBOL_COLOR, 0xFFFF);
  line(x, BAR_TOP, x + 2 * dir, BAR_TOP, SYMBOL_COLOR, 0xFFFF);
  line(x, BAR_BOTTOM, x + 2 * dir, BAR_BOTTOM, SYMBOL_COLOR, 0xFFFF);
}

void cursor_line(int x) { line(x, 592, x, 850, CURSOR_COLOR, 0xFFFF); }

}  // namespace

int st_cv(int u) {
  static const int lowest[11] = {168, 120, 84, 60, 42, 30, 21, 15, 11, 8, 5};
  for (int k = 0; k < 11; ++k)
    if (u >= lowest[k]) return k;
  return 11;
}

void put_sharp(int key, int x, int y) {
  int n = key & 7;
  bool flats = key & 8;
  for (int k = 0; k < n; ++k) put(x + 4 * k, y + (flats ? flat_yp[k] : sharp_yp[k]), flats ? FLAT : SHARP, SYMBOL_COLOR);
}

void gra_gakufu(int pos, int flags) {
  frame(flags);
  score_table.reset();
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  int i = gra_add(pos, flags);
  // The key in force at the start: the song's, or that of a key-signature
  // event earlier in the same measure. A rhythm track has none.
  bool rhythm = trrhy[track] & 0x80;
  int base = rhythm ? -1 : (bkey & 0x1F);
  int key = base;
  for (int p = i < len ? i : len - EVENT; !rhythm && p >= 0 && !is_boundary(ev[p]); p -= EVENT)
    if (ev[p] == EV_MUSIC_KEY) {
      key = ev[p + 1] & 0x1F;
      break;
    }
  both_keys(key, 348);

  chord c;
  int start = i;
  int x = VIEW_X0;
  bool cursor_done = false, cursor_pending = false;
  while (x < X_END && i < len && ev[i] != EV_END) {
    const u8 *e = ev + i;
    if (e[0] == EV_CONTINUE) {
      i += EVENT;
      continue;
    }
    int u = view_st(e);
    bool at_cursor = !cursor_done && i >= pos;
    if (e[0] < EV_MUSIC_KEY) {
      if (u != 0) score_table.add(i, x);
      if (e[0] < 0x80 && e[2] != 0 && e[3] != 0) c.add(e[0]);
      if (u == 0) {
        // A chord note: drawn with the step that its last note closes.
        if (at_cursor) cursor_pending = true, cursor_done = true;
        i += EVENT;
        continue;
      }
      int next;
      int d = view_step(i, c.n == 0, &next);
      int w = d, sx = x + d / 2 - 6, cx = x + d / 2 - 1;
      if (x == VIEW_X0 && w > 40) {
        w = first_col(w);
        sx = VIEW_X0;
        cx = 396;
      }
      if (at_cursor || cursor_pending) cursor_line(cx);
      cursor_done = cursor_done || at_cursor;
      cursor_pending = false;
      draw_step(c, d, sx, key);
      c.n = 0;
      x += w;
      i = next;
      continue;
    }
    if (at_cursor) {
      cursor_line(x + 2);
      cursor_done = true;
    }
    int w = view_mark_width(e, i == start);
    if (e[0] == EV_REPEAT_START) {
      repeat_mark(x + 3, 1);
    } else if (e[0] == EV_REPEAT_END) {
      repeat_mark(x + 3, -1);
    } else if (is_boundary(e[0])) {
      line(x + 3, BAR_TOP, x + 3, BAR_BOTTOM, STAFF_COLOR, 0xFFFF);
      key = base;
    } else if (e[0] == EV_MUSIC_KEY && !rhythm) {
      key = e[1] & 0x1F;
      if (w) both_keys(key, x);
    }
    x += w;
    i += EVENT;
  }
  score_table.add(i, x);
}

}  // namespace quil
