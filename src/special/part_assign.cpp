/*
 * Edits tim_asin, the table that gives each MIDI channel its part, in place, so there is nothing
 * to confirm on leaving. The main loop turns each key into either a cursor move or a new part for
 * the channel under the cursor, then repaints the old and new entries. RETURN opens the part list
 * to the right of the channel box, which therefore needs no repainting when the list closes. Both
 * loops read their keys through pick_wait and pick_what.
 */
#include "special/part_assign.h"

#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/event_text.h"
#include "core/message.h"
#include "core/song_store.h"
#include "special/lower_page.h"
#include "special/pick_keys.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

constexpr int CHANNELS = 32, COLUMN_ROWS = 16, FIRST_ROW = 9;
constexpr int NAME_WIDTH = 20, PARTS_LISTED = 16;
constexpr int LIST_COL = 67;  // the part list's numbers
constexpr int NORMAL = 3, HIGHLIGHT = 11;

// The part's name, "No Assign" for 0, the number for a part without one.
const char *part_text(int p) {
  // One buffer serves all calls, so a result must be used before the next call. Part 1 has its
  // name at tim_head[0], as part 0 stands for no assignment.
  static char text[32];
  if (p == 0) return "No Assign";
  if (p < PARTS && tim_head[p - 1][0]) std::snprintf(text, sizeof text, "%.20s", tim_head[p - 1]);
  else std::snprintf(text, sizeof text, "PART%s", fstr(p, 4));
  return text;
}

int col_of(int i) { return i < COLUMN_ROWS ? 3 : 33; }
int row_of(int i) { return FIRST_ROW + i % COLUMN_ROWS; }

void draw_channel(int i, bool lit) {
  char text[48];
  // Entries count from 0 but tim_asin is indexed by channel number, so entry 0 shows tim_asin[1].
  std::snprintf(text, sizeof text, "%-5s%s", chstr(i + 1), spadd(part_text(tim_asin[i + 1]), NAME_WIDTH));
  _iocs_b_putmes(lit ? HIGHLIGHT : NORMAL, col_of(i), row_of(i), 25, text);
}

void draw(int cur) {
  fill(0, 544, 767, 1023, 0);
  _iocs_b_clr_al();
  box(8, scyp + 120, 483, scyp + 410, 14, 0xFFFF);
  sdis(1, scyp + 96, " PART ASSIGN", 60, 15, 8);
  sdis(2, scyp + 128, " CH.  PART NAME", 27, 15, 14);
  sdis(32, scyp + 128, " CH.  PART NAME", 27, 15, 14);
  for (int i = 0; i < CHANNELS; ++i) draw_channel(i, i == cur);
}

// OPT.1 with a key of the numeric keypad: entries 1-18 (A1-A16, B1, B2).
int pad_entry(const pick_key &key, pick_kind kind) {
  static const char pads[] = "1234567890,./*-+=";
  if (kind == PK_RETURN) return 17;
  // strchr also finds the terminator, so a key with character 0 would otherwise come out as entry
  // 17. A keypad 0 gives 9, channel A10, and = gives 16, channel B1.
  const char *p = key.c ? std::strchr(pads, key.c) : nullptr;
  return p ? static_cast<int>(p - pads) : -1;
}

// 0-9 and A-F: the part they stand for, or -1.
int part_key(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Capitals are enough because pick_wait has already raised a-z: c arrives as C and gives 12.
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void draw_list_entry(int n, bool lit) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %s", fstr(n, 2), spadd(part_text(n), NAME_WIDTH));
  _iocs_b_putmes(lit ? HIGHLIGHT : NORMAL, LIST_COL, FIRST_ROW + n, 23, text);
}

}  // namespace

