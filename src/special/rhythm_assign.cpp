/*
 * Runs a full-screen editor over two columns of sixteen rhythm entries, whose names sit in rhyna
 * and whose key and gate bytes sit in rhyno. The main loop highlights a field, waits for a key,
 * removes the highlight and hands over to an edit function, which writes straight into these
 * tables, so leaving with ESC takes no edit back. The keys found on entry are kept in a separate
 * copy. On closing, that copy is compared with the present keys and, if they differ, can be used
 * to rewrite the rhythm tracks. The sound-test settings in rhy_stest also decide which part
 * supplies the key names.
 */
#include "special/rhythm_assign.h"

#include <cstdio>
#include <cstring>

#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/event_text.h"
#include "core/message.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/file_select.h"
#include "files/side_files.h"
#include "special/file_choice.h"
#include "special/sound_test.h"
#include "special/tone_list.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

constexpr int FIRST_ROW = 13;
constexpr int PAGE = 512;             // the graphics page of the screen
constexpr int RAS_KIND = 11;          // rhythm assignment files
// The cursor arithmetic for LEFT and RIGHT in rhy_as counts on these being 0, 1 and 2.
constexpr int NAME = 0, KEY = 1, GATE = 2;
constexpr int NO_VALUE = 255;         // sound-test program or bank: none
constexpr int TEST_CHANNEL_R = 11;    // R and E sound on A11 ...
constexpr int TEST_PROGRAM_R = 64;    // ... with programs 64 and 65

// Text rows are 16 dots high: row 2 starts at 512 + 32 = 544.
int y_of(int row) { return PAGE + 16 * row; }

// rhyno holds key and gate in pairs: entry 5 has its key at index 10 and its gate at 11.
int key_of(int i) { return rhyno[2 * i]; }
int gate_of(int i) { return rhyno[2 * i + 1]; }
// Entries 0-15 fill the left column and 16-31 the right: entry 20 is at column 37, row 13 + 4 =
// 17.
int number_col(int i) { return i < 16 ? 2 : 37; }
int row_of(int i) { return FIRST_ROW + i % 16; }

// Draws entry i; field (NAME, KEY, GATE) is highlighted, -1 none.
void show_entry(int i, int field) {
  int col = number_col(i), row = row_of(i);
  char number[4];
  std::snprintf(number, sizeof number, "%s:", fstr(i + 1, 2));
  tdis(col, row, number, 3, 3);
  tdis(col + 3, row, rhyna[i], 14, field == NAME ? 11 : 3);
  char key[16];
  // Key 0 is an entry switched off. A stored byte of 128 or more is no key, so it is shown with
  // "?" instead of being named by keystr.
  int k = key_of(i);
  if (k == 0) std::snprintf(key, sizeof key, " OFF      ");
  else std::snprintf(key, sizeof key, "%s (%s)", fstr(k, 4), k < 128 ? keystr(k) : "?  ");
  tdis(col + 17, row, key, 10, field == KEY ? 11 : 3);
  tdis(col + 27, row, fstr(gate_of(i), 5), 5, field == GATE ? 11 : 3);
}

void show_all() {
  for (int i = 0; i < RHYTHM_ENTRIES; ++i) show_entry(i, -1);
}

bool lsb_banks() { return gs_mode[16] & 4; }

// The sound test's bank as s_test takes it, -1 for none.
int test_bank() {
  int b = rhy_stest[2];
  if (b >= 128) return -1;
  // Bank 5 is passed as 0x500 in LSB mode and as 5 otherwise.
  return lsb_banks() ? b << 8 : b;
}
int test_program() { return rhy_stest[1] < 128 ? rhy_stest[1] : -1; }

void frame() {
  fill(0, y_of(2), 767, 1023, 0);
  box(4, y_of(6) + 4, 8 * 60, y_of(9) + 4, 14, 0xFFFF);
  sdis(1, y_of(10), "RHYTHM ASSIGN", 13, 15, 8);
  static const char head[] = " NO RHYTHM NAME     K#         GT  ";
  sdis(1, y_of(11), head, 35, 15, 14);
  sdis(36, y_of(11), head, 35, 15, 14);
  box(4, y_of(12) + 4, 8 * 71 + 4, y_of(29) + 4, 14, 0xFFFF);
}

