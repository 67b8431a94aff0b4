/*
 * Edits a line of text in a screen field and hands it back through the caller's buffer; vinput
 * uses the same editor for numbers. sinput works on its own copy t with a byte cursor, and each
 * key is tried as a way out, then as an editing key, then as text. es and ecode tell the caller
 * how the field was left. The cursor steps over two-byte characters whole, using helpers that scan
 * from the start of the text.
 */
#include "ui/toolkit_input.h"

#include <cstring>

#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int EDIT_MAX = 255;  // longest text the editor holds

// Key codes of the field (the editing keys' installed characters).
enum : int {
  K_INS_NEXT = 14, K_NEXT = 15, K_RIGHT = 4, K_UP = 5, K_LEFT = 19, K_DOWN = 24,
  K_RETURN = 13, K_ESC = 27, K_END = 16, K_START = 17, K_CUT_BEFORE = 21, K_CLEAR = 12,
  K_BS = 8, K_DEL = 7, K_CUT_AFTER = 11, K_SPACE = 32,
};

bool lead(const char *t, int i) { return sjis_lead(static_cast<unsigned char>(t[i])) && t[i + 1]; }

// Length of the character at i.
int char_len(const char *t, int i) { return t[i] ? (lead(t, i) ? 2 : 1) : 0; }

// Start of the character before position i.
int char_before(const char *t, int i) {
  // The scan runs forward from the start because the second byte of a pair may itself look like a
  // lead byte, so stepping back by one byte could land inside a character.
  int last = 0;
  for (int k = 0; k < i && t[k];) {
    last = k;
    k += char_len(t, k);
  }
  return last;
}

// The greatest character boundary not above i.
int boundary_at(const char *t, int i) {
  // With two two-byte characters, i = 3 gives 2.
  int k = 0;
  while (t[k] && k + char_len(t, k) <= i) k += char_len(t, k);
  return k;
}

// The extra byte moves the terminator along; from + n must not lie beyond the end of the text.
void cut(char *t, int from, int n) { std::memmove(t + from, t + from + n, std::strlen(t + from + n) + 1); }

// Zero is ruled out first because strchr would find the terminator of the list.
bool numeric_char(int c) { return c && c < 128 && std::strchr("0123456789ABCDEFabcdef.-Hh$", c); }

struct field {
  int col, row, width;
  int hx, hy;  // highlight corner in graphics dots
};

void highlight(const field &f, int color) {
  fill(f.hx - 1, f.hy, f.hx + f.width * 8 + 1, f.hy + 15, color);
}

// The code the caller sees for a storing end.
int reported(int c, int mode) {
  // In this setting SPACE acts as RETURN, and RETURN moves on to the right.
  if ((cmdflag & CMD_ENTER_ON) && (mode & IN_CURSOR_EXIT)) {
    if (c == K_SPACE) return K_RETURN;
    if (c == K_RETURN) return K_RIGHT;
  }
  if (c == K_SPACE || c == K_NEXT) return K_RIGHT;
  return c;
}

// This is asked before edit_key, so under IN_CURSOR_EXIT the arrow keys leave the field instead of
// moving the cursor, and SPACE cannot be typed.
bool storing_end(int c, int mode) {
  if (c == K_RETURN || c == K_INS_NEXT || c == K_NEXT) return true;
  if (!(mode & IN_CURSOR_EXIT)) return false;
  return c == K_LEFT || c == K_RIGHT || c == K_DOWN || c == K_UP || c == K_SPACE;
}

// One typed character (1 or 2 bytes) at the cursor; dropped when the text
// would not fit the field.
void type_char(char *t, int *cur, const char *ch, int n, int width) {
  bool insert = _iocs_b_sftsns() & 0x1000;
  int len = static_cast<int>(std::strlen(t));
  // Overwriting removes the whole character under the cursor, so a full field still accepts a
  // replacement: one byte typed over a two-byte character in 8 of 8 bytes leaves 7. Inserting into
  // a full field is refused.
  int gone = insert ? 0 : char_len(t, *cur);
  if (len - gone + n > width) return;
  if (gone) cut(t, *cur, gone);
  std::memmove(t + *cur + n, t + *cur, std::strlen(t + *cur) + 1);
  std::memcpy(t + *cur, ch, static_cast<std::size_t>(n));
  *cur += n;
}

// The editing keys of a field: cursor moves and deletions of the text t
// with the cursor at *cur. False for any other code.
bool edit_key(char *t, int *cur, int c, int width) {
  int len = static_cast<int>(std::strlen(t));
  switch (c) {
    case K_LEFT: *cur = char_before(t, *cur); return true;
    case K_RIGHT:
      // The cursor may stop at width itself, just behind the last column.
      if (*cur < len && *cur + char_len(t, *cur) <= width) *cur += char_len(t, *cur);
      return true;
    case K_END: *cur = boundary_at(t, width); return true;
    case K_START: *cur = 0; return true;
    case K_CUT_BEFORE:
      cut(t, 0, *cur);
      *cur = 0;
      return true;
    case K_CLEAR:
      t[0] = 0;
      *cur = 0;
      return true;
    case K_BS:
      if (*cur > 0) {
        int p = char_before(t, *cur);
        cut(t, p, *cur - p);
        *cur = p;
      }
      return true;
    case K_DEL: cut(t, *cur, char_len(t, *cur)); return true;
    case K_CUT_AFTER: t[*cur] = 0; return true;
    default: return false;
  }
}

}  // namespace

