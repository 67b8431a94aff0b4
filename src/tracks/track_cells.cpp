/*
 * Applies one key to one cell of the cursor's track, writing straight into the song's track
 * arrays. cell_key first takes the mode letters, then sorts the key into an action and hands it to
 * the handler of the column; the memo and the space key have paths of their own. A false result
 * means the key was not used, and the list loop goes on to try it as RETURN on the track or as a
 * command. Typed input leaves the cell alone when es is set or the number is out of range.
 */
#include "tracks/track_cells.h"

#include <cstring>

#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/event_text.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "song/track_rows.h"
#include "tracks/track_cursor.h"
#include "tracks/track_list.h"
#include "ui/toolkit_input.h"

namespace quil {

namespace {

enum : int { C_MODE, C_CHANNEL, C_STEP, C_KEY, C_RHYTHM, C_MEMO };
constexpr int KEY_OFF = 128;
const int cell_col[6] = {16, 21, 25, 29, 33, 37};

// What a key does to a cell.
enum action { A_NONE, A_ENTER, A_DIGIT, A_UP, A_DOWN, A_ZERO, A_FLIP };

action action_of(int c) {
  if (c == TK_RET) return A_ENTER;
  if (c >= '0' && c <= '9') return A_DIGIT;
  // The test for 0 is needed because strchr also finds the string's closing zero.
  if (c && std::strchr("+>.", c)) return A_UP;
  if (c && std::strchr("-<,", c)) return A_DOWN;
  if (c == ' ') return A_ZERO;
  if (c == '=') return A_FLIP;
  return A_NONE;
}

int step_value(int t) { return static_cast<s8>(trst[t]); }

// Places the text cursor on the cell of `track` in column col.
void at_cell(int col) { _iocs_b_locate(cell_col[col], list_row(track)); }

// A number typed into the cell: RETURN edits the value, a digit starts
// with it. es is set after ESC.
int number_input(int col, int value, int c) {
  at_cell(col);
  int v = c == TK_RET ? vinput(value, 0x803) : vinput(c - '0', 0x403);
  _iocs_b_clr_al();
  return v;
}

void channel_input(int c) {
  char text[8];
  int mode = 0x803;
  if (c == TK_RET) {
    std::strcpy(text, chstr(mch[track]));
  } else {
    text[0] = static_cast<char>(c);
    text[1] = 0;
    mode = 0x403;
  }
  at_cell(C_CHANNEL);
  sinput(text, mode);
  _iocs_b_clr_al();
  if (es) return;
  int ch = strch(mch[track], text);
  if (ch >= 0 && ch <= 32) mch[track] = static_cast<u8>(ch);
}

void memo_input() {
  char text[sizeof trkmemo[0]];
  std::memcpy(text, trkmemo[track], sizeof text);
  at_cell(C_MEMO);
  line_input(text, sizeof text);
  _iocs_b_clr_al();
  // The edit ran on a copy, so ESC keeps the old memo.
  if (!es) std::memcpy(trkmemo[track], text, sizeof text);
}

// Inverse of key_shift_value: -1 is stored as 0x7F, and bit 6 brings the sign back, 127 - 128 =
// -1. Off drops the old shift.
u8 key_shift_byte(int v) { return v == KEY_OFF ? 0x80 : static_cast<u8>(v & 0x7F); }

void mode_key(action a, int t) {
  u8 &m = trmod[t];
  switch (a) {
    // Just the low two bits cycle, the upper six stay. Adding 3 modulo 4 steps down, so 0 goes to
    // 3.
    case A_ENTER: case A_UP: m = static_cast<u8>((m & ~3) | ((m + 1) & 3)); break;
    case A_DOWN: m = static_cast<u8>((m & ~3) | ((m + 3) & 3)); break;
    case A_FLIP: m ^= 1; break;
    default: break;
  }
}

void channel_key(action a, int c, int t) {
  int ch = mch[t];
  switch (a) {
    // channel_input stores its own result; going on would write the old ch over it.
    case A_ENTER: case A_DIGIT: channel_input(c); return;
    case A_UP: ch = ch >= 32 ? 0 : ch + 1; break;
    case A_DOWN: ch = ch <= 0 || ch > 32 ? 32 : ch - 1; break;
    case A_FLIP:
      if (ch >= 1 && ch <= 16) ch += 16;
      else if (ch >= 17 && ch <= 32) ch -= 16;
      break;
    default: break;
  }
  mch[t] = static_cast<u8>(ch);
}

void step_key(action a, int c, int by, int t) {
  int v = step_value(t);
  switch (a) {
    case A_ENTER: case A_DIGIT: {
      int n = number_input(C_STEP, v, c);
      if (!es && n >= -99 && n <= 99) v = n;
      break;
    }
    case A_UP:
      // A step past the limit is refused whole, not cut: with a step of 12, 90 stays 90.
      if (v + by <= 99) v += by;
      break;
    case A_DOWN:
      if (v - by >= -99) v -= by;
      break;
    case A_FLIP: v = -v; break;
    default: break;
  }
  trst[t] = static_cast<u8>(v);
}

void key_key(action a, int c, int by, int t) {
  int v = key_shift_value(trkey[t]);
  switch (a) {
    case A_ENTER: case A_DIGIT: {
      int n = number_input(C_KEY, v, c);
      // 64 must stay out: its byte 0x40 would read back as -64.
      if (!es && ((n >= -64 && n <= 63) || n == KEY_OFF)) v = n;
      break;
    }
    case A_UP:
      if (v != KEY_OFF && v + by <= 63) v += by;
      break;
    case A_DOWN:
      // Off has no number to count from, so down enters at -1 or -12, while up leaves it off.
      if (v == KEY_OFF) v = -by;
      else if (v - by >= -64) v -= by;
      break;
    case A_FLIP: v = v == KEY_OFF ? 0 : v == 0 ? KEY_OFF : -v; break;
    default: break;
  }
  trkey[t] = key_shift_byte(v);
}

void rhythm_key(action a, int t) {
  u8 &r = trrhy[t];
  bool on = r & 0x80;
  switch (a) {
    // Up runs 0, 0x80, 0x90 and round again; a byte without bit 7 counts as off.
    case A_ENTER: case A_UP: r = !on ? 0x80 : r == 0x80 ? 0x90 : 0; break;
    case A_DOWN: r = !on ? 0x90 : r == 0x80 ? 0 : 0x80; break;
    case A_FLIP: r ^= 0x80; break;
    default: break;
  }
}

// Space: the cell's value 0.
void zero(int col, int t) {
  switch (col) {
    case C_MODE: trmod[t] = 0; break;
    case C_CHANNEL: mch[t] = 0; break;
    case C_STEP: trst[t] = 0; break;
    case C_KEY: trkey[t] = 0; break;
    case C_RHYTHM: trrhy[t] = 0; break;
    default: break;
  }
}

// The mode letters of column 0.
int mode_letter(int c) {
  switch (c) {
    case 'P': return 0;
    case 'M': return 1;
    case 'X': return 2;
    case 'R': return 3;
    default: return -1;
  }
}

}  // namespace

int key_shift_value(int b) {
  if (b & 0x80) return KEY_OFF;
  return b & 0x40 ? b - 128 : b;
}

void trmod_set(int t, int m, int flag) {
  for (int i = 0; i < TRACKS; ++i) {
    if (flag ? i == t : i != t) continue;
    trmod[i] = static_cast<u8>(m);
    trk_lin(i, C_MODE, 0);
  }
}

bool cell_key(int c, int shift, int col) {
  int t = track;
  // Must come before the action test, and takes M and X away from the mix and exchange commands
  // while the cursor is in this column.
  if (col == C_MODE) {
    int m = mode_letter(c);
    if (m >= 0) {
      trmod_set(t, m, shift & TL_SHIFT);
      return true;
    }
  }
  action a = action_of(c);
  if (a == A_NONE || col < 0 || col > C_MEMO) return false;
  if (a == A_ENTER && (shift & TL_SHIFT)) return false;  // SHIFT+RETURN opens the track
  if (a == A_DIGIT && (col < C_CHANNEL || col > C_KEY)) return false;
  if (col == C_MEMO) {
    if (a != A_ENTER) return false;
    memo_input();
    return true;
  }
  if (a == A_ZERO) {
    if (!(shift & TL_SHIFT)) {
      zero(col, t);
      return true;
    }
    // The other tracks are drawn here, since the list loop redraws just the cursor's cell; the
    // cursor's track keeps its value.
    for (int i = 0; i < TRACKS; ++i) {
      if (i == t) continue;
      zero(col, i);
      trk_lin(i, col, 0);
    }
    return true;
  }
  int by = shift & TL_SHIFT ? 12 : 1;
  switch (col) {
    case C_MODE: mode_key(a, t); break;
    case C_CHANNEL: channel_key(a, c, t); break;
    case C_STEP: step_key(a, c, by, t); break;
    case C_KEY: key_key(a, c, by, t); break;
    case C_RHYTHM: rhythm_key(a, t); break;
    default: break;
  }
  return true;
}

}  // namespace quil
