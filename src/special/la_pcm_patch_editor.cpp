// The LA and PCM patch pages of the CM-64 controller: 64 patches at a time,
// the tone of a patch from the tone list, its parameters, the PCM card.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "midi/module_control.h"
#include "midi/module_send.h"
#include "special/la_pcm_pages.h"
#include "special/module_screens.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil::cm64 {

namespace {

constexpr int CELL = 24;        // columns of one grid cell
constexpr int TONE_WIDTH = 18;  // of the tone text in a cell
constexpr int PANEL_ROW = 6;    // the parameter panel: rows 6-10
constexpr int LA_PART_CHANNEL = CM6_LA_SYSTEM + 13;    // receive channel of LA part 1
constexpr int PCM_PART_CHANNEL = CM6_PCM_SYSTEM + 10;  // and of PCM part 1

u8 *patch(int kind, int p) {
  return kind == 0 ? cm6 + CM6_LA_PATCHES + LA_PATCH_SIZE * p : cm6 + CM6_PCM_PATCHES + PCM_PATCH_SIZE * p;
}

void send_patch(int kind, int p) {
  if (kind == 0) cm6_la_write(p);
  else cm6_pcm_write(p);
}

int first_number() { return (cmdflag & CMD_PROG_MIN_1) ? 1 : 0; }

void show_cell(int kind, int p, bool current) {
  int q = p % 64;
  char text[40];
  std::snprintf(text, sizeof text, "%03d:%s", (p + first_number()) % 1000, spadd(cm6_tone_name(kind, p), TONE_WIDTH));
  tdis(CELL * (q / 16), GRID_ROW + q % 16, text, 4 + TONE_WIDTH, current ? 11 : 3);
}

void show_grid(int kind, int half) {
  for (int q = 0; q < 64; ++q) show_cell(kind, 64 * half + q, false);
}

// The parameter fields. A field with items is chosen from its list; the
// others are numbers shown as stored - bias.
struct param {
  const char *label;
  int offset;  // in the patch
  int hi;      // largest stored value
  int bias;
  const char *const *items;  // hi + 1 of them, or null
};

const char *const assign_items[] = {"POLY 1", "POLY 2", "POLY 3", "POLY 4"};
const char *const switch_items[] = {"OFF", "ON"};

// Column 0 holds the patch's settings; columns 1 and 2 (PCM only) the
// envelope and LFO fields.
const param la_params[] = {
    {"KEY SHIFT", 2, 48, 24, nullptr},       {"FINE TUNE", 3, 100, 50, nullptr},
    {"BENDER RANGE", 4, 24, 0, nullptr},     {"ASSIGN MODE", 5, 3, 0, assign_items},
    {"REVERB SWITCH", 6, 1, 0, switch_items},
};
const param pcm_params[] = {
    {"KEY SHIFT", 2, 24, 12, nullptr},       {"FINE TUNE", 3, 100, 50, nullptr},
    {"BENDER RANGE", 4, 24, 0, nullptr},     {"ASSIGN MODE", 5, 3, 0, assign_items},
    {"REVERB SWITCH", 6, 127, 0, switch_items},
    {"ENV 1", 7, 15, 0, nullptr},            {"ENV 2", 8, 15, 0, nullptr},
    {"ENV 3", 9, 15, 0, nullptr},            {"ENV 4", 10, 127, 0, nullptr},
    {"ENV 5", 11, 127, 0, nullptr},          {"LFO 1", 12, 50, 0, nullptr},
    {"LFO 2", 13, 127, 0, nullptr},          {"LFO 3", 14, 127, 0, nullptr},
    {"LFO 4", 15, 127, 0, nullptr},          {"LFO 5", 16, 127, 0, nullptr},
};
constexpr int LA_PARAMS = 5, PCM_PARAMS = 15, PARAM_ROWS = 5;

const param *params(int kind) { return kind == 0 ? la_params : pcm_params; }
int param_count(int kind) { return kind == 0 ? LA_PARAMS : PCM_PARAMS; }
int field_col(int f) { return 2 + 26 * (f / PARAM_ROWS); }
int field_row(int f) { return PANEL_ROW + f % PARAM_ROWS; }

// A switch reads 0 as off and any other value up to its hi as on.
const char *param_text(const param &f, int v) {
  if (v > f.hi) return "?";
  if (f.items == switch_items) return switch_items[v ? 1 : 0];
  if (f.items) return f.items[v];
  return value_text(v, f.hi, f.bias, 4);
}

void show_field(int kind, int p, int f, bool current) {
  const param &d = params(kind)[f];
  tdis(field_col(f), field_row(f), d.label, 14, 3);
  tdis(field_col(f) + 14, field_row(f), param_text(d, patch(kind, p)[d.offset]), 6, current ? 11 : 3);
}

// Chooses from the items at the field's place: UP/DOWN (or LEFT/RIGHT,
// SPACE) step through them, RETURN takes one, ESC keeps the value.
int choose_item(const param &d, int col, int row, int start) {
  int n = d.items == switch_items ? 2 : d.hi + 1;
  int cur = start > d.hi ? 0 : (d.items == switch_items ? (start ? 1 : 0) : start);
  for (;;) {
    tdis(col, row, d.items[cur], 6, 11);
    int c = inkey3() & 0xFF;
    if (c == CH_RETURN) return cur;
    if (c == CH_ESC) return -1;
    if (c == CH_UP || c == CH_LEFT) cur = (cur + n - 1) % n;
    else if (c == CH_DOWN || c == CH_RIGHT || c == ' ') cur = (cur + 1) % n;
  }
}

// RETURN on field f: a new value, stored and sent only when it is in range.
void edit_field(int kind, int p, int f) {
  const param &d = params(kind)[f];
  u8 *e = patch(kind, p);
  int col = field_col(f) + 14, row = field_row(f);
  if (d.items) {
    int v = choose_item(d, col, row, e[d.offset]);
    if (v < 0) return;
    // A switch that is on takes the value of the defaults (1 LA, 127 PCM).
    if (d.items == switch_items && v) v = d.hi;
    e[d.offset] = static_cast<u8>(v);
  } else {
    _iocs_b_locate(col, row);
    int shown = e[d.offset] <= d.hi ? e[d.offset] - d.bias : 0;
    int v = vinput(shown, IN_START_EMPTY | 4);
    if (es || v < -d.bias || v > d.hi - d.bias) return;
    e[d.offset] = static_cast<u8>(v + d.bias);
  }
  send_patch(kind, p);
}

// The tone chosen for patch p goes in and is sent; an LA patch's user
// timbre goes first when it has not been sent.
void choose_tone(int kind, int p) {
  int t = cm6_tonesel(kind == 0 ? 0 : 2);
  if (t < 0) return;
  u8 *e = patch(kind, p);
  if (kind == 0) {
    e[0] = static_cast<u8>(t / 64);
    e[1] = static_cast<u8>(t % 64);
    if (e[0] == 2) send_timbre_once(e[1]);
  } else {
    e[0] = static_cast<u8>(t / 128);
    e[1] = static_cast<u8>(t % 128);
  }
  send_patch(kind, p);
}

}  // namespace

