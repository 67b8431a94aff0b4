/*
 * Runs the tone list of a channel and returns the chosen program with its bank, or the chosen
 * rhythm key. timsel and timsel2 fill a tone_state through tone_setup, which resolves channel and
 * bank bytes to a part, and then run the list inside in_window, which sets the editor's screen
 * state aside and restores it. tone_run is the key loop: it changes the state's entry, bank, part
 * or channel and redraws from it. The state keeps both raw bank bytes, and which of them means
 * bank or group depends on flags in gs_mode.
 */
#include "special/tone_list.h"

#include <cstdio>
#include <cstring>

#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/tone_variation.h"
#include "midi/module_control.h"
#include "special/sound_test.h"
#include "special/tone_list_state.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

// 2048 is 16 * 128 and 2176 is 17 * 128, matching the gs_mode entries 16 and 17 whose bit 0x80
// turns these tables on.
constexpr int PROGRAM_GROUP = 2048, RHYTHM_GROUP = 2176;  // the group tables in gs_bank
constexpr int CM64_RHYTHM = 2;                              // the CM-64 rhythm part
constexpr int TITLE_ROW = 9, PART_ROW = 10, BANK_ROW = 11;
constexpr int NORMAL = 3, HIGHLIGHT = 11;  // text attributes

bool rhythm_bank_part(int p) { return p == 8 || p == 10 || p == 12 || p == 14; }
bool usable(int p, bool rhythm) { return p >= 1 && p < PARTS && (rhythm || p != CM64_RHYTHM); }

// The group tables name the part of a group index: the program group for
// part 7, then the rhythm group for part 8.
int group_part(int base, int group) {
  int p = base;
  if (p == 7 && (gs_mode[16] & 0x80)) p = gs_bank[PROGRAM_GROUP + group];
  if (p == 8 && (gs_mode[17] & 0x80)) p = gs_bank[RHYTHM_GROUP + group];
  return p;
}

// Bank values name their group by their second byte with "#GS_GMODE="
// bit 0x04, else by their first.
bool group_in_second() { return gs_mode[16] & 4; }
// For banks 0x0305 the group is 3 when the second byte names it and 5 otherwise. set_group
// replaces just that byte and keeps the other.
int group_of(unsigned banks) { return (group_in_second() ? banks >> 8 : banks) & 0x7F; }
void set_group(unsigned *banks, int g) {
  if (group_in_second()) *banks = (*banks & 0x00FF) | static_cast<unsigned>(g) << 8;
  else *banks = (*banks & 0xFF00) | static_cast<unsigned>(g);
}

// The part whose flag 0x4 takes the bank from the second byte.
bool bank_in_second(int p) { return tone_capital_part(p) && (gs_mode[p] & 4); }

int row_of(int n) { return TONE_FIRST_ROW + n % TONE_PAGE; }

void put(int col, int row, const char *text, int width, int attr = NORMAL) {
  _iocs_b_putmes(attr, col, row, width, spadd(text, width));
}

void draw_entry(const tone_state &t, int n, bool lit) {
  char text[40];
  std::snprintf(text, sizeof text, "%s%s", fstr(tone_number(t, n), 3), tone_name(t, n));
  put(tone_left(t, TONE_WIDTH), row_of(n), text, TONE_WIDTH, lit ? HIGHLIGHT : NORMAL);
}

void draw_page(const tone_state &t) {
  int first = t.entry - t.entry % TONE_PAGE;
  for (int n = first; n < first + TONE_PAGE; ++n) {
    // Rows past the last entry are blanked, so that a short last page leaves nothing of the page
    // shown before.
    if (n < tone_count(t)) draw_entry(t, n, n == t.entry);
    else put(tone_left(t, TONE_WIDTH), row_of(n), "", TONE_WIDTH);
  }
}