// The whole screen again, after a list drawn over it.
void redraw() {
  // The frame clears the area first, so the settings and entries have to be drawn after it.
  frame();
  rhy_as_para();
  show_all();
}

// A number typed at (col, row) in width digits: es set when left with ESC.
int ask_number(int col, int row, int start, int width) {
  _iocs_b_locate(col, row);
  return vinput(start, IN_START_EMPTY | width);
}

// "No.=" and a number 1-32 on the message line: the entry index, or -1.
int ask_entry() {
  msg("No.=");
  int n = vinput(0, IN_START_EMPTY | 2);
  msg_clr();
  // ESC, an empty 0 and numbers above 32 all give -1; 32 gives index 31.
  return !es && n >= 1 && n <= RHYTHM_ENTRIES ? n - 1 : -1;
}

// A key stored in entry i takes the module's name for it.
void set_key(int i, int key) {
  rhyno[2 * i] = static_cast<u8>(key);
  // The result is not needed: when the channel's part names no rhythm keys, the entry simply keeps
  // the name it had.
  rhythm_module_name(key, rhyna[i]);
}

// Edits the key of entry i: typed from scratch (first < 0) or starting with
// the digit first.
void edit_key(int i, int first) {
  char text[8] = "";
  int mode = IN_DOWN_CANCEL | 4;
  if (first >= 0) {
    // The digit that opened the field becomes its first character, and the cursor goes behind it
    // so that typing carries on.
    text[0] = static_cast<char>('0' + first);
    mode |= IN_CURSOR_END;
  } else {
    mode |= IN_START_EMPTY;
  }
  _iocs_b_locate(number_col(i) + 18, row_of(i));
  sinput(text, mode);
  // DOWN: the key from the tone list of the sound-test channel, on the
  // side of the screen the entry is not on; without a choice the field
  // again.
  while (!es && ecode == CH_DOWN) {
    unsigned set = rhy_stest[1] | static_cast<unsigned>(rhy_stest[2]) << 8;
    int k = timsel(rhy_stest[0] | TONE_RHYTHM_KEY, set, i < 16 ? 0 : -36, key_of(i));
    // The list has covered part of the screen, so this is needed whether or not a key was chosen.
    redraw();
    if (k >= 0 && k <= 127) {
      set_key(i, k);
      return;
    }
    text[0] = 0;
    _iocs_b_locate(number_col(i) + 18, row_of(i));
    sinput(text, IN_DOWN_CANCEL | IN_START_EMPTY | 4);
  }
  if (es) return;
  // The present key is the reference for reading the text, or 60 when the entry is off or its byte
  // is above 127. A result outside 0-127 changes nothing.
  int ref = key_of(i) >= 1 && key_of(i) <= 127 ? key_of(i) : 60;
  int n = ctc(ref, text, 0);
  if (n >= 0 && n <= 127) set_key(i, n);
}

void edit_gate(int i, int first) {
  _iocs_b_locate(number_col(i) + 29, row_of(i));
  // A first digit is kept as the start of the number; otherwise the old gate is offered. A value
  // such as 300 is dropped, as the gate is one byte.
  int v = first >= 0 ? vinput(first, 3) : vinput(gate_of(i), IN_START_EMPTY | 3);
  if (!es && v >= 0 && v <= 255) rhyno[2 * i + 1] = static_cast<u8>(v);
}

void edit_name(int i) {
  char text[16];
  std::memcpy(text, rhyna[i], sizeof text - 1);
  text[sizeof text - 1] = 0;
  text[14] = 0;
  _iocs_b_locate(number_col(i) + 3, row_of(i));
  sinput(text, 14);
  if (!es) {
    // Cleared first, so that a shorter name leaves nothing of the old one behind it.
    std::memset(rhyna[i], 0, sizeof rhyna[i]);
    std::memcpy(rhyna[i], text, strnlen(text, 14));
  }
}