int part_sel(int n) {
  // A channel may hold a part beyond the 16 listed; the list then opens on part 0.
  int cur = n >= 0 && n < PARTS_LISTED ? n : 0;
  int x0 = (LIST_COL - 2) * 8, x1 = (LIST_COL + 25) * 8;
  fill(x0, scyp + 96, x1, scyp + 410, 0);
  box(x0, scyp + 120, x1, scyp + 410, 14, 0xFFFF);
  sdis(LIST_COL - 2, scyp + 96, " PART SELECT", 25, 15, 8);
  sdis(LIST_COL - 1, scyp + 128, " No.  PART NAME", 24, 15, 14);
  for (int i = 0; i < PARTS_LISTED; ++i) draw_list_entry(i, i == cur);
  int r = -1;
  for (;;) {
    pick_key key = pick_wait();
    pick_kind kind = pick_what(key);
    int old = cur;
    if (kind == PK_UP) cur = (cur + PARTS_LISTED - 1) % PARTS_LISTED;
    else if (kind == PK_DOWN) cur = (cur + 1) % PARTS_LISTED;
    if (kind == PK_RETURN) r = cur;
    if (kind == PK_RETURN || kind == PK_ESC) break;
    if (kind == PK_TAB) {
      int v = pick_number("No.=", 2);
      if (v >= 1 && v <= PARTS_LISTED) {
        r = v - 1;
        break;
      }
    }
    if (old == cur) continue;
    draw_list_entry(old, false);
    draw_list_entry(cur, true);
  }
  fill(x0 - 1, scyp + 95, x1, scyp + 411, 0);  // the title's band starts a dot up and left
  txerase(x0, 96, x1 - x0 + 1, 411 - 96);
  return r;
}

void part_as() {
  page_state page = lower_page_open();
  int cur = 0;
  draw(cur);
  for (;;) {
    pick_key key = pick_wait();
    pick_kind kind = pick_what(key);
    if (kind == PK_ESC) break;
    int old = cur;
    // OPT.1 decides what a digit means: with it 5 moves the cursor to channel A5, without it 5
    // assigns part 5.
    int pad = key.shift & SFT_OPT1 ? pad_entry(key, kind) : -1;
    int part = part_key(key.c);
    if (pad >= 0) {
      cur = pad;
    } else if (kind == PK_UP || kind == PK_DOWN) {
      // The cursor wraps within its own column: UP on entry 16 gives r = 0 + 15, so cur becomes 16
      // - 0 + 15 = 31, not 15.
      int r = cur % COLUMN_ROWS + (kind == PK_UP ? COLUMN_ROWS - 1 : 1);
      cur = cur - cur % COLUMN_ROWS + r % COLUMN_ROWS;
    } else if (kind == PK_LEFT || kind == PK_RIGHT) {
      // With two columns of 16, a step to either side is the same move: 3 goes to 19 and 19 back
      // to 3.
      cur = (cur + COLUMN_ROWS) % CHANNELS;
    } else if (part >= 0 && !(key.shift & SFT_OPT1)) {
      tim_asin[cur + 1] = static_cast<u8>(part);
    } else if (kind == PK_RETURN) {
      int p = part_sel(tim_asin[cur + 1]);
      // Part 0 is a valid choice that removes the assignment; only -1 leaves the channel as it
      // was.
      if (p >= 0) tim_asin[cur + 1] = static_cast<u8>(p);
    } else if (kind == PK_TAB) {
      int v = pick_number("No.=", 2);
      if (v >= 1 && v <= CHANNELS) cur = v - 1;
    } else if (kind == PK_CLR) {
      msg("Initialize assign");
      if (yn_sel() == 1) asin_init();
      // A reset can alter any channel, so all are repainted rather than just the cursor's.
      for (int i = 0; i < CHANNELS; ++i) draw_channel(i, i == cur);
    }
    // The old entry goes first: when the cursor has not moved both calls paint the same row, and
    // it must end up lit.
    draw_channel(old, false);
    draw_channel(cur, true);
  }
  lower_page_close(page);
}

}  // namespace quil
