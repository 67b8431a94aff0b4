// The all-banks list: every program that a bank of the part names
// directly, bank by bank.
#include <cstdio>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/settings.h"
#include "special/sound_test.h"
#include "special/tone_list_state.h"
#include "ui/toolkit_format.h"

namespace quil {

namespace {

constexpr int MAX_TONES = 1024;
constexpr int NORMAL = 3, HIGHLIGHT = 11;

struct bank_tone {
  u8 bank, program;
};

bank_tone s_tones[MAX_TONES];
int s_count = 0;

// The part a bank of part p maps to, or 0.
int bank_part(int p, int bank) {
  int q = gs_bank[p * 128 + bank];
  return q >= 1 && q < PARTS ? q : 0;
}

void collect(int p) {
  s_count = 0;
  if (!tone_bank_part(p)) return;
  for (int b = 0; b < 128; ++b) {
    int q = bank_part(p, b);
    if (!q) continue;
    for (int n = 0; n < 128 && s_count < MAX_TONES; ++n)
      if (tim_names(q * 128 + n - 128)[0]) s_tones[s_count++] = {static_cast<u8>(b), static_cast<u8>(n)};
  }
}

int d_of() { return (cmdflag & CMD_PROG_MIN_1) ? 1 : 0; }

// The bank bytes of t with entry i's bank in the byte the part shows.
unsigned banks_of(const tone_state &t, int i) {
  tone_state u = t;
  tone_set_bank(u, s_tones[i].bank);
  return u.banks;
}

int left(const tone_state &t) { return tone_left(t, ALL_BANKS_WIDTH); }

void draw_entry(const tone_state &t, int i, bool lit) {
  const bank_tone &e = s_tones[i];
  int q = bank_part(t.part, e.bank);
  char text[48];
  std::snprintf(text, sizeof text, "%s ", fstr(e.bank, 3));
  std::snprintf(text + 4, sizeof text - 4, "%s:%.14s", fstr(e.program + d_of(), 3), tim_names(q * 128 + e.program - 128));
  _iocs_b_putmes(lit ? HIGHLIGHT : NORMAL, left(t), TONE_FIRST_ROW + i % TONE_PAGE, ALL_BANKS_WIDTH,
                 spadd(text, ALL_BANKS_WIDTH));
}

// The name of the part the highlighted entry's bank maps to.
void draw_bank_line(const tone_state &t, int i) {
  char text[48];
  std::snprintf(text, sizeof text, "BANK%s:%s", fstr(s_tones[i].bank, 3), part_title(bank_part(t.part, s_tones[i].bank)));
  _iocs_b_putmes(NORMAL, left(t), 11, ALL_BANKS_WIDTH, spadd(text, ALL_BANKS_WIDTH));
}

void draw_page(const tone_state &t, int cur) {
  int first = cur - cur % TONE_PAGE;
  for (int i = first; i < first + TONE_PAGE; ++i) {
    if (i < s_count) draw_entry(t, i, i == cur);
    else _iocs_b_putmes(NORMAL, left(t), TONE_FIRST_ROW + i % TONE_PAGE, ALL_BANKS_WIDTH, spadd("", ALL_BANKS_WIDTH));
  }
  draw_bank_line(t, cur);
}

void draw(const tone_state &t, int cur) {
  tone_frame(t, ALL_BANKS_WIDTH);
  int l = left(t);
  _iocs_b_putmes(NORMAL, l, 9, ALL_BANKS_WIDTH, spadd("## TONE LIST ## ALL BANKS", ALL_BANKS_WIDTH));
  _iocs_b_putmes(NORMAL, l, 10, ALL_BANKS_WIDTH, spadd(part_title(t.part), ALL_BANKS_WIDTH));
  _iocs_b_putmes(NORMAL, l, 12, ALL_BANKS_WIDTH, spadd("BNK PRG:NAME", ALL_BANKS_WIDTH));
  draw_page(t, cur);
}

// The entry of t's bank and program, else the first of a bank at or above
// it, else the first.
int start_entry(const tone_state &t) {
  int b = tone_bank(t);
  for (int i = 0; i < s_count; ++i)
    if (s_tones[i].bank == b && s_tones[i].program == t.entry) return i;
  for (int i = 0; i < s_count; ++i)
    if (s_tones[i].bank >= b) return i;
  return 0;
}

}  // namespace

int tone_all_banks(tone_state &t) {
  collect(t.part);
  if (s_count == 0) return -4;
  const int start = start_entry(t);
  int cur = start;
  draw(t, cur);
  for (;;) {
    pick_key key = pick_wait();
    pick_kind kind = pick_what(key);
    int old = cur;
    if (tone_move(&cur, s_count, kind)) {
      if (old / TONE_PAGE != cur / TONE_PAGE) {
        draw_page(t, cur);
      } else {
        draw_entry(t, old, false);
        draw_entry(t, cur, true);
        draw_bank_line(t, cur);
      }
      continue;
    }
    if (kind == PK_RETURN) return s_tones[cur].program + s_tones[cur].bank * 256;
    if (kind == PK_ESC) return -2;
    if (key.c == '?' || key.c == '/') {
      tone_set_bank(t, s_tones[cur].bank);
      t.entry = s_tones[cur].program;
      return -3;
    }
    if (kind == PK_TAB) {
      int n = pick_number("Tone No.=", 3);
      if (n >= 0) {
        for (int i = 0; i < s_count; ++i)
          if (s_tones[i].program >= n - d_of()) {
            cur = i;
            break;
          }
      }
    } else if (kind == PK_CLR) {
      cur = start;
    } else if (kind == PK_UNDO) {
      tone_test(t, banks_of(t, cur), s_tones[cur].program);
    } else if (!tone_common_key(t, key, ALL_BANKS_WIDTH)) {
      continue;
    }
    draw(t, cur);
  }
}

}  // namespace quil