void pat_para_show(int kind, int p) {
  char head[40];
  std::snprintf(head, sizeof head, " PATCH PARAMETER  No.%03d", p + first_number());
  sdis(30, y_of(5), head, 26, 15, 8);
  for (int f = 0; f < param_count(kind); ++f) show_field(kind, p, f, false);
}

int pat_para_set(int kind, int p) {
  int n = param_count(kind), f = 0;
  for (;;) {
    show_field(kind, p, f, true);
    int code = inkey3();
    show_field(kind, p, f, false);
    int c = code & 0xFF;
    if (c >= KEY_F1 && c <= KEY_F10) return code;
    int col = f / PARAM_ROWS, row = f % PARAM_ROWS, cols = (n + PARAM_ROWS - 1) / PARAM_ROWS;
    switch (c) {
      case CH_ESC: case CH_TAB: return 0;
      case CH_UP: f = col * PARAM_ROWS + (row + PARAM_ROWS - 1) % PARAM_ROWS; break;
      case CH_DOWN: f = col * PARAM_ROWS + (row + 1) % PARAM_ROWS; break;
      case CH_LEFT: f = (col + cols - 1) % cols * PARAM_ROWS + row; break;
      case CH_RIGHT: f = (col + 1) % cols * PARAM_ROWS + row; break;
      case CH_RETURN: edit_field(kind, p, f); break;
      default: common_key(c); break;
    }
  }
}

