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

// rcp_dat2 field types of the editor's fields.
int field_type(field f) {
  static const int types[] = {3, 7, 4, 5, 6};
  return types[f];
}

field at(int row, int col) {
  switch (row) {
    case 0: return col ? F_TBASE : F_TEMPO;
    case 1: return F_BIAS;
    case 2: return F_KEY;
    default: return F_BEAT;
  }
}

const int tbase_list[] = {48, 60, 80, 96, 120, 160, 192, 240, 384, 480};

int bias_value() { return pbias >= 128 ? pbias - 256 : pbias; }
void set_bias(int v) { pbias = v & 0xFF; }

// A number typed at (col, row) with width digits, starting from start.
int ask_number(int col, int row, int start, int width) {
  _iocs_b_locate(col, row);
  int v = vinput(start, width);
  _iocs_b_locate(0, 2);
  _iocs_b_clr_ed();
  return v;
}

// Typed input for field f; start is the value the field starts from.
void enter(field f, int start) {
  switch (f) {
    case F_TEMPO: {
      int v = ask_number(25, 6, start, 3);
      if (!es && v >= 8 && v <= 255) mtempo = v;
      break;
    }
    case F_TBASE: {
      int v = ask_number(45, 6, start, 3);
      if (!es && v >= 48 && v <= 480) tbase = v;
      break;
    }
    case F_BIAS: {
      int v = ask_number(25, 7, start, 3);
      if (!es && v >= -36 && v <= 36) set_bias(v);
      break;
    }
    case F_KEY: {
      int k = scale_sel(20, 8, bkey);
      _iocs_b_locate(0, 2);
      _iocs_b_clr_ed();
      if (k >= 0) bkey = k;
      break;
    }
    case F_BEAT: {
      // The denominator is always asked after the numerator.
      int n = ask_number(22, 9, start, 2);
      if (es) break;
      if (n >= 1 && n <= 32) beat1 = n;
      rcp_dat2(6, 1);
      int d = ask_number(26, 9, beat2, 2);
      if (!es && d >= 2 && d <= 8) beat2 = d;
      break;
    }
  }
}

int current(field f) {
  switch (f) {
    case F_TEMPO: return mtempo;
    case F_TBASE: return tbase;
    case F_BIAS: return bias_value();
    case F_KEY: return bkey;
    default: return beat1;
  }
}

// Raises (dir 1) or lowers (dir -1) field f; big is SHIFT.
void step(field f, int dir, bool big) {
  switch (f) {
    case F_TEMPO: {
      int v = mtempo + dir * (big ? 10 : 1);
      mtempo = v > 255 ? 255 : v < 8 ? 8 : v;
      break;
    }
    case F_BIAS: {
      int v = bias_value() + dir * (big ? 12 : 1);
      if (v >= -36 && v <= 36) set_bias(v);
      break;
    }
    case F_KEY: bkey = (bkey + dir + 32) & 31; break;
    case F_TBASE:
      if (dir > 0) {
        for (int v : tbase_list)
          if (v > tbase) {
            tbase = v;
            break;
          }
      } else {
        for (int i = 9; i >= 0; --i)
          if (tbase_list[i] < tbase) {
            tbase = tbase_list[i];
            break;
          }
      }
      break;
    case F_BEAT: break;
  }
}

void reset(field f) {
  switch (f) {
    case F_TEMPO: mtempo = 120; break;
    case F_TBASE: tbase = 48; break;
    case F_BIAS: pbias = 0; break;
    case F_KEY: bkey = 0; break;
    case F_BEAT: beat1 = beat2 = 4; break;
  }
}

}  // namespace

void beat_set() {
  int row = 0, col = 0;
  for (;;) {
    field f = at(row, col);
    rcp_dat2(field_type(f), 1);
    int code = inkey3();
    bool big = code & 0x100;
    int c = code & 0xFF;
    if (c == 27) {
      rcp_dat2(field_type(f), 0);
      return;
    }
    if (c == 0x05) row = row == 0 ? 3 : row - 1;
    else if (c == 0x18) row = row == 3 ? 0 : row + 1;
    else if ((c == 0x13 || c == 0x04) && row == 0) col ^= 1;
    else if (c == 0x0B) row = 0;
    else if (c == 13) enter(f, current(f));
    else if (c >= '0' && c <= '9') enter(f, c - '0');
    else if (c == '+' || c == '>' || c == '.') step(f, 1, big);
    else if (c == '-' || c == '<' || c == ',') step(f, -1, big);
    else if (c == ' ') reset(f);
    rcp_dat2(field_type(f), 0);
  }
}

}  // namespace quil