void sinput(char *buffer, int mode) {
  field f;
  f.width = mode & IN_WIDTH;
  int at = _iocs_b_locate(-1, 0);
  f.col = at >> 16;
  f.row = at & 0xFFFF;
  // A character cell is 8 dots wide and 16 high, so column 10 of a console at xtop 0 starts at dot
  // 80.
  f.hx = (iocs_console_xtop + f.col) * 8;
  f.hy = scyp + (iocs_console_ytop + f.row) * 16;

  char t[EDIT_MAX + 2] = "";
  if (!(mode & IN_START_EMPTY)) {
    std::size_t n = std::strlen(buffer);
    if (n > EDIT_MAX) n = EDIT_MAX;
    std::memcpy(t, buffer, n);
    t[n] = 0;
    t[boundary_at(t, static_cast<int>(n))] = 0;
  }
  if (!(mode & IN_KEEP_BLANKS)) spcut(t);
  int cur = 0;
  if (mode & IN_CURSOR_END) cur = boundary_at(t, f.width);
  if (mode & IN_MARK_CURSOR) {
    // str_search counts from 1, with 0 for not found, hence p - 1. The mark is removed and the
    // cursor takes its place.
    if (int p = str_search(t, "$<")) {
      cut(t, p - 1, 2);
      cur = p - 1;
    }
  }

  highlight(f, 7);
  tdis(f.col, f.row, t, f.width, 3);
  bool store = false;
  for (;;) {
    _iocs_b_locate(f.col + cur, f.row);
    _dos_c_curon();
    key_wait();
    char ch[2];
    ch[0] = static_cast<char>(_dos_inpout(0xFF));
    int n = 1;
    if (sjis_lead(static_cast<unsigned char>(ch[0]))) {
      key_wait();
      ch[1] = static_cast<char>(_dos_inpout(0xFF));
      n = ch[1] ? 2 : 1;
    }
    _dos_c_curoff();
    // A two-byte character becomes -1, so it matches none of the key codes below.
    int c = n == 1 ? static_cast<unsigned char>(ch[0]) : -1;
    // This has to come before storing_end, which would store the text on the same key under
    // IN_CURSOR_EXIT. es stays 0 here, so only ecode tells of the exit.
    if (c == K_DOWN && (mode & IN_DOWN_CANCEL)) {
      es = 0;
      ecode = K_DOWN;
      break;
    }
    if (storing_end(c, mode)) {
      es = 0;
      ecode = reported(c, mode);
      store = true;
      break;
    }
    if (c == K_ESC) {
      es = 1;
      ecode = K_ESC;
      break;
    }
    if (edit_key(t, &cur, c, f.width)) {
      // Moved or deleted.
    } else if (n == 2) {
      if (!(mode & IN_NUMERIC)) type_char(t, &cur, ch, 2, f.width);
    } else if (c >= 32 && c != 127 && (!(mode & IN_NUMERIC) || numeric_char(c))) {
      type_char(t, &cur, ch, 1, f.width);
    }
    tdis(f.col, f.row, t, f.width, 3);
  }
  if (store) {
    if (!(mode & IN_KEEP_BLANKS)) spcut(t);
    // An empty entry in a field that started empty leaves the caller's text alone. The buffer
    // needs room for width + 1 bytes, or for its own old text if that is longer.
    if (t[0] || !(mode & IN_START_EMPTY)) std::strcpy(buffer, t);
  }
  // Drawing from buffer rather than t brings the old text back after a cancel.
  tdis(f.col, f.row, buffer, f.width, 3);
  _iocs_b_locate(f.col, f.row);
  highlight(f, 0);
}

int vinput(int value, int mode) {
  char t[EDIT_MAX + 2];
  if (mode & IN_HEX) std::strcpy(t, hex_s(value, mode & 0xFF));
  else std::strcpy(t, nstr(value));
  int z = 0;
  while (t[z] == '0') ++z;
  std::memmove(t, t + z, std::strlen(t + z) + 1);  // 0 gives an empty field
  // K_INS_NEXT does not finish a number; the field opens again with what was stored.
  do {
    sinput(t, mode | IN_CURSOR_END | IN_NUMERIC);
  } while (!es && ecode == K_INS_NEXT);
  // ESC also gets here, with t as it was before that edit, so callers must look at es to tell a
  // cancel from an entry.
  if (!t[0]) return 0;
  if (mode & IN_HEX) std::strcat(t, "H");
  return str_val(t);
}

}  // namespace quil
