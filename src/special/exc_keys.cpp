#include "special/exc_keys.h"

#include <cstring>

#include "console/iocs.h"
#include "core/message.h"
#include "core/text_util.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int STRINGS_MAX = 80;  // characters of one "$" text

void full() { msg("Too many data."); }

// Inserts v at the cursor and moves past it; false when the buffer is full.
bool insert_here(exc_buf &x, u8 v) {
  if (!excins(x, x.cur, v)) {
    full();
    return false;
  }
  ++x.cur;
  return true;
}

// Replaces the byte at the cursor, or inserts at the end mark or while the
// insert state is on; false when that needs room there is not.
bool put_here(exc_buf &x, u8 v, bool insert) {
  if (insert || x.cur == x.n - 1) return excins(x, x.cur, v) ? true : (full(), false);
  x.d[x.cur] = v;
  return true;
}

bool insert_state() { return _iocs_b_sftsns() & 0x1000; }

// The cursor after a value field, by the key that left it.
void after_field(exc_buf &x, const exc_screen &s) {
  switch (ecode) {
    case 19: s.move(x, DIR_LEFT); break;
    case 5: s.move(x, DIR_UP); break;
    case 24: s.move(x, DIR_DOWN); break;
    default: s.move(x, DIR_RIGHT); break;
  }
}

// A hexadecimal value field at the cursor's byte, starting with first (0:
// empty). The value, or -1 (cancelled, empty, or above 7F).
int value_field(const exc_buf &x, const exc_screen &s, char first) {
  int col, row;
  s.place(x, &col, &row);
  char buf[4] = {first, 0};
  _iocs_b_locate(col, row);
  sinput(buf, 2 | IN_NUMERIC | IN_CURSOR_END | IN_CURSOR_EXIT);
  if (es || !buf[0]) return -1;
  std::strcat(buf, "H");
  int v = str_val(buf);
  if (v < 0 || v > 0x7F) {
    msg("Invalid value.");
    return -1;
  }
  return v;
}

exc_key_result typed(exc_buf &x, const exc_screen &s, char first, bool insert) {
  int v = value_field(x, s, first);
  if (v < 0) return EXC_KEY_SAME;
  if (!put_here(x, static_cast<u8>(v), insert)) return EXC_KEY_SAME;
  after_field(x, s);
  return EXC_KEY_CHANGED;
}

exc_key_result step(exc_buf &x, int delta) {
  if (x.cur >= x.n - 1 || x.d[x.cur] > 0x7F) return EXC_KEY_SAME;
  x.d[x.cur] = static_cast<u8>(((x.d[x.cur] + delta) % 128 + 128) % 128);
  return EXC_KEY_CHANGED;
}

exc_key_result checksum(exc_buf &x) {
  int start = exc_msg_start(x, x.cur);
  int v = excsum(x.d + start, x.cur - start);
  if (v < 0) {
    msg("Too few data.");
    return EXC_KEY_SAME;
  }
  return insert_here(x, static_cast<u8>(v)) ? EXC_KEY_CHANGED : EXC_KEY_SAME;
}

// "$": the typed text goes in as bytes, one a character; only 0x20-0x7E
// are taken as they are, any other character (a two-byte one too) becomes a
// space.
exc_key_result strings(exc_buf &x) {
  int room = x.cap - x.n;
  if (room <= 0) {
    full();
    return EXC_KEY_SAME;
  }
  msg("strings:");
  char buf[STRINGS_MAX + 1] = "";
  sinput(buf, (room < STRINGS_MAX ? room : STRINGS_MAX) | IN_KEEP_BLANKS);
  msg_clr();
  if (es || !buf[0]) return EXC_KEY_SAME;
  bool changed = false;
  for (int i = 0; buf[i];) {
    u8 c = static_cast<u8>(buf[i]);
    bool two = sjis_lead(c) && buf[i + 1];
    u8 v = c >= 0x20 && c <= 0x7E ? c : ' ';
    if (!insert_here(x, v)) break;
    changed = true;
    i += two ? 2 : 1;
  }
  return changed ? EXC_KEY_CHANGED : EXC_KEY_SAME;
}

int hex_char(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool exc_key(int *shift, int *c, int *k) {
  int code = key_code_wait(shift);
  *c = code & 0xFF;
  *k = (code >> 8) & 0x7F;
  if (*c >= 'a' && *c <= 'z') *c -= 32;
  return !(*k == XK_ESC || (*k == 0 && *c == 27));
}

void exc_run(const exc_screen &s) {
  int shift = _iocs_b_sftsns() & 15;
  for (;;) {
    s.info();
    s.cursor();
    int c, k;
    bool go = exc_key(&shift, &c, &k);
    s.cursor();
    if (!go) return;
    int dir = exc_cursor_dir(c, k);
    if (dir >= 0) {
      s.move(s.buf(), static_cast<exc_dir>(dir));
    } else if (k == XK_HOME) {
      s.home();
    } else {
      s.key(c, k, shift);
      shift = _iocs_b_sftsns() & 15;
    }
  }
}

int exc_cursor_dir(int c, int k) {
  if (k == XK_LEFT || c == 19) return DIR_LEFT;
  if (k == XK_RIGHT || c == 4) return DIR_RIGHT;
  if (k == XK_UP || c == 5) return DIR_UP;
  if (k == XK_DOWN || c == 24) return DIR_DOWN;
  return -1;
}

exc_key_result exc_edit_key(exc_buf &x, const exc_screen &s, int c, int k, int shift) {
  bool at_end = x.cur >= x.n - 1;
  if (k >= XK_F1 && k < XK_F1 + 5) return insert_here(x, static_cast<u8>(EXC_GT + k - XK_F1)) ? EXC_KEY_CHANGED : EXC_KEY_SAME;
  if (k == XK_F1 + 5) {
    if (at_end) return EXC_KEY_SAME;
    x.d[x.cur] = EXC_F7;
    x.n = x.cur + 1;
    return EXC_KEY_CHANGED;
  }
  if (k == XK_F1 + 7) return checksum(x);
  if (k == XK_RETURN || k == XK_ENTER || c == 13) {
    if (shift & SFT_SHIFT) return insert_here(x, 0) ? EXC_KEY_CHANGED : EXC_KEY_SAME;
    if (x.n >= x.cap) {
      full();
      return EXC_KEY_SAME;
    }
    return typed(x, s, 0, true);
  }
  if (k == XK_TAB || c == 9) {
    if (at_end) return EXC_KEY_SAME;
    return insert_here(x, x.d[x.cur]) ? EXC_KEY_CHANGED : EXC_KEY_SAME;
  }
  if (k == XK_DEL || c == 7) {
    if (at_end) return EXC_KEY_SAME;
    excdel(x, x.cur);
    return EXC_KEY_CHANGED;
  }
  if (k == XK_BS || c == 8) {
    if (x.cur == 0) return EXC_KEY_SAME;
    --x.cur;
    excdel(x, x.cur);
    return EXC_KEY_CHANGED;
  }
  if (c == '+' || c == '.') return step(x, 1);
  if (c == '-' || c == ',') return step(x, -1);
  if (c == '>') return step(x, 10);
  if (c == '<') return step(x, -10);
  if (c == '$') return strings(x);
  if (hex_char(c)) return typed(x, s, static_cast<char>(c), insert_state());
  return EXC_KEY_NONE;
}

int exc_ask_user_no() {
  msg("User Exc. No.=");
  int n = vinput(0, 0x801);
  msg_clr();
  if (es || n < 0 || n > 7) return -1;
  return n;
}

}  // namespace quil