// The part name, and for bank-mapped parts the bank and the part it maps
// to.
void draw_heads(const tone_state &t) {
  int left = tone_left(t, TONE_WIDTH);
  put(left, PART_ROW, part_title(t.part), TONE_WIDTH);
  char text[40] = "";
  if (tone_bank_part(t.part)) {
    int b = tone_bank(t);
    std::snprintf(text, sizeof text, "BANK%s:%s", fstr(b, 3), part_title(gs_bank[t.part * 128 + b]));
  }
  put(left, BANK_ROW, text, TONE_WIDTH);
}

void draw(const tone_state &t) {
  tone_frame(t, TONE_WIDTH);
  put(tone_left(t, TONE_WIDTH), TITLE_ROW, "## TONE LIST ##", TONE_WIDTH);
  draw_heads(t);
  draw_page(t);
}

// The next bank (dir +1 or -1, wrapping over 0-127) that has an entry in
// the part's bank table; the bank stays when no other has one.
void next_bank(tone_state &t, int dir) {
  int v = tone_bank(t);
  for (int i = 0; i < 128; ++i) {
    // Adding 128 keeps the remainder from going negative: from bank 0 with dir -1 it gives 127.
    // The 128th step returns to the starting bank, which ends the search.
    v = (v + dir + 128) % 128;
    if (gs_bank[t.part * 128 + v] != 0) {
      tone_set_bank(t, v);
      return;
    }
  }
}

// The next group index whose table entry is another part that can be
// listed.
void next_group(tone_state &t, int dir) {
  bool table = (t.base == 7 && (gs_mode[16] & 0x80)) || (t.base == 8 && (gs_mode[17] & 0x80));
  if (!table) return;
  int g = group_of(t.banks);
  for (int i = 0; i < 128; ++i) {
    g = (g + dir + 128) % 128;
    int p = group_part(t.base, g);
    // Neighbouring indices often may lead to the part already shown, so those are passed over and
    // one key press changes the list.
    if (p != t.part && usable(p, t.rhythm)) {
      set_group(&t.banks, g);
      t.part = p;
      return;
    }
  }
}

// The next channel (1-32, wrapping) whose part is neither none, the CM-64
// rhythm part nor the part of this channel.
void next_channel(tone_state &t, int dir) {
  int c = t.ch;
  for (int i = 0; i < 32; ++i) {
    // Channels count from 1, so the step is done from 0: channel 1 with dir -1 gives 31 + 1 = 32.
    c = (c - 1 + dir + 32) % 32 + 1;
    int p = tim_asin[c];
    // Compared with base, the channel's own part, since t.part may have come from a group table.
    if (p == 0 || p == CM64_RHYTHM || p == t.base) continue;
    // tone_setup writes its fields even when it fails, so the attempt is made on a copy. The copy
    // also carries over the column, the home values and the tested flag.
    tone_state n = t;
    if (tone_setup(n, c, t.rhythm, t.banks)) {
      n.entry = t.entry;
      t = n;
      return;
    }
  }
}

int result(const tone_state &t) {
  if (t.part == CM64_RHYTHM) return t.entry + 24;
  if (t.rhythm) return t.entry;
  // Program 5 in bank 8 gives 8 * 256 + 5 = 2053, whichever byte held the bank; tone_bank_second
  // tells the caller which one it was.
  return t.entry + tone_bank(t) * 256;
}

// UNDO: a program with the test key, or a rhythm key with the set's
// program.
void test_entry(tone_state &t) {
  if (!t.rhythm) {
    tone_test(t, t.banks, t.entry);
    return;
  }
  // The set's bank goes out as the bank select the module reads it from.
  int program = t.banks & 0xFF;
  // For a rhythm key the low byte is the set's program and the second byte its bank. For banks
  // 0x0810 that is program 16 and bank 8; shifted to 0x0800, stest_voice sends 0 with controller
  // 0x00 and 8 with controller 0x20.
  int bank = (t.banks >> 8) & 0xFF;
  if (bank >= 128) bank = -1;
  else if (group_in_second()) bank <<= 8;
  s_test(t.ch, bank, program < 128 ? program : -1, tone_number(t, t.entry), tvel);
  t.tested = true;
}

}  // namespace

