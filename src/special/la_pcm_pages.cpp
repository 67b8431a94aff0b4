// What the pages of the CM-64 controller share.
#include <cstdio>

#include "console/iocs.h"
#include "core/module_data.h"
#include "midi/module_control.h"
#include "midi/module_send.h"
#include "special/la_pcm_pages.h"
#include "special/sound_test.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil::cm64 {

namespace {

constexpr int TEST_BOX_COL = 83;  // the test key box: columns 83-95, rows 5-8
constexpr int TEST_BOX_LAST_ROW = 8;

}  // namespace

void clear_area(int col, int first, int cols, int last) {
  // The right and bottom edges are inclusive, hence the - 1: 96 columns from 0 fill x 0 to 767.
  fill(col * 8, y_of(first), (col + cols) * 8 - 1, y_of(last + 1) - 1, 0);
  for (int r = first; r <= last; ++r) tdis(col, r, "", cols, 3);
}

void page_start(const char *title) {
  // From row 4: a label of row 5 fills the dot row above it too.
  clear_area(0, 4, TEST_BOX_COL - 1, TEST_BOX_LAST_ROW);
  // Full width again below the test box; beside it only columns 0-81 were cleared, because its
  // frame begins inside column 82.
  clear_area(0, TEST_BOX_LAST_ROW + 1, 96, 30);
  sdis(1, y_of(5), title, 20, 15, 8);
}

bool page_end(int code) {
  int c = code & 0xFF;
  return c == CH_ESC || (c >= KEY_F1 && c <= KEY_F10);
}

bool common_key(int c) {
  // Folded to upper case so that z, k and v act too.
  if (c >= 'a' && c <= 'z') c -= 32;
  switch (c) {
    case 'Z':
      timtra();
      trns_check();
      return true;
    case 'K':
    case 'V':
      stest_para_edit(TEST_COLUMN, c == 'V');
      return true;
    default: return false;
  }
}

int test_key() { return tkey; }

void test_note(int channel_offset, int program, int key) {
  int ch = cm6[channel_offset];
  if (ch > 15) return;  // the part is off
  // The image counts channels from 0 and s_test from 1: a stored 9 is passed as 10.
  s_test(ch + 1, -1, program, key, tvel);
}

void send_timbre(int t) {
  if (t < 0 || t >= USER_TIMBRES) return;
  cm6_tone_write(t);
  tim_sent[t] = 1;
}

void send_timbre_once(int t) {
  // The range test comes first, so tim_sent is not read outside its entries.
  if (t >= 0 && t < USER_TIMBRES && !tim_sent[t]) send_timbre(t);
}

// The text lives in one static buffer, so the next call overwrites it. With bias 24 and width 4, a
// stored 20 gives -4 and 24 gives +0, padded on the left.
const char *value_text(int stored, int hi, int bias, int width) {
  static char text[16];
  if (stored > hi) std::snprintf(text, sizeof text, "%*s", width, "?");
  else if (bias) std::snprintf(text, sizeof text, "%+*d", width, stored - bias);
  else std::snprintf(text, sizeof text, "%*d", width, stored);
  return text;
}

}  // namespace quil::cm64