// One up (dir 1) or down; SHIFT steps twelve. Keys wrap within 0-127,
// gates within 0-255.
void step(int i, int field, int dir, bool big) {
  int d = dir * (big ? 12 : 1);
  // The remainder of a negative number is negative in C++, hence the added 128: key 5 less 12 is
  // -7, which becomes 121. Stepping passes through 0, which is OFF, and renames the entry each
  // time.
  if (field == KEY) set_key(i, ((key_of(i) + d) % 128 + 128) % 128);
  else if (field == GATE) rhyno[2 * i + 1] = static_cast<u8>(gate_of(i) + d);
}

void edit_channel() {
  char text[8];
  std::snprintf(text, sizeof text, "%s", chstr(rhy_stest[0]));
  _iocs_b_locate(6, 7);
  sinput(text, IN_START_EMPTY | 3);
  if (es) return;
  int ch = strch(rhy_stest[0], text);
  // Only later lookups use the new channel; names already in the entries stay until a key is set
  // or all names are fetched again.
  if (ch >= 0 && ch <= 32) rhy_stest[0] = static_cast<u8>(ch);
}

void edit_bank() {
  int b = ask_number(20, 7, rhy_stest[2] < 128 ? rhy_stest[2] : -1, 3);
  // -1 stands for no bank in the input field and is stored as 255, since readers take any byte
  // from 128 up as none.
  if (!es && b >= -1 && b <= 127) rhy_stest[2] = static_cast<u8>(b < 0 ? NO_VALUE : b);
}

void edit_program() {
  // The tone list of the channel comes first unless "#TONESEL=OFF"; a bank
  // chosen there is kept too. Without a choice the number is asked.
  if (!(cmdflag & CMD_TONESEL_OFF)) {
    int bank = rhy_stest[2] < 128 ? rhy_stest[2] : 0;
    int r = timsel(rhy_stest[0], static_cast<unsigned>(lsb_banks() ? bank << 8 : bank), 0, test_program());
    redraw();
    if (r >= 0) {
      // The choice has the program in its low seven bits and the bank from bit 8 up: 0x0319 is
      // program 25 of bank 3.
      rhy_stest[1] = static_cast<u8>(r & 0x7F);
      // Compared with the bank given to the list, so that a setting of none, listed as bank 0,
      // stays none when bank 0 comes back.
      if ((r >> 8) != bank) rhy_stest[2] = static_cast<u8>((r >> 8) & 0x7F);
      return;
    }
  }
  // With programs counted from 1, typing 1 stores 0, and typing 0 gives -1, which is stored as
  // none.
  int d = (cmdflag & CMD_PROG_MIN_1) ? 1 : 0;
  int p = ask_number(6, 8, test_program() + d, 3);
  p -= d;
  if (!es && p >= -1 && p <= 127) rhy_stest[1] = static_cast<u8>(p < 0 ? NO_VALUE : p);
}

void edit_velocity() {
  int v = ask_number(29, 7, rhy_stest[4], 3);
  if (!es && v >= 0 && v <= 127) rhy_stest[4] = static_cast<u8>(v);
}

bool ask(const char *question) {
  msg(question);
  return yn_sel() == 1;
}

void all_names() {
  if (!ask("Change all rhythm name")) return;
  for (int i = 0; i < RHYTHM_ENTRIES; ++i) rhythm_module_name(key_of(i), rhyna[i]);
}

void swap_entries(int a, int b, u8 *start) {
  char name[sizeof rhyna[0]];
  std::memcpy(name, rhyna[a], sizeof name);
  std::memcpy(rhyna[a], rhyna[b], sizeof name);
  std::memcpy(rhyna[b], name, sizeof name);
  for (int k = 0; k < 2; ++k) {
    u8 t = rhyno[2 * a + k];
    rhyno[2 * a + k] = rhyno[2 * b + k];
    rhyno[2 * b + k] = t;
  }
  // The start copy follows, so that an exchange alone rewrites no track.
  u8 t = start[a];
  start[a] = start[b];
  start[b] = t;
}