int tone_patch(int kind) {
  static int current[2];
  int &p = current[kind & 1];
  page_start(kind == 0 ? " LA PATCH" : " PCM PATCH");
  show_grid(kind, p / 64);
  for (;;) {
    pat_para_show(kind, p);
    show_cell(kind, p, true);
    int code = inkey3();
    show_cell(kind, p, false);
    if (page_end(code)) return code;
    int c = code & 0xFF;
    int half = p / 64, q = p % 64, col = q / 16, row = q % 16;
    switch (c) {
      case CH_UP: row = (row + 15) % 16; break;
      case CH_DOWN: row = (row + 1) % 16; break;
      case CH_LEFT: col = (col + 3) % 4; break;
      case CH_RIGHT: col = (col + 1) % 4; break;
      case CH_ROLL_UP:
      case CH_ROLL_DOWN:
        half ^= 1;
        show_grid(kind, half);
        break;
      case CH_RETURN:
        choose_tone(kind, p);
        show_grid(kind, half);
        break;
      case CH_TAB: {
        int r = pat_para_set(kind, p);
        if (r) return r;
        break;
      }
      case ' ':
        if (kind == 0) cm6_la_default(p);
        else cm6_pcm_default(p);
        send_patch(kind, p);
        break;
      case CH_UNDO: test_note(kind == 0 ? LA_PART_CHANNEL : PCM_PART_CHANNEL, p, test_key()); break;
      case 'C':
      case 'c':
        if (kind == 1) {
          card_select();
          show_grid(kind, half);
          break;
        }
        common_key(c);
        break;
      default: common_key(c); break;
    }
    p = 64 * half + 16 * col + row;
  }
}

void card_select() {
  constexpr int COL = 40, TOP = 9, FIRST = 12, CARDS = 17;
  clear_area(COL - 2, TOP, 96 - COL + 2, 29);
  box(COL * 8 - 12, y_of(TOP) + 4, 767, y_of(29) + 10, 14, 0xFFFF);
  sdis(COL, y_of(TOP + 1), " PCM CARD SELECTER", 30, 15, 14);
  auto show = [&](int n, bool current) {
    char text[80];
    const char *name = card_name[n][0] ? card_name[n] : (n == 0 ? "NO CARD" : "");
    std::snprintf(text, sizeof text, "%2d:%.48s", n, name);
    tdis(COL, FIRST + n, text, 52, current ? 11 : 3);
  };
  for (int n = 0; n < CARDS; ++n) show(n, false);
  int cur = card_no <= 16 ? card_no : 0;
  for (;;) {
    show(cur, true);
    int c = inkey3() & 0xFF;
    show(cur, false);
    if (c == CH_UP) cur = (cur + CARDS - 1) % CARDS;
    else if (c == CH_DOWN) cur = (cur + 1) % CARDS;
    else if (c == CH_RETURN) {
      card_no = static_cast<u8>(cur);
      card_name_get();
      break;
    } else if (c == CH_ESC) {
      break;
    }
  }
  clear_area(COL - 2, TOP, 96 - COL + 2, 29);
}

}  // namespace quil::cm64