bool tone_bank_part(int p) { return p >= 7 && p <= 14; }
bool tone_capital_part(int p) { return p == 7 || p == 9 || p == 11 || p == 13; }

// Returns false when the part cannot be listed, but by then the fields are overwritten. A channel
// outside 1 to 32 gets part 0 and so fails too. Entry, column, home values and tested are left to
// the caller.
bool tone_setup(tone_state &t, int ch, bool rhythm, unsigned banks) {
  t.ch = ch;
  t.rhythm = rhythm;
  t.banks = banks & 0xFFFF;
  t.base = ch >= 1 && ch <= 32 ? tim_asin[ch] : 0;
  t.part = group_part(t.base, group_of(t.banks));
  return usable(t.part, rhythm);
}

int tone_bank(const tone_state &t) { return (bank_in_second(t.part) ? t.banks >> 8 : t.banks) & 0x7F; }

void tone_set_bank(tone_state &t, int v) {
  if (bank_in_second(t.part)) t.banks = (t.banks & 0x00FF) | static_cast<unsigned>(v) << 8;
  else t.banks = (t.banks & 0xFF00) | static_cast<unsigned>(v);
  // The bank may be the group index as well.
  int p = group_part(t.base, group_of(t.banks));
  // If the new group index leads to a part that cannot be listed, the bank change stays and the
  // old part goes on being shown.
  if (usable(p, t.rhythm)) t.part = p;
}

int tone_count(const tone_state &t) { return t.part == CM64_RHYTHM ? RHYTHM_KEYS : 128; }

int tone_number(const tone_state &t, int n) {
  if (t.part == CM64_RHYTHM) return n + RHYTHM_FIRST_KEY;
  // Programs are numbered from 1 when the flag is set. This affects the number shown and typed;
  // entries and results still count from 0.
  return !t.rhythm && (cmdflag & CMD_PROG_MIN_1) ? n + 1 : n;
}

// The text lives in one static buffer, so it must be used or copied before the next call.
const char *tone_name(const tone_state &t, int n) {
  static char text[32];
  int p = t.part;
  if (p == 1 || p == 3 || p == CM64_RHYTHM) {
    std::snprintf(text, sizeof text, ":%s", cm6_tone_name(p == 1 ? 0 : p == 3 ? 1 : 2, n));
  } else if (tone_capital_part(p) || (rhythm_bank_part(p) && t.rhythm)) {
    varia(text, static_cast<int>(t.banks), n, p);
  } else if (rhythm_bank_part(p)) {
    // Here each entry is a set, so n goes in the argument that otherwise carries the bank bytes,
    // with tone 0.
    varia(text, n, 0, p + 16);  // the drum sets
  } else {
    // Names lie in blocks of 128 per part, starting with part 1: entry 0 of part 4 is name 384.
    std::snprintf(text, sizeof text, ":%.14s", tim_names((p - 1) * 128 + n));
  }
  if (!text[0]) std::strcpy(text, ":");
  return text;
}

// Gives an empty string for part 0 or a number past the table. The result is overwritten by the
// next call.
const char *part_title(int p) {
  static char text[24];
  text[0] = 0;
  if (p >= 1 && p < PARTS) std::snprintf(text, sizeof text, "%.23s", tim_head[p - 1]);
  return text;
}

int tone_left(const tone_state &t, int width) {
  int left = t.column + 40;
  // Keeps the list within the right edge, then within the left: at column 50 with a width of 20,
  // left would be 90 and becomes 75.
  if (left + width > 95) left = 95 - width;
  return left < 1 ? 1 : left;
}