void exchange(int i, u8 *start) {
  char text[96];
  std::snprintf(text, sizeof text, "ExChange Rhythm Data   Source No.=%s   Distnation No.=", fstr(i + 1, 2));
  msg(text);
  // The prompt stays up while the second entry is picked with the cursor; ESC or the same entry
  // leaves everything as it was.
  int j = rhy_as_sel(i);
  msg_clr();
  if (j >= 0 && j != i) swap_entries(i, j, start);
}

// Kept between calls and changed only after a load or save has succeeded.
char ras_name[PATH_SIZE];

// L and S: a rhythm assignment file read or written.
void ras_file(bool save) {
  file_choice c;
  if (!choose_file(&c, ras_name, prt_path, save ? FSEL_SAVE | RAS_KIND : RAS_KIND)) return;
  msg(save ? "Saving Rhythm assign file" : "Loading Rhythm assign file");
  // A failure returns before the message line is cleared and leaves the remembered name and
  // directory alone.
  if ((save ? ras_save(c.path) : ras_load(c.path)) != 0) return;
  msg_clr();
  std::snprintf(ras_name, sizeof ras_name, "%s", c.name);
  follow_dir(prt_path, c);
}

bool repeated_keys() {
  for (int i = 0; i < RHYTHM_ENTRIES; ++i)
    for (int j = i + 1; j < RHYTHM_ENTRIES; ++j)
      if (key_of(i) && key_of(i) == key_of(j)) return true;
  return false;
}

// true when the screen may close.
bool leave(const u8 *start) {
  if (repeated_keys()) {
    msg("Find repetition of key number. Ok");
    if (yn_sel() != 1) return false;
  }
  bool changed = false;
  // Only keys are compared, place by place; new names or gates never lead to a rewrite.
  for (int i = 0; i < RHYTHM_ENTRIES; ++i) changed |= key_of(i) != start[i];
  if (!changed || (cmdflag & CMD_RHY_TRK_OFF)) return true;
  if (!(cmdflag & CMD_RHY_TRK_ON)) {
    msg("Replace all track datas");
    // Three outcomes: 0 returns to the screen, a negative answer closes it with the tracks
    // untouched, and the rest go on to the rewrite.
    int a = yn_sel();
    if (a == 0) return false;
    if (a < 0) return true;
  }
  msg("Now processing ...");
  // The old keys come from the copy and the new ones from rhyno: if an entry went from 38 to 40,
  // notes on 38 move to 40.
  rhythm_rewrite(start);
  msg_clr();
  return true;
}

}  // namespace

void rhy_as_para() {
  int ch = rhy_stest[0];
  char text[40];
  // The edit functions place their input right behind these labels: channel at 2 + 4 = 6, bank at
  // 11 + 9 = 20, velocity at 25 + 4 = 29. Moving a label means moving its field.
  std::snprintf(text, sizeof text, "CH.=%-3s", chstr(ch));
  tdis(2, 7, text, 9, 3);
  const char *bank = rhy_stest[2] < 128 ? fstr(rhy_stest[2], 3) : "OFF";
  std::snprintf(text, sizeof text, "%s%s", lsb_banks() ? "BANK LSB=" : "BANK MSB=", bank);
  tdis(11, 7, text, 14, 3);
  std::snprintf(text, sizeof text, "VEL=%s", fstr(rhy_stest[4], 3));
  tdis(25, 7, text, 8, 3);
  std::snprintf(text, sizeof text, "PRG=%s", prog_name(ch, test_bank() < 0 ? 0 : test_bank(), test_program(), 1));
  tdis(2, 8, text, 24, 3);
}

int rhy_as_sel(int n) {
  int cur = n >= 0 && n < RHYTHM_ENTRIES ? n : 0;
  for (;;) {
    tdis(number_col(cur), row_of(cur), fstr(cur + 1, 2), 2, 11);
    int c = inkey3() & 0xFF;
    tdis(number_col(cur), row_of(cur), fstr(cur + 1, 2), 2, 3);
    int side = cur / 16 * 16, row = cur % 16;
    switch (c) {
      // Adding 15 modulo 16 steps back one row without going negative, so row 0 wraps to row 15 of
      // the same column.
      case CH_UP: cur = side + (row + 15) % 16; break;
      case CH_DOWN: cur = side + (row + 1) % 16; break;
      case CH_LEFT: case CH_RIGHT: cur = (cur + 16) % RHYTHM_ENTRIES; break;
      case CH_HOME: cur = 0; break;
      case CH_TAB: {
        int e = ask_entry();
        if (e >= 0) cur = e;
        break;
      }
      case CH_RETURN: return cur;
      case CH_ESC: return -1;
      default: break;
    }
  }
}

