// The CM-64 user timbre list (SHIFT+F5): the 64 memory timbres by name,
// renamed, exchanged and cleared, each change sent at once.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/module_data.h"
#include "special/la_pcm_pages.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil::cm64 {

namespace {

constexpr int CELL = 24;
constexpr int NAME_SIZE = 10;

u8 *timbre(int t) { return cm6 + CM6_TIMBRES + TIMBRE_SIZE * t; }

// The name in the image has no terminator, so it is copied out first, with bytes outside printable
// ASCII shown as blanks. The number shown is t + 1.
void show(int t, bool current, int mark) {
  char name[NAME_SIZE + 1];
  for (int i = 0; i < NAME_SIZE; ++i) {
    u8 b = timbre(t)[i];
    name[i] = b >= 0x20 && b < 0x7F ? static_cast<char>(b) : ' ';
  }
  name[NAME_SIZE] = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%c%02d:%s", t == mark ? '*' : ' ', t + 1, name);
  tdis(CELL * (t / 16), GRID_ROW + t % 16, text, 14, current ? 11 : 3);
}

// A changed timbre goes to the module, and its name to the tone names.
void changed(int t) {
  // Call this after the image has been altered, since both calls work from its new contents.
  send_timbre(t);
  tim_name_read();
}

void rename(int t) {
  char text[NAME_SIZE + 1];
  std::memcpy(text, timbre(t), NAME_SIZE);
  text[NAME_SIZE] = 0;
  // The test for zero keeps the terminator, and a name that starts with zero bytes, as after CLR,
  // is offered as an empty field.
  for (char &c : text)
    if (c && (static_cast<u8>(c) < 0x20 || c == 0x7F)) c = ' ';
  // Four columns in, past the mark, the two digits and the colon that show puts before the name.
  _iocs_b_locate(CELL * (t / 16) + 4, GRID_ROW + t % 16);
  sinput(text, NAME_SIZE);
  // The typing went into a copy, so ESC leaves the timbre as it was and nothing is sent.
  if (es) return;
  // Blanks first, so that a shorter new name leaves no tail of the old one and no terminator gets
  // into the image.
  std::memset(timbre(t), ' ', NAME_SIZE);
  std::memcpy(timbre(t), text, strnlen(text, NAME_SIZE));
  changed(t);
}

void exchange(int a, int b) {
  // Whole timbres change places, names included; both slots are then sent, as each holds new data.
  u8 keep[TIMBRE_SIZE];
  std::memcpy(keep, timbre(a), TIMBRE_SIZE);
  std::memcpy(timbre(a), timbre(b), TIMBRE_SIZE);
  std::memcpy(timbre(b), keep, TIMBRE_SIZE);
  changed(a);
  changed(b);
}

}  // namespace

int user_tone_list() {
  page_start(" USER TIMBRE");
  sdis(30, y_of(5), " SPACE: mark  X: exchange  CLR: clear  RET: name", 50, 15, 8);
  int cur = 0, mark = -1;
  for (int t = 0; t < USER_TIMBRES; ++t) show(t, false, mark);
  for (;;) {
    show(cur, true, mark);
    int code = inkey3();
    show(cur, false, mark);
    int c = code & 0xFF;
    if (c == CH_ESC) return 0;
    if (c >= KEY_F1 && c <= KEY_F10) return code;
    int col = cur / 16, row = cur % 16;
    switch (c) {
      case CH_UP: row = (row + 15) % 16; break;
      case CH_DOWN: row = (row + 1) % 16; break;
      case CH_LEFT: col = (col + 3) % 4; break;
      case CH_RIGHT: col = (col + 1) % 4; break;
      case ' ': {
        int old = mark;
        mark = mark == cur ? -1 : cur;
        // Only the entry that loses its star needs painting here; the cursor's entry is drawn with
        // the new mark at the top of the loop.
        if (old >= 0) show(old, false, mark);
        break;
      }
      case 'X':
      case 'x':
        // Nothing to exchange without a mark, or with the mark here.
        if (mark < 0 || mark == cur) break;
        exchange(mark, cur);
        // Repaints the formerly marked entry with its new name and no star. The cursor's entry
        // follows on the next pass.
        show(mark, false, -1);
        mark = -1;
        break;
      case CH_CLR:
        msg("Clear control data");
        if (yn_sel() == 1) {
          std::memset(timbre(cur), 0, TIMBRE_SIZE);
          changed(cur);
        }
        break;
      case CH_RETURN: rename(cur); break;
      default: common_key(c); break;
    }
    cur = 16 * col + row;
  }
}

}  // namespace quil::cm64