void tone_frame(const tone_state &t, int width) {
  int x0 = tone_left(t, width) * 8 - 4, x1 = (tone_left(t, width) + width) * 8 + 3;
  fill(x0, scyp + 84, x1, scyp + 472, 0);
  box(x0, scyp + 88, x1, scyp + 131, 14, 0xFFFF);
  box(x0, scyp + 140, x1, scyp + 468, 14, 0xFFFF);
  // stest_para_disp adds 44 itself, so taking 44 off here puts the text 4 columns inside the
  // frame. tone_common_key must use the same offset for the edit to land on it.
  stest_para_disp(tone_left(t, width) + 4 - 44);
}

void tone_clear(const tone_state &t, int width) {
  int x0 = tone_left(t, width) * 8 - 4, x1 = (tone_left(t, width) + width) * 8 + 3;
  fill(x0, scyp + 84, x1, scyp + 472, 0);
  txerase(x0, 84, x1 - x0 + 1, 472 - 84 + 1);
}

void tone_test(tone_state &t, unsigned banks, int program) {
  s_test(t.ch, static_cast<int>(banks), program, tkey, tvel);
  // Remembered so that tone_leave calls temporary_set only after a test.
  t.tested = true;
}

bool tone_common_key(tone_state &t, const pick_key &key, int width) {
  int col = tone_left(t, width) + 4 - 44;
  if (key.c == 'K' || key.c == 'V') stest_para_edit(col, key.c == 'V');
  else if (key.c == 'Z') timtra();
  else return false;
  return true;
}

// count must be above 0. Returns false for a key that is no movement and then leaves *entry alone.
bool tone_move(int *entry, int count, pick_kind kind) {
  int n = *entry;
  int pages = (count + TONE_PAGE - 1) / TONE_PAGE;
  switch (kind) {
    case PK_UP: n = (n + count - 1) % count; break;
    case PK_DOWN: n = (n + 1) % count; break;
    // Rolling keeps the row within the page, which can overshoot a short last page; the clamp
    // below catches that. With pages of 20 and a count of 50, entry 35 would go to 55 and becomes
    // 49.
    case PK_ROLL_UP: n = ((n / TONE_PAGE + 1) % pages) * TONE_PAGE + n % TONE_PAGE; break;
    case PK_ROLL_DOWN: n = ((n / TONE_PAGE + pages - 1) % pages) * TONE_PAGE + n % TONE_PAGE; break;
    case PK_HOME: n = 0; break;
    default: return false;
  }
  *entry = n < count ? n : count - 1;
  return true;
}

void tone_leave(tone_state &t) {
  if (t.tested) temporary_set();
}

int tone_run(tone_state &t) {
  if (t.entry < 0 || t.entry >= tone_count(t)) t.entry = 0;
  draw(t);
  for (;;) {
    pick_key key = pick_wait();
    pick_kind kind = pick_what(key);
    int old = t.entry;
    if (tone_move(&t.entry, tone_count(t), kind)) {
      // A move within the page repaints just the two entries concerned; the whole page is drawn
      // only when it changes.
      if (old / TONE_PAGE != t.entry / TONE_PAGE) {
        draw_page(t);
      } else {
        draw_entry(t, old, false);
        draw_entry(t, t.entry, true);
      }
      continue;
    }
    if (kind == PK_RETURN) return result(t);
    if (kind == PK_ESC) return -2;
    if (kind == PK_LEFT || kind == PK_RIGHT) {
      int dir = kind == PK_LEFT ? -1 : 1;
      // OPT1 wins over CTRL. CTRL has no channel search for rhythm keys, so there it falls through
      // to the bank step.
      if (key.shift & SFT_OPT1) next_group(t, dir);
      else if ((key.shift & SFT_CTRL) && !t.rhythm) next_channel(t, dir);
      else if (tone_bank_part(t.part)) next_bank(t, dir);
    } else if (kind == PK_CLR) {
      tone_state home = t;
      // Tried on a copy, so the current list survives if the opening channel and banks no longer
      // give a part that can be listed.
      if (tone_setup(home, t.home_ch, t.rhythm, t.home_banks)) {
        home.entry = t.entry;
        t = home;
      }
    } else if (kind == PK_TAB) {
      int n = pick_number("Tone No.=", 3);
      // Subtracting the first entry's number turns the typed number into an entry: with programs
      // shown from 1, typing 5 selects entry 4.
      int e = n - tone_number(t, 0);
      if (n >= 0 && e >= 0 && e < tone_count(t)) t.entry = e;
    } else if (kind == PK_UNDO) {
      test_entry(t);
    } else if ((key.c == '?' || key.c == '/') && tone_capital_part(t.part)) {
      int r = tone_all_banks(t);
      // A choice or a cancel in the all-banks list ends this one as well; other results come back
      // here after that list's area is cleared.
      if (r >= 0 || r == -2) return r;
      tone_clear(t, ALL_BANKS_WIDTH);
    } else if (!tone_common_key(t, key, TONE_WIDTH)) {
      continue;
    }
    // A change of part can shorten the list, so the entry is brought back into range before
    // drawing.
    if (t.entry >= tone_count(t)) t.entry = tone_count(t) - 1;
    draw(t);
  }
}