void rhy_as() {
  u8 start[RHYTHM_ENTRIES];
  // Taken before any edit; exchange keeps it in step with swapped entries, and leave measures
  // changes against it.
  for (int i = 0; i < RHYTHM_ENTRIES; ++i) start[i] = static_cast<u8>(key_of(i));
  int keep_home = scyp, keep_scr = edit_scr;
  edit_scr = 0;
  cons_md(0);
  msg_clr();
  _iocs_b_clr_al();
  frame();
  home2(PAGE);
  rhy_as_para();
  show_all();

  int entry = 0, field = NAME;
  for (;;) {
    show_entry(entry, field);
    int code = inkey3();
    // The highlight goes before the key is handled, since the cursor may move to another entry.
    show_entry(entry, -1);
    bool big = (code >> 8) & SFT_SHIFT;
    int c = code & 0xFF;
    if (c >= 'a' && c <= 'z') c -= 32;
    int side = entry / 16, row = entry % 16;
    switch (c) {
      case CH_RIGHT:
      case CH_LEFT: {
        // The three fields of both sides form a ring of six, and adding 5 is one step left. RIGHT
        // from the gate of entry 3 gives 3, the name of entry 19; LEFT from the name of entry 0
        // gives 5, the gate of entry 16.
        int f = side * 3 + field + (c == CH_RIGHT ? 1 : 5);
        f %= 6;
        entry = f / 3 * 16 + row;
        field = f % 3;
        break;
      }
      case CH_UP: entry = side * 16 + (row + 15) % 16; break;
      case CH_DOWN: entry = side * 16 + (row + 1) % 16; break;
      case CH_HOME: entry = 0, field = NAME; break;
      case CH_TAB: {
        int e = ask_entry();
        if (e >= 0) entry = e;
        break;
      }
      case CH_RETURN:
        if (field == NAME) edit_name(entry);
        else if (field == KEY) edit_key(entry, -1);
        else edit_gate(entry, -1);
        break;
      case '+': case '.': case '>': step(entry, field, 1, big); break;
      case '-': case ',': case '<': step(entry, field, -1, big); break;
      case ' ': rhinit2(entry); break;
      case CH_CLR:
        if (ask("Initialize assign")) rhinit();
        show_all();
        break;
      case CH_UNDO: s_test(rhy_stest[0], test_bank(), test_program(), key_of(entry), rhy_stest[4]); break;
      case 'R':
      case 'E':
        // The comparison adds 0 for R and 1 for E; the channel, bank and program settings are
        // passed over, but the velocity applies.
        s_test(TEST_CHANNEL_R, -1, TEST_PROGRAM_R + (c == 'E'), key_of(entry), rhy_stest[4]);
        break;
      case 'C': edit_channel(); break;
      case 'B': edit_bank(); break;
      case 'G': edit_program(); break;
      case 'V': edit_velocity(); break;
      case 'A':
        all_names();
        show_all();
        break;
      case 'X':
        exchange(entry, start);
        show_all();
        break;
      case 'L':
        ras_file(false);
        show_all();
        break;
      case 'S': ras_file(true); break;
      case CH_ESC:
        if (leave(start)) {
          msg_clr();
          _iocs_b_clr_al();
          home2(keep_home);
          edit_scr = keep_scr;
          return;
        }
        break;
      default:
        if (c >= '0' && c <= '9') {
          if (field == KEY) edit_key(entry, c - '0');
          else if (field == GATE) edit_gate(entry, c - '0');
        }
        break;
    }
    // Repainted after every key, which shows new settings and covers what an input field left on
    // these lines.
    rhy_as_para();
  }
}

}  // namespace quil
