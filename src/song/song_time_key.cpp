// The TIME&KEY editor: tempo, time base, play bias, key and beat of the song.
#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/note_text.h"
#include "core/song_store.h"
#include "song/song_screen.h"
#include "ui/scale_select.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

enum field : int { F_TEMPO, F_TBASE, F_BIAS, F_KEY, F_BEAT };

field at(int row, int col) {
  static const field rows[4] = {F_TEMPO, F_BIAS, F_KEY, F_BEAT};
  return row == 0 && col ? F_TBASE : rows[row & 3];
}

const int tbase_list[] = {48, 60, 80, 96, 120, 160, 192, 240, 384, 480};

int bias_value() { return pbias >= 128 ? pbias - 256 : pbias; }

int get_tempo() { return mtempo; }
int get_tbase() { return tbase; }
int get_key() { return bkey; }
int get_beat() { return beat1; }
void set_tempo(int v) { mtempo = v; }
void set_tbase(int v) { tbase = v; }
void set_bias(int v) { pbias = v & 0xFF; }
void set_key(int v) { bkey = v; }
void set_beat(int v) { beat1 = beat2 = v; }

// The next larger (dir 1) or smaller (dir -1) time base of the list, or the
// same one at its end.
int tbase_step(int v, int dir) {
  int next = v;
  for (int t : tbase_list)
    if (dir > 0 ? t > v && next == v : t < v) next = t;
  return next;
}

// One field of the editor: its rcp_dat2 type, where a typed number goes
// (column, row, digits), the range it is accepted in, the small and SHIFT
// steps, whether a step beyond the range is capped (else not made), and
// its default.
struct tk_field {
  int type;
  int col, row, digits;
  int lo, hi;
  int step, big;
  bool capped;
  int def;
  int (*get)();
  void (*set)(int);
};

const tk_field fields[] = {
    {3, 25, 6, 3, 8, 255, 1, 10, true, 120, get_tempo, set_tempo},
    {7, 45, 6, 3, 48, 480, 0, 0, false, 48, get_tbase, set_tbase},
    {4, 25, 7, 3, -36, 36, 1, 12, false, 0, bias_value, set_bias},
    {5, 20, 8, 0, 0, 31, 1, 1, false, 0, get_key, set_key},
    {6, 22, 9, 2, 1, 32, 0, 0, false, 4, get_beat, set_beat},
};

// A number typed at (col, row) with width digits, starting from start.
int ask_number(int col, int row, int start, int width) {
  _iocs_b_locate(col, row);
  int v = vinput(start, width);
  _iocs_b_locate(0, 2);
  _iocs_b_clr_ed();
  return v;
}

// Typed input for field f; start is the value the field starts from.
// Input outside the range, or ended with ESC, leaves the value.
void enter(field f, int start) {
  const tk_field &d = fields[f];
  if (f == F_KEY) {
    int k = scale_sel(d.col, d.row, bkey);
    _iocs_b_locate(0, 2);
    _iocs_b_clr_ed();
    if (k >= 0) bkey = k;
    return;
  }
  int v = ask_number(d.col, d.row, start, d.digits);
  if (es) return;
  if (f != F_BEAT) {
    if (v >= d.lo && v <= d.hi) d.set(v);
    return;
  }
  // The denominator is always asked after the numerator.
  if (v >= d.lo && v <= d.hi) beat1 = v;
  rcp_dat2(d.type, 1);
  int den = ask_number(26, 9, beat2, 2);
  if (!es && den >= 2 && den <= 8) beat2 = den;
}

// Raises (dir 1) or lowers (dir -1) field f; big is SHIFT.
void step(field f, int dir, bool big) {
  const tk_field &d = fields[f];
  if (f == F_TBASE) return d.set(tbase_step(tbase, dir));
  if (f == F_KEY) return d.set((bkey + dir + 32) & 31);
  if (!d.step) return;
  int v = d.get() + dir * (big ? d.big : d.step);
  if (d.capped) d.set(v > d.hi ? d.hi : v < d.lo ? d.lo : v);
  else if (v >= d.lo && v <= d.hi) d.set(v);
}

}  // namespace

void beat_set() {
  int row = 0, col = 0;
  for (;;) {
    field f = at(row, col);
    const int type = fields[f].type;
    rcp_dat2(type, 1);
    int code = inkey3();
    bool big = (code >> 8) & SFT_SHIFT;
    int c = code & 0xFF;
    if (c == CH_ESC) {
      rcp_dat2(type, 0);
      return;
    }
    if (c == CH_UP) row = row == 0 ? 3 : row - 1;
    else if (c == CH_DOWN) row = row == 3 ? 0 : row + 1;
    else if ((c == CH_LEFT || c == CH_RIGHT) && row == 0) col ^= 1;
    else if (c == 0x0B) row = 0;  // HOME
    else if (c == CH_RETURN) enter(f, fields[f].get());
    else if (c >= '0' && c <= '9') enter(f, c - '0');
    else if (c == '+' || c == '>' || c == '.') step(f, 1, big);
    else if (c == '-' || c == '<' || c == ',') step(f, -1, big);
    else if (c == ' ') fields[f].set(fields[f].def);
    rcp_dat2(type, 0);
  }
}

}  // namespace quil