namespace {

bool s_bank_second = false;  // the last choice's bank is the second byte

// Runs a list with the editor's half set aside meanwhile.
template <class F>
int in_window(tone_state &t, F run) {
  int half = edit_scr;
  edit_scr = 0;
  cons_md(0);
  tkey = 60;
  tvel = 127;
  int r = run();
  // Read after the run, because the keys may have changed the part, and the result's bank belongs
  // to the last one.
  s_bank_second = bank_in_second(t.part);
  tone_leave(t);
  tone_clear(t, ALL_BANKS_WIDTH);
  tone_clear(t, TONE_WIDTH);
  edit_scr = half;
  cons_md(1);
  // Callers can test es for a cancelled list; it also clears an es left by an edit inside the
  // list.
  es = r < 0;
  return r;
}

}  // namespace

int timsel(unsigned channel, unsigned banks, int column, int current) {
  tone_state t;
  bool rhythm = channel & TONE_RHYTHM_KEY;
  // Fails before in_window is entered, so es is set by hand here, the screen is untouched and
  // tone_bank_second keeps its previous answer.
  if (!tone_setup(t, static_cast<int>(channel & 0xFF), rhythm, banks)) {
    es = 1;
    return -1;
  }
  t.column = column;
  // The opening channel and banks are kept for CLR, which returns to them.
  t.home_ch = t.ch;
  t.home_banks = t.banks;
  t.entry = t.part == CM64_RHYTHM ? current - RHYTHM_FIRST_KEY : current;
  return in_window(t, [&] {
    // With the flag set, a program choice on these parts starts in the all-banks list and reaches
    // the plain list only when that one ends without a choice or a cancel.
    if ((cmdflag & CMD_TSELBANK_ON) && !rhythm && tone_capital_part(t.part)) {
      int r = tone_all_banks(t);
      if (r >= 0 || r == -2) return r;
      tone_clear(t, ALL_BANKS_WIDTH);
    }
    return tone_run(t);
  });
}

bool tone_bank_second() { return s_bank_second; }

int timsel2(int channel, unsigned banks, int column, int current) {
  tone_state t;
  if (!tone_setup(t, channel & 0xFF, false, banks)) {
    es = 1;
    return -1;
  }
  t.column = column;
  t.home_ch = t.ch;
  t.home_banks = t.banks;
  t.entry = current;
  return in_window(t, [&] {
    // Starts with the all-banks list whatever CMD_TSELBANK_ON says; the plain list follows only on
    // a result other than a choice or -2.
    int r = tone_all_banks(t);
    if (r >= 0 || r == -2) return r;
    tone_clear(t, ALL_BANKS_WIDTH);
    return tone_run(t);
  });
}

}  // namespace quil
