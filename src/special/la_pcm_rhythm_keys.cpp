// The rhythm set-up page of the CM-64 controller: keys 24-108, 32 to a
// page, each with its timbre, output level, pan and reverb switch.
#include <cstdio>

#include "console/iocs.h"
#include "core/module_data.h"
#include "midi/module_send.h"
#include "special/la_pcm_pages.h"
#include "special/module_screens.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil::cm64 {

namespace {

constexpr int PER_PAGE = 32;
// Rounds up so that a partly filled last page counts: keys 24-108 are 85, and (85 + 31) / 32 gives
// 3 pages, the last with 21 keys.
constexpr int PAGES = (RHYTHM_KEYS + PER_PAGE - 1) / PER_PAGE;
constexpr int CELL = 48;
constexpr int RHYTHM_CHANNEL = CM6_LA_SYSTEM + 21;  // receive channel of the rhythm part
enum : int { TIMBRE, LEVEL, PAN, REVERB, FIELDS };
// Columns within a cell. The number and its colon fill columns 0-3, and one blank parts each field
// from the next: the timbre ends at 4 + 14 = 18, so the level starts at 19.
const int field_offset[FIELDS] = {4, 19, 23, 27};
const int field_width[FIELDS] = {14, 3, 3, 3};

u8 *key_entry(int k) { return cm6 + CM6_RHYTHM + RHYTHM_KEY_SIZE * k; }

const char *field_text(int k, int f) {
  const u8 *e = key_entry(k);
  switch (f) {
    case TIMBRE: return spadd(cm6_tone_name(2, k), 14);
    case LEVEL: return value_text(e[1], 100, 0, 3);
    case PAN: return value_text(e[2], 14, 7, 3);
    default: return e[3] > 1 ? "  ?" : e[3] ? "ON " : "OFF";
  }
}

// k counts from 0, not from the MIDI key: k 50 is key 74, entry 18 of its page, so it stands in
// the second column, third row.
int cell_col(int k) { return CELL * (k % PER_PAGE / 16); }
int cell_row(int k) { return GRID_ROW + k % 16; }

void show_key(int k, int current_field) {
  int col = cell_col(k), row = cell_row(k);
  char number[16];
  std::snprintf(number, sizeof number, "%03d:", k + RHYTHM_FIRST_KEY);
  tdis(col, row, number, 4, 3);
  for (int f = 0; f < FIELDS; ++f)
    tdis(col + field_offset[f], row, field_text(k, f), field_width[f], f == current_field ? 11 : 3);
}

void show_page(int page) {
  static const char head[] = " KEY TIMBRE          LVL PAN REV";
  clear_area(0, GRID_ROW - 1, 96, GRID_ROW + 16);
  sdis(0, y_of(GRID_ROW - 1), head, 32, 15, 14);
  if (page * PER_PAGE + 16 < RHYTHM_KEYS) sdis(CELL, y_of(GRID_ROW - 1), head, 32, 15, 14);
  for (int k = page * PER_PAGE; k < RHYTHM_KEYS && k < (page + 1) * PER_PAGE; ++k) show_key(k, -1);
}

// RETURN on field f of key k; every change is sent.
void edit(int k, int f) {
  u8 *e = key_entry(k);
  int col = cell_col(k) + field_offset[f], row = cell_row(k);
  switch (f) {
    case TIMBRE: {
      int t = cm6_tonesel(1);
      if (t < 0) return;
      e[0] = static_cast<u8>(t);
      // Numbers below USER_TIMBRES come from the user group of the tone list; such a timbre goes
      // out before the key entry that refers to it. Rhythm tone position 3 comes back as 67 and
      // skips this.
      if (t < USER_TIMBRES) send_timbre_once(t);
      break;
    }
    case LEVEL: {
      _iocs_b_locate(col, row);
      int v = vinput(e[1] <= 100 ? e[1] : 0, IN_START_EMPTY | 3);
      // Returning here skips cm6_rhythm_write, so a cancelled or out-of-range number changes
      // nothing and sends nothing.
      if (es || v < 0 || v > 100) return;
      e[1] = static_cast<u8>(v);
      break;
    }
    case PAN: {
      _iocs_b_locate(col, row);
      int v = vinput(e[2] <= 14 ? e[2] - 7 : 0, IN_START_EMPTY | 3);
      if (es || v < -7 || v > 7) return;
      // Pan is stored as 0-14 with 7 in the centre: -3 typed is kept as 4.
      e[2] = static_cast<u8>(v + 7);
      break;
    }
    default: e[3] = e[3] ? 0 : 1; break;
  }
  cm6_rhythm_write(k);
}

}  // namespace

int rhy_patch() {
  static int k = 0, field = TIMBRE;
  page_start(" RHYTHM SETUP");
  int page = k / PER_PAGE;
  show_page(page);
  for (;;) {
    show_key(k, field);
    int code = inkey3();
    show_key(k, -1);
    if (page_end(code)) return code;
    int c = code & 0xFF;
    int first = page * PER_PAGE, count = RHYTHM_KEYS - first < PER_PAGE ? RHYTHM_KEYS - first : PER_PAGE;
    int q = k - first, col = q / 16, row = q % 16;
    // The second column of the last page is short: 21 keys leave 5 rows, and UP and DOWN wrap
    // within those.
    int rows = col == 0 ? (count < 16 ? count : 16) : count - 16;
    switch (c) {
      case CH_UP: row = (row + rows - 1) % rows; break;
      case CH_DOWN: row = (row + 1) % rows; break;
      case CH_LEFT:
      case CH_RIGHT: {
        int cols = count > 16 ? 2 : 1;
        // The fields of both columns form one ring of 8. RIGHT from the reverb switch of the first
        // column gives 0 * 4 + 3 + 1 = 4, the timbre of the second; LEFT adds 7, which is one step
        // back modulo 8.
        int g = col * FIELDS + field + (c == CH_RIGHT ? 1 : cols * FIELDS - 1);
        g %= cols * FIELDS;
        col = g / FIELDS;
        field = g % FIELDS;
        break;
      }
      case CH_ROLL_UP:
      case CH_ROLL_DOWN:
        page = (page + (c == CH_ROLL_UP ? 1 : PAGES - 1)) % PAGES;
        show_page(page);
        first = page * PER_PAGE;
        count = RHYTHM_KEYS - first < PER_PAGE ? RHYTHM_KEYS - first : PER_PAGE;
        break;
      case CH_RETURN:
        edit(k, field);
        // The tone list is drawn over the second column of keys and leaves its area blank, so the
        // whole page is painted again, even after ESC.
        if (field == TIMBRE) show_page(page);
        break;
      case ' ':
        cm6_rhythm_default(k);
        cm6_rhythm_write(k);
        break;
      case CH_UNDO: test_note(RHYTHM_CHANNEL, -1, k + RHYTHM_FIRST_KEY); break;
      default: common_key(c); break;
    }
    int at = col * 16 + row;
    // A move to a shorter column or page can land past the last key: row 9 taken to the second
    // column of a 21-key page gives 25, which becomes 20.
    if (at >= count) at = count - 1;
    k = first + at;
  }
}

}  // namespace quil::cm64
